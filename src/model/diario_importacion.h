// The import journal: the courier database's own record of each file a batch took (its bytes'
// digest, where it waits, how it ended) and of each guide its save wrote. A guide's rows go in
// the guide's own transaction, so a rerun of a file left pending knows exactly what of it is
// already in the database and saves only the rest.
#pragma once

#include "db/ImpQuery.h"
#include "model/conoc_base.h"

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace rez {

enum class EstadoArchivo { pendiente, procesado, rechazado, abandonado };

// What the journal says of a file just taken.
struct TomaDiario {
    enum class Caso {
        nuevo,      // a row of its own was written: read it
        reanudado,  // its own row, still pending: read it, but skip the guides already saved
        igual,      // the same bytes wait in a pending folder as another file: not read again
        procesado,  // this very file was finished (processed) but not moved yet: only move it
        rechazado,  // this very file was refused but not moved yet: only move it
    };
    Caso caso = Caso::nuevo;
    long long id = 0;
    // igual: the other file and when it was taken; nuevo: an earlier import of the same bytes
    // ("" when none).
    std::string otro_nombre, otro_tomado;
    std::string motivo; // rechazado: why
    // reanudado: (number as stored, role) of every guide its save already wrote
    std::set<std::pair<std::string, std::string>> grabadas;
    // Lines for the log: pending rows whose file is gone, marked abandoned.
    std::vector<std::string> avisos;
};

class DiarioImportacion {
public:
    explicit DiarioImportacion(DBConn& db) : db_(db) {}

    // The file of kind `clave` taken from `ruta` with these bytes' digest and size.
    TomaDiario tomo(const std::string& clave, const std::string& nombre, const std::string& ruta,
                    const std::string& sha256, long long tamano);
    // The file of row `id` waits at `ruta` now.
    void muevo(long long id, const std::string& ruta);
    // The file of row `id` is finished: written before it is moved.
    void termino(long long id, EstadoArchivo estado, const std::string& motivo = "");
    // Of `rutas` (files waiting in a pending folder), those with a pending row, in the order
    // their rows were taken, then the others in the order given.
    std::vector<std::string> en_orden_de_toma(const std::vector<std::string>& rutas);

    // Inside a guide's transaction: guide `g`, just written, in role `rol`, came from the file of
    // row `archivo` (with the recorded row it took over: its manifest and pieces before).
    static void anoto_guia(TImpQuery& q, long long archivo, const std::string& rol, const conoc_base& g);
    // A recorded row the file of a row took over, as it was before.
    struct Tomada {
        int conocimiento = 0;
        int manifiesto = 0;
        double bultos = 0;
    };
    // The rows the file of row `archivo` took over, by number as stored.
    std::map<std::string, Tomada> tomadas(long long archivo);

    // What the journal says of the refused file now at `ruta`: the name it arrived with, when
    // it was refused and why. Empty `terminado` when no refused row has that path.
    struct Rechazo {
        std::string nombre;
        std::string terminado;
        std::string motivo;
    };
    Rechazo rechazo_en(const std::string& ruta);

    // "AAAA-MM-DD HH:MM:SS", local time: the journal's dates are read by people.
    static std::string ahora();

private:
    std::set<std::pair<std::string, std::string>> grabadas(TImpQuery& q, long long id);

    DBConn& db_;
};

} // namespace rez
