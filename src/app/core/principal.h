// The main window's work without any widget: the source batch of each kind, the save run
// and the processed-file step. The window, the headless mode and the tests all drive it.
#pragma once

#include "app/core/bloqueo_clase.h"
#include "app/core/camino_archivo.h"
#include "app/core/clases.h"
#include "app/core/definicion_clases.h"
#include "app/core/dialogos_registrados.h"
#include "app/core/pantalla_registrada.h"
#include "app/core/registro_diario.h"
#include "importers/trabajo.h"
#include "model/diario_importacion.h"
#include "model/grabacion_guia.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace rez {

// What one save run did, for the operator's summary.
struct ResumenGrabacion {
    int grabadas = 0;
    int no_grabadas = 0;
    std::vector<GuiaNoGrabada> sin_grabar;
    // The entries saved, by serial number (ItemConoc::serie): they have left the collection.
    std::set<long> series_grabadas;
    // Whether it had anything to do: guides to save, or files whose way it had to finish.
    bool con_trabajo = false;
};

class Principal {
public:
    Principal(DBConn& db, ObjetosProceso& objetos, Pantalla& pantalla,
              std::map<ClaseArchivo, Importador> importadores);

    Trabajo& trabajo() { return w_; }
    // The daily run log every line of this run's screen also goes to. A failure to write it
    // is said once on the screen unless someone else is told.
    RegistroDiario& registro() { return registro_; }

    // Reads IN, TEMP and EXT of the kind's section of IMPORTACION.INI; any other key changes nothing.
    void cargoDatosConfig(const std::string& empresa);
    // Takes, before anything else runs, the locks of every kind of `clases` (and of their
    // pending folders) and keeps them to the end of the program; false, said in the log, when
    // another run holds one. Without it each batch takes its kind's lock and keeps it while the
    // collection holds unsaved guides of that kind.
    bool reservo(const std::set<ClaseArchivo>& clases);
    // The source batch of a kind. Folders it must not work on refuse it before anything
    // changes; an error that ends it is shown in the error box, and the file being read when
    // it came goes to "Rechazados". False in both cases, and when an XML file was not
    // well-formed or a signal stopped it.
    bool lote(ClaseArchivo clase);
    // " Importar Guias": saves every collected manifest and guide. An error that ends it (a lost
    // database, a signal) is shown in the error box; false then.
    bool importar_guias();
    // Creates the import journal's tables when missing (raises when they cannot be): no file is
    // taken or saved without it.
    void preparo_diario();
    const ResumenGrabacion& ultimo_resumen() const { return resumen_; }
    // "Otra ejecucion de <clase> en curso" when the last batch or save run did nothing because
    // another run held its kind's lock (said in the log too); "" otherwise.
    const std::string& ocupada() const { return ocupada_; }
    // The kind another run held, when ocupada() is not "".
    ClaseArchivo clase_ocupada() const { return clase_ocupada_; }
    // Whether a signal or a lost database stopped the last batch or save run: nothing more
    // should run.
    bool detenida() const { return detenida_; }
    // A file written less than `segundos` ago may still be being copied: the run waits for it to
    // settle, three times `segundos` at most in all, and leaves what is still changing then in
    // the input folder for the next run. Nothing watches the folder while the run works, so it
    // also takes, within the same bound, the files that arrived while it read the others.
    void reposo(int segundos) {
        reposo_ = segundos;
        espera_restante_ = 3.0 * segundos;
    }
    // Without a window nobody keeps unsaved guides for another try: the save run then sends a
    // file that added to a guide the database refused to "Rechazados".
    void rechazo_archivos_no_grabados(bool si) { rechaza_no_grabados_ = si; }
    // The files read whose guides are still in the collection.
    const CaminoArchivos& camino() const { return camino_; }
    // Unsaved guides in the collection.
    int guias_en_coleccion() const;
    // The unsaved guides of the collection by the kind of the file that brought them.
    std::map<ClaseArchivo, int> guias_por_clase() const;
    // Whether " Importar Guias" has anything to do now: guides to save, or files read whose way
    // only a save run finishes (a manifest of theirs to save).
    bool hay_que_grabar() const { return guias_en_coleccion() > 0 || !camino_.leidos().empty(); }
    // With a window the operator reads the boxes of a batch or save run that an error ended, and
    // they also say what was kept and what to do there; without one they carry the reason alone.
    void explico_en_cajas(bool si) { explico_ = si; }
    // Without a window the process is the run: each step's summary carries the status the
    // process has so far (starting from `inicial`), so that a kind's last summary says how the
    // whole run ended. In the window each step is a run of its own.
    void estado_de_corrida(int inicial) { estado_corrida_ = inicial; }

private:
    bool lote_paso(ClaseArchivo clase);
    bool importar_paso();
    // The kinds of the files whose guides are in the collection.
    std::set<ClaseArchivo> clases_leidas() const;
    // The daily log's closing line of a step for each kind of `clases`, unless another run held
    // them (the step did nothing); `grabacion`: whether it is the save run, whose guides count.
    void anoto_resumenes(const std::set<ClaseArchivo>& clases, int estado, bool grabacion);
    // Takes the locks of `clases`; false, said in the log, when another run holds one.
    bool tomo(const std::set<ClaseArchivo>& clases);
    // Reads the kind's folders into the run's fields only when a batch can work on them.
    bool carpetas_validas(const DefinicionClase& d);
    // The files of `nombres` (in the input folder) once settled, waiting for them within what is
    // left of the run's bound; those still changing then are left, with a line each.
    std::vector<std::string> asentados(const std::vector<std::string>& nombres);
    // The input folder's source files, its links said in the log.
    std::vector<std::string> archivos_de_entrada();
    void lote_sin_proteccion(ClaseArchivo clase);
    // Empties the collection for a kind that starts afresh; the unsaved guides dropped.
    int vacio_coleccion();
    // Reads one file of `carpeta` and sends it on its way; false when the batch must stop there.
    bool leo_archivo(Importador importador, const std::string& carpeta, const std::string& nombre,
                     ClaseArchivo clase);
    void grabo_sin_proteccion();
    // Saves one guide with its journal rows; a lost database is raised.
    ResultadoGuia grabo_guia(ItemConoc& c);
    void anoto_no_grabada(const ItemConoc& item, bool rechazada);
    // Saves the manifest of `item`; when the database refused it, its guides are reported not
    // saved (and counted in `hechas`) and false is returned.
    bool grabo_manifiesto(ItemManif& item, int& hechas);
    // Ends the work in hand because a stop was asked: says how many guides stay unsaved.
    void me_detengo();
    // Ends the run because the database was lost or kept it waiting past its limit: every file
    // stays where it is, and no further kind is read on this connection. Always false.
    bool detengo_por_base(const DBError& e);
    // The box of a batch that the file `nombre` (read from `ruta`) ended, refused to `destino`
    // ("" when it could not be moved) for `motivo`.
    std::string caja_de_lote_cortado(const std::string& nombre, const std::string& ruta,
                                     const std::string& destino, const std::string& motivo) const;
    // Lets go of the kinds none of whose files wait for guides (the window only), and says in
    // each lock still held how many of its kind's guides wait unsaved.
    void suelto_libres();
    // The objects a kind needs that start-up could not create, by name.
    std::string objetos_faltantes(ClaseArchivo clase) const;

    RegistroDiario registro_;
    bool diario_listo_ = false;
    std::string diario_fallido_; // why the journal could not be made, when it could not
    DialogosRegistrados dialogos_{registro_};
    PantallaRegistrada pantalla_;
    Trabajo w_;
    std::map<ClaseArchivo, Importador> importadores_;
    ResumenGrabacion resumen_;
    DiarioImportacion diario_;
    CaminoArchivos camino_;
    BloqueoClases bloqueos_;
    bool reservados_ = false;
    bool rechaza_no_grabados_ = false;
    bool detenida_ = false;
    bool archivo_ilegible_ = false;
    bool explico_ = false;
    std::string ocupada_;
    ClaseArchivo clase_ocupada_ = ClaseArchivo::JRX;
    int reposo_ = 0;
    double espera_restante_ = 0;
    // The kinds whose batches filled the collection since it was last emptied.
    std::set<ClaseArchivo> clases_en_coleccion_;
    // The kind whose batch read each file: each kind's share of a step's summary.
    std::map<std::string, ClaseArchivo> clase_de_archivo_;
    // The rows that files resumed by this collection's batches took over before their run ended,
    // by number as stored: a guide read as new takes such a row over as that run did.
    std::map<std::string, DiarioImportacion::Tomada> tomas_reanudadas_;
    // The last save run's saved guides by the source file they were read from.
    std::map<std::string, int> grabadas_por_archivo_;
    std::optional<int> estado_corrida_;
};

} // namespace rez
