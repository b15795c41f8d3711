// The import journal's tables: which files each run took (IMPORT_ARCHIVOS) and which guides
// each file's save wrote (IMPORT_GUIAS). A start-up step of its own creates them.
#pragma once

#include "db/DBobj.h"

#include <string>

namespace rez {

// Creates whatever of the two tables and their indexes is missing. Without them no file can be
// taken safely: raises, with the reason, when they cannot be created.
void creo_tablas_diario(DBConn& db);

// Deletes the rows of files finished (processed, refused or abandoned) more than `dias` days
// ago, with their guides' rows; the count of files purged. Resuming needs only pending rows.
int purgo_diario(DBConn& db, int dias);

} // namespace rez
