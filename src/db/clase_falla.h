// The one place that says what a database error means for the work that met it.
#pragma once

#include "db/DBError.h"

#include <string>

namespace rez {

class DBConn;

enum class ClaseFalla {
    // The database refused this statement: what it belonged to is not saved, the rest goes on.
    rechazo,
    // Another transaction kept it waiting or got in its way (a lock wait that ran out, a
    // deadlock, a serialization failure, a cancelled statement): the same work may succeed later.
    espera,
    // The database is gone for this program: nothing more on this connection can succeed.
    perdida,
};

// What the codes alone say.
// perdida: the connection or the server broke (class 08, 57P01-57P03), the server ran out of a
//   resource (class 53, 58030), or the SQLite file cannot be written or read (native 8 read-only,
//   10 I/O error, 11 corrupt, 13 full, 14 cannot open, 26 not a database).
// espera: PostgreSQL 40P01 deadlock, 40001 serialization failure, 55P03 lock not available
//   (lock_timeout), 57014 statement cancelled (statement_timeout); SQLite busy (5) or locked (6).
// rechazo: anything else.
// SQLite's driver gives the engine's code as the native error under HY000; an extended code
// counts as its primary one (its low byte).
ClaseFalla clase_de_codigos(const std::string& sqlstate, long native);

// The classifier: what the codes say, except that every error met on a connection that the
// driver marks dead, that is closed, or that this program dropped after a failed rollback
// (DBConn::conexion_perdida) is perdida.
ClaseFalla clasifico(const DBConn& db, const DBError& e);

// Why work that met a wait was not done, as the operator reads it: for a lock wait that ran out
// the wording the log has always had ("base de datos ocupada por otra grabacion, se agoto la
// espera: ..."), for the others what the database did to it. The driver's text follows.
std::string motivo_espera(const DBError& e);

// "rechazo", "espera" or "perdida", for messages.
const char* nombre_clase(ClaseFalla c);

} // namespace rez
