// The unique index of a table whose rows are the lines of a guide (goods, payments): over the
// guide key and the line's position, so that a guide may have several lines.
#pragma once

#include "db/DBobj.h"

#include <string>

namespace rez {

// Runs "create unique index `indice` on `tabla` (idCono, orden)" as every start does, its
// refusal swallowed (the index is there since an earlier start). An index of that name over
// idCono alone, as older installations have it, refuses every guide's second line: it is
// replaced in one transaction that checks it again under a lock, so that two programs starting
// at once neither fail nor leave the table without it, and the log says so.
void aseguro_indice_lineas(DBConn& db, const std::string& indice, const std::string& tabla);

} // namespace rez
