/*
 * Maps a SQLSTATE and native code to one of three classes, checking in order: connection and
 * resource failures first, then waits, then SQLite file failures under HY000, and everything else
 * as rechazo. clasifico lets the connection's own state override the codes.
 */
#include "db/clase_falla.h"

#include "db/DBobj.h"

namespace rez {

namespace {

bool empieza(const std::string& s, const char* prefijo) {
    return s.rfind(prefijo, 0) == 0;
}

// The engine's primary code under SQLite's driver: an extended code keeps it in its low byte.
long codigo_sqlite(long native) {
    // Example: native 261 is 0x105, whose low byte 5 counts as busy.
    return native & 0xFF;
}

bool espera_de_bloqueo(const std::string& s, long native) {
    if (s == "55P03") return true;
    // The native code is read only under HY000, so a PostgreSQL native number never decides a
    // class.
    if (s != "HY000") return false;
    const long c = codigo_sqlite(native);
    return c == 5 || c == 6; // busy, locked
}

} // namespace

ClaseFalla clase_de_codigos(const std::string& s, long native) {
    if (empieza(s, "08") || empieza(s, "53")) return ClaseFalla::perdida;
    if (s == "57P01" || s == "57P02" || s == "57P03" || s == "58030") return ClaseFalla::perdida;
    if (s == "40P01" || s == "40001" || s == "57014") return ClaseFalla::espera;
    if (espera_de_bloqueo(s, native)) return ClaseFalla::espera;
    if (s == "HY000") {
        switch (codigo_sqlite(native)) {
        case 8:  // read-only
        case 10: // I/O error
        case 11: // corrupt
        case 13: // full
        case 14: // cannot open
        case 26: // not a database
            return ClaseFalla::perdida;
        default:
            break;
        }
    }
    return ClaseFalla::rechazo;
}

ClaseFalla clasifico(const DBConn& db, const DBError& e) {
    // A dead, closed or dropped connection makes even a plain refusal perdida.
    if (db.conexion_perdida() || db.conexion_muerta()) return ClaseFalla::perdida;
    return clase_de_codigos(e.sqlstate(), e.native());
}

std::string motivo_espera(const DBError& e) {
    const std::string& s = e.sqlstate();
    if (s == "40P01")
        return std::string("la base interrumpio la grabacion (bloqueo mutuo con otra grabacion): ") +
               e.what();
    if (s == "40001")
        return std::string("la base interrumpio la grabacion (choco con otra grabacion simultanea): ") +
               e.what();
    if (s == "57014")
        return std::string("la base cancelo la sentencia (tiempo maximo agotado o cancelacion pedida): ") +
               e.what();
    // Every other state, including 55P03 and SQLite busy or locked, gets the lock-wait wording.
    return motivo_espera_agotada(e);
}

const char* nombre_clase(ClaseFalla c) {
    switch (c) {
    case ClaseFalla::rechazo:
        return "rechazo";
    case ClaseFalla::espera:
        return "espera";
    case ClaseFalla::perdida:
        return "perdida";
    }
    // Reached only for a value outside the three enumerators.
    return "?";
}

} // namespace rez
