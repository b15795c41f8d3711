/*
 * Installs and removes a trigger that aborts a write with the message 'guia rechazada por la
 * base'. On SQLite it is one trigger with a WHEN clause, and on PostgreSQL it is a plpgsql
 * function plus a row trigger, both named rechazo_ plus the table.
 */
#include "rechazo_en_la_base.h"

namespace rez::test {

namespace {
std::string momento(const std::string& tabla) {
    // Guide rows are refused on update and any other table on insert, so CONOC_PAGOS gets BEFORE
    // INSERT.
    return tabla == "CONOCIMIENTOS" ? "UPDATE" : "INSERT";
}
} // namespace

void rechazo_en_la_base(DBConn& db, Engine motor, const std::string& tabla, const std::string& cuando) {
    const std::string nombre = "rechazo_" + tabla;
    if (motor == Engine::SQLite) {
        exec(db, "CREATE TRIGGER " + nombre + " BEFORE " + momento(tabla) + " ON " + tabla + " WHEN " +
                     cuando + " BEGIN SELECT RAISE(ABORT, 'guia rechazada por la base'); END");
        return;
    }
    exec(db, "CREATE FUNCTION " + nombre + "() RETURNS trigger AS $$ BEGIN IF " + cuando +
                 " THEN RAISE EXCEPTION 'guia rechazada por la base'; END IF; RETURN NEW; END $$ LANGUAGE "
                 "plpgsql");
    exec(db, "CREATE TRIGGER " + nombre + " BEFORE " + momento(tabla) + " ON " + tabla +
                 " FOR EACH ROW EXECUTE FUNCTION " + nombre + "()");
}

void rechazo_guia(DBConn& db, Engine motor, const std::string& numero) {
    rechazo_en_la_base(db, motor, "CONOCIMIENTOS", "NEW.numero = '" + numero + "'");
}

void quito_rechazo(DBConn& db, Engine motor, const std::string& tabla) {
    // SQLite's DROP TRIGGER names no table, while PostgreSQL's requires ON tabla.
    exec(db, "DROP TRIGGER rechazo_" + tabla + (motor == Engine::SQLite ? "" : " ON " + tabla));
}

} // namespace rez::test
