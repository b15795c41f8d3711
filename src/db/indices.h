// What the driver's catalog says about a table's indexes, in every engine's own words.
#pragma once

#include "db/DBobj.h"

#include <string>
#include <vector>

namespace rez {

// The columns of index `indice` of table `tabla` in their order, as the engine names them
// (PostgreSQL in lower case); empty when the table has no index of that name. Names are
// compared without regard to letter case.
std::vector<std::string> columnas_del_indice(DBConn& db, const std::string& tabla, const std::string& indice);

} // namespace rez
