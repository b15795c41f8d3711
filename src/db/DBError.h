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
    // Another transaction held the lock this statement needed for longer than the connection
    // waits (SQLite "database is locked" once the data source's Timeout ran out, PostgreSQL
    // lock_not_available).
    bool es_espera_agotada() const;
    // The database itself is gone for this program, whatever statement met it: the connection
    // or the server broke (class 08, 57P01-57P03), the server ran out of a resource (class 53,
    // 58030), or the SQLite file cannot be written or read (native 8, 10, 11, 13, 14, 26).
    // Nothing later on this connection can succeed; see also base_perdida.
    bool es_base_perdida() const;

private:
    std::string sqlstate_;
    long native_;
};

class DBConn;
// Whether `e`, met on `db`, means the database is lost: its SQLSTATE says so, or the driver
// marks the connection dead.
bool base_perdida(const DBConn& db, const DBError& e);

// Why a save that waited in vain for another one was not made, as the operator reads it.
std::string motivo_espera_agotada(const DBError& e);

} // namespace rez
