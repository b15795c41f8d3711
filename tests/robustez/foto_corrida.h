// What a run leaves behind, written so that two runs on fresh databases compare line by line:
// the courier database without its keys (a guide's manifest by the manifest's number and date,
// its payments and goods lines by its number) and the names in the folders a file goes through.
#pragma once

#include "db/DBobj.h"

#include <string>
#include <utility>
#include <vector>

namespace rez::test {

// One sorted line per row, "<what row> | <col>=<value>; ...": MANIFIESTOS without id;
// CONOCIMIENTOS without id, `manifiesto` as "<numero_manif> <fecha>" (or "#<id>" for a
// placeholder manifest with no row of its own) and `padre` as the parent's number; CONOC_PAGOS and
// CONOC_MERCADERIAS under their guide's number; and how many guide rows each number has.
std::vector<std::string> vuelco_base(DBConn& db);

// Every name under each folder, as "<etiqueta>/<path below it>", sorted; folders end in "/".
std::vector<std::string> listo_carpetas(const std::vector<std::pair<std::string, std::string>>& carpetas);

// For a failure message: lines only in `esperadas` ("- "), only in `halladas` ("+ "), and rows in
// both that differ ("~ ", with the columns that changed), at most `maximo` of them; empty when
// both hold the same lines.
std::string diferencias(const std::vector<std::string>& esperadas, const std::vector<std::string>& halladas,
                        std::size_t maximo = 60);

} // namespace rez::test
