// The main window's work without any widget: the source batch of each kind, the save run
// and the processed-file step. The window, the headless mode and the tests all drive it.
#pragma once

#include "app/core/clases.h"
#include "app/core/dialogos_registrados.h"
#include "app/core/pantalla_registrada.h"
#include "app/core/registro_diario.h"
#include "importers/trabajo.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace rez {

class BloqueoClases;

struct DefinicionClase {
    ClaseArchivo clase;
    const char* boton;   // caption of its source button
    const char* clave;   // kind key of the settings loader
    const char* seccion; // section of IMPORTACION.INI
    bool vacia_coleccion;
    int Trabajo::*id_placeholder; // null for the kind without a placeholder manifest
    int valor_placeholder;
};

const DefinicionClase& definicion(ClaseArchivo clase);
// `texto` with every line break and tab turned into a blank: a database's message of several
// lines as one line of the log or of standard error.
std::string en_una_linea(std::string texto);
// The kind named (any letter case) "jrx", "yumo", "viajes", "preAlerta" or "eShop"; false
// when the name is none of them.
bool clase_por_nombre(const std::string& nombre, ClaseArchivo& clase);

// A guide a save run could not write, and why.
struct GuiaNoGrabada {
    std::string numero;
    std::string motivo;
    std::string archivo; // the source file it was read from
};

// What one save run did, for the operator's summary.
struct ResumenGrabacion {
    int grabadas = 0;
    int no_grabadas = 0;
    std::vector<GuiaNoGrabada> sin_grabar;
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
    // The source batch of a kind. Folders it must not work on refuse it before anything
    // changes; an error that ends it is shown in the error box, and the file being read when
    // it came goes to "Rechazados". False in both cases.
    bool lote(ClaseArchivo clase);
    // " Importar Guias": saves every collected manifest and guide. An error that ends it is
    // shown in the error box; false then.
    bool importar_guias();
    const ResumenGrabacion& ultimo_resumen() const { return resumen_; }
    // "Otra ejecucion de <clase> en curso" when the last batch or save run did nothing because
    // another run held its kind's lock (said in the log too); "" otherwise.
    const std::string& ocupada() const { return ocupada_; }
    // Files modified less than `segundos` ago are left in the input folder for the next batch:
    // a file that is still being copied fires the unattended run before it is whole.
    void reposo(int segundos) { reposo_ = segundos; }
    // Without a window nobody keeps unsaved guides for another try: the save run then sends a
    // file any of whose guides it could not write to "Rechazados" instead of "Procesados".
    void rechazo_archivos_no_grabados(bool si) { rechaza_no_grabados_ = si; }
    // Without a window the process is the run: each step's summary carries the status the
    // process has so far (starting from `inicial`), so that a kind's last summary says how the
    // whole run ended. In the window each step is a run of its own.
    void estado_de_corrida(int inicial) { estado_corrida_ = inicial; }
    // Moves a processed file to "Procesados" under the temporary folder as name + ".pro",
    // never replacing a file already there.
    void reNombrar(const std::string& archivo);

private:
    // Where a file read by a batch is now, while its guides may still be in the collection.
    struct Ubicacion {
        std::string ruta;
        std::string dir_temp;
    };

    bool lote_paso(ClaseArchivo clase);
    bool importar_paso();
    // The daily log's closing line of a step for each kind of `clases`, unless another run held
    // them (the step did nothing); `grabacion`: whether it is the save run, whose guides count.
    void anoto_resumenes(const std::set<ClaseArchivo>& clases, int estado, bool grabacion);
    // Takes the locks of `clases`; false, said in the log, when another run holds one.
    bool tomo(BloqueoClases& bloqueo, const std::set<ClaseArchivo>& clases);
    bool carpetas_validas(const DefinicionClase& d);
    // Leaves out of the batch's list the files modified within the settle time, with a line each.
    void dejo_los_recientes();
    int guias_en_coleccion() const;
    void lote_sin_proteccion(ClaseArchivo clase);
    // Runs the importer on one file; a file that ends the batch is moved to "Rechazados".
    void leo_archivo(Importador importador, const std::string& nombre);
    void grabo_sin_proteccion();
    void anoto_no_grabada(const ItemConoc& item);
    // Saves the manifest of `item`; when another saver held the database past the wait, its
    // guides are reported not saved (and counted in `hechas`) and false is returned.
    bool grabo_manifiesto(ItemManif& item, int& hechas);
    // Moves the files named by the last save run's unsaved guides to "Rechazados"; their names.
    std::set<std::string> rechazo_no_grabados();
    // Moves `origen` into `dir_temp`/Rechazados under `nombre` and logs why.
    void rechazo(const std::string& origen, const std::string& dir_temp, const std::string& nombre,
                 const std::string& motivo);
    // The objects a kind needs that start-up could not create, by name.
    std::string objetos_faltantes(ClaseArchivo clase) const;

    RegistroDiario registro_;
    DialogosRegistrados dialogos_{registro_};
    PantallaRegistrada pantalla_;
    Trabajo w_;
    std::map<ClaseArchivo, Importador> importadores_;
    ResumenGrabacion resumen_;
    // Files the last batch finished reading, in order: only these count as processed.
    std::vector<std::string> terminados_;
    std::map<std::string, Ubicacion> ubicaciones_;
    bool rechaza_no_grabados_ = false;
    // The kinds whose batches filled the collection since it was last emptied.
    std::set<ClaseArchivo> clases_en_coleccion_;
    std::string ocupada_;
    int reposo_ = 0;
    // The kind whose batch read each file, and the files the current step sent to "Rechazados":
    // each kind's share of a step's summary.
    std::map<std::string, ClaseArchivo> clase_de_archivo_;
    std::vector<std::string> rechazados_paso_;
    // The last save run's saved guides by the source file they were read from.
    std::map<std::string, int> grabadas_por_archivo_;
    std::optional<int> estado_corrida_;
};

} // namespace rez
