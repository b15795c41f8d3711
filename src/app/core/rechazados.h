// The files a kind's batches refused, as the window shows them, and the way back to the input
// folder for one the operator has fixed.
#pragma once

#include "app/core/clases.h"

#include <string>
#include <vector>

namespace rez {

class DBConn;

struct ArchivoRechazado {
    std::string nombre;   // its name in Rechazados
    std::string original; // the name it arrived with (its name in Rechazados when unknown)
    std::string cuando;   // "AAAA-MM-DD HH:MM:SS" when it was refused
    std::string motivo;   // why, as the import journal recorded it; "" when it has no record
};

struct RechazadosDeClase {
    std::string carpeta; // TEMP/Rechazados of the kind; "" when TEMP is not set
    std::vector<ArchivoRechazado> archivos; // newest first
    std::string aviso;   // why the reasons could not be read from the journal, when they could not
};

// The plain files in the kind's TEMP/Rechazados (none when the folder does not exist yet), with
// what the import journal on `db` says of each; a file without a journal row is dated by the
// time it was put there.
RechazadosDeClase rechazados_de(ClaseArchivo clase, DBConn& db);

// Moves `archivo` of the kind's Rechazados back to its input folder under the name it arrived
// with (with "-1", "-2", ... when that name is taken there: nothing is replaced), for the kind's
// next batch to read it. The path it got; std::runtime_error with the reason when it could not.
std::string reintento_rechazado(ClaseArchivo clase, const ArchivoRechazado& archivo);

} // namespace rez
