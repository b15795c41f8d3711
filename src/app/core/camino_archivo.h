// The way of a source file: read whole from the input folder, it waits in
// TEMP/Pendientes/<clase> while any guide it added to is only in memory; then it goes to
// Procesados (every such guide saved) or Rechazados (the database refused one of them). A file
// is never moved onto another, and a file left pending by a run that ended is read again, in
// place, by the next batch of its kind.
#pragma once

#include "app/core/clases.h"
#include "importers/trabajo.h"
#include "model/diario_importacion.h"

#include <ctime>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace rez {

// The folder where a kind's files wait for their guides: TEMP/Pendientes/<clave>.
std::string carpeta_pendientes(const std::string& dir_temp, const std::string& clave);
// The files waiting there, in name order (its lock file, other hidden files and links left out).
std::vector<std::string> archivos_pendientes(const std::string& dir_temp, const std::string& clave);

// Why a file of the input folder may still be being written, judged by the later of its
// modification and status-change times (a copy that keeps the sender's modification time is
// new by the second), or by the status-change time alone when the modification time is in the
// future. "" when it has been left alone `segundos` already.
std::string sin_asentar(const struct stat& st, int segundos, const timespec& ahora);
// The seconds still to go until sin_asentar finds it settled; 0 or less when it is.
double falta_asentar(const struct stat& st, int segundos, const timespec& ahora);

// A guide a save run could not write, and why.
struct GuiaNoGrabada {
    std::string numero;
    std::string motivo;
    std::string archivo;              // the source file it was first read from
    std::vector<FichaArchivo> fichas; // every reading that added to it (ArchivoLeido::ficha)
    bool rechazada = true;            // refused by the database, not only kept waiting
    const ItemConoc* item = nullptr;  // its entry, while the save run that tried it lasts
    long serie = 0;                   // its entry's serial number (ItemConoc::serie)
};

// A guide a rerun of a file left out because that file's earlier run saved it already.
struct GuiaOmitida {
    std::string numero;
    std::string destino;
    std::string manifiesto; // its manifest entry's number
    double arribo = 0;      // and arrival
    std::string archivo;    // the file that brought it again
};

// One file read by a batch whose guides may still be in the collection.
struct ArchivoLeido {
    FichaArchivo ficha;   // the mark its guides carry
    std::string nombre;   // its name as it arrived
    std::string ruta;     // where it is now
    std::string dir_temp; // the temporary folder of the kind that read it
    ClaseArchivo clase = ClaseArchivo::JRX;
    std::vector<const ItemManif*> manifiestos; // manifest entries it created
    bool perdio_guias = false;                 // a guide it added to left the collection unsaved
    long long id_diario = 0;                   // its row in the import journal
};

// The journal's record of the entry `c` of manifest entry `m`: its role.
std::string rol_de(const ItemManif& m, const ItemConoc& c);

class CaminoArchivos {
public:
    CaminoArchivos(Trabajo& w, DiarioImportacion& diario) : w_(w), diario_(diario) {}

    const std::vector<ArchivoLeido>& leidos() const { return leidos_; }
    // Whether a file of `clase` waits for guides in this program's collection.
    bool esperan(ClaseArchivo clase) const;
    // Whether `ruta` is a file whose guides are in this program's collection (also when its move
    // to the pending folder failed and it is still in the input folder).
    bool es_propio(const std::string& ruta) const;
    // The names of the files that added to `c`, separated by commas.
    std::string nombres_de(const ItemConoc& c) const;
    // The journal rows of the files that added to `c`.
    std::vector<long long> filas_del_diario(const ItemConoc& c) const;
    // The collection was emptied: every file read stays where it is, for its kind's next batch.
    void olvido() {
        leidos_.clear();
        descartados_.clear();
        omitidas_.clear();
    }
    // The guides reruns left out since the collection was last emptied or olvido_omitidas.
    const std::vector<GuiaOmitida>& omitidas() const { return omitidas_; }
    void olvido_omitidas() { omitidas_.clear(); }

    // Call before the importer reads a file: the mark its guides are to carry. The manifest
    // entries added from then on are that file's too.
    FichaArchivo empiezo_lectura();
    // The file `carpeta`/`nombre` was read whole. The guides carrying its mark that its journal
    // row `toma` says were saved already leave the collection (a rerun resumes the file). It goes
    // to its kind's pending folder (unless it is there already), or straight to Procesados when
    // nothing of it is left to save.
    void termino_lectura(const std::string& carpeta, const std::string& nombre, ClaseArchivo clase,
                         const std::string& dir_temp, const TomaDiario& toma);
    // The file being read did not end well: every guide it added to leaves the collection (a
    // rejected file is all or nothing); the files that shared one of them wait for their next
    // reading. The number of guides that left.
    int deshago_lectura();
    // The files sent to Rechazados since the last call of olvido_rechazados, by name.
    const std::vector<std::string>& rechazados() const { return rechazados_; }
    // Whether a file could not be moved on its way since then (to Pendientes, Procesados or
    // Rechazados): it stays where it was, and the run says so in its status.
    bool alguno_sin_mover() const { return sin_mover_; }
    void olvido_rechazados() {
        rechazados_.clear();
        sin_mover_ = false;
    }
    // Manifest entries that only a file read in vain created: the save run skips them.
    bool descartado(const ItemManif* m) const;

    // Records the file of journal row `id_diario` (0: none) refused, then moves `origen` to
    // `dir_temp`/Rechazados (a "-n" before the extension when the name is taken) and logs why. A
    // file that cannot be moved stays, refused in the journal: no batch reads it again. The path
    // it got, "" when it stayed.
    std::string rechazo(const std::string& origen, const std::string& dir_temp, const std::string& nombre,
                 const std::string& motivo, long long id_diario);
    // Records the file processed (unless `ya_anotado`), then moves it to Procesados.
    void a_procesados(const std::string& origen, const std::string& dir_temp, const std::string& nombre,
                      long long id_diario, bool ya_anotado = false);
    // After a save run, finished or stopped: a file none of whose guides is left goes to
    // Procesados; with `rechazar`, a file that added to a guide the database refused goes to
    // Rechazados and its guides leave the collection, but only when the run was not stopped and
    // every unsaved guide of the file was refused (none only kept waiting); any other stays
    // pending. With the database lost nothing can be recorded: every file stays where it is.
    void cierro(const std::vector<GuiaNoGrabada>& sin_grabar, bool rechazar, bool detenida,
                bool base_perdida);

private:
    // Takes every guide carrying one of `fichas` out of the collection; marks the other files
    // they carried.
    int quito_guias(const std::vector<FichaArchivo>& fichas);
    bool quedan_guias(FichaArchivo ficha) const;
    bool manifiestos_sin_grabar(const ArchivoLeido& a) const;

    Trabajo& w_;
    DiarioImportacion& diario_;
    std::vector<ArchivoLeido> leidos_;
    std::vector<const ItemManif*> descartados_;
    std::vector<std::string> rechazados_;
    std::vector<GuiaOmitida> omitidas_;
    bool sin_mover_ = false;
    int manifiestos_antes_ = 0;
    FichaArchivo en_lectura_;
    long siguiente_ = 0;
};

} // namespace rez
