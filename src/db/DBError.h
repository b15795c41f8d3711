// Database errors carry the SQLSTATE and the driver's message so that callers can tell a
// duplicate key from a lost connection.
#pragma once

#include <stdexcept>
#include <string>

namespace rez {

class DBError : public std::runtime_error {
public:
    DBError(std::string sqlstate, long native, const std::string& message)
        : std::runtime_error(message), sqlstate_(std::move(sqlstate)), native_(native) {}
    const std::string& sqlstate() const { return sqlstate_; }
    long native() const { return native_; }
    // The kind name shown in messages of the form "<kind> error raised, with message : <text>".
    static constexpr const char* kind_name = "EDatabaseError";
    // A key or unique index rejected the row (PostgreSQL 23505, SQLite constraint failure).
    bool is_duplicate_key() const;
    // Thin wrappers over the classifier of clase_falla.h, for the callers that still ask this way.
    // What the codes say is a wait (clase_de_codigos gives espera): a lock wait that ran out
    // (SQLite busy or locked once the data source's Timeout ran out, PostgreSQL
    // lock_not_available), a deadlock, a serialization failure or a cancelled statement.
    bool es_espera_agotada() const;
    // What the codes say is a lost database (clase_de_codigos gives perdida). Whatever the codes,
    // an error met on a connection that is dead or was dropped is lost too: see base_perdida.
    bool es_base_perdida() const;

private:
    std::string sqlstate_;
    long native_;
};

class DBConn;
// Whether `e`, met on `db`, means the database is lost: clasifico(db, e) gives perdida.
bool base_perdida(const DBConn& db, const DBError& e);

// Why a save that waited in vain for another one was not made, as the operator reads it: the
// lock wait's wording whatever `e` is (motivo_espera words each kind of wait).
std::string motivo_espera_agotada(const DBError& e);

} // namespace rez
