// The import journal and the guides a run left, as the process tests read them back: each
// file's row, the guides journaled for it, and per guide number what the courier database holds.
#pragma once

#include "db/DBobj.h"

#include <map>
#include <string>
#include <vector>

namespace rez::test {

struct ArchivoDelDiario {
    long long id = 0;
    std::string nombre, estado, ruta, tomado, motivo;
};

// Every row of IMPORT_ARCHIVOS, in the order they were taken.
std::vector<ArchivoDelDiario> archivos_del_diario(DBConn& db);
// The rows of IMPORT_ARCHIVOS for files named `nombre`.
std::vector<ArchivoDelDiario> archivos_llamados(DBConn& db, const std::string& nombre);
// The guide numbers IMPORT_GUIAS holds for the file of row `archivo`, sorted (one per row).
std::vector<std::string> guias_del_diario(DBConn& db, long long archivo);

// Per guide number matching the LIKE pattern `numeros`: its rows in CONOCIMIENTOS, and of each
// its pieces, weight, payments and goods lines, as one line that two runs compare.
std::map<std::string, std::string> guias_grabadas(DBConn& db, const std::string& numeros);

// The numbers of the log's lines "Guia: <numero> <que>", in the order written.
std::vector<std::string> guias_con(const std::string& log, const std::string& que);

} // namespace rez::test
