// The process's one connection to the courier database, over the unixODBC C API.
#pragma once

#include "db/DBError.h"
#include "db/manijas.h"
#include "db/medidas_columnas.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rez {

// Access layers of the original program. Only BDAdo (through ODBC) opens anything here;
// the other kinds keep their place in the enumeration so that stored values keep their meaning.
enum class TDBAccess { BDAdo = 0, BDSqlConn = 1, BDFireDac = 2, BDParadox = 3, BDBDE = 4, BDUnDefined = 5 };

struct TDBParameters {
    std::string Alias;
    std::string Username;
    std::string Password;
    TDBAccess Tipo = TDBAccess::BDAdo;
    std::string Server;
    std::string Path;
    bool UniDirectional = false;
};

// The engine behind the data source, as its driver names it at connect. The literal writers
// follow the engine name of the data-source list (TipoMotor, empty for both engines in use);
// this one decides what the connection settles with the server itself.
enum class Motor { Otro, SQLite, PostgreSQL };

// What a statement observer sees: every statement sent and every transaction boundary.
struct StatementEvent {
    enum Kind { Query, Exec, Begin, Commit, Rollback } kind;
    const std::string& text;
};

class DBConn {
public:
    DBConn();
    ~DBConn();
    DBConn(const DBConn&) = delete;
    DBConn& operator=(const DBConn&) = delete;

    // Opens the data source named by Parameters.Alias with user and password; read-uncommitted
    // where the driver accepts it, automatic commit, kept open. Any error while opening gives false.
    // On PostgreSQL the session must take standard-conforming string literals (a backslash is an
    // ordinary character), which every literal writer relies on; a server that refuses is a
    // failed connection, and MotivoFallo says why.
    bool Connect(TDBParameters Parameters, const std::string& dbName);
    void DeConnect();
    bool IsConnected() const;
    // The driver says the connection is gone (psqlODBC after the server ended the session; the
    // SQLite driver never says so), or there is none.
    bool conexion_muerta() const;
    void GetTableNames(std::vector<std::string>& l);

    // A transaction on the shared connection: automatic commit off until EndTransaction
    // (commit) or Rollback. Nesting is not supported: a second Begin is an error. On SQLite
    // Begin takes the database's write lock at once, waiting up to the data source's Timeout;
    // a wait that runs out is a DBError that clasifico() calls espera. On a dropped connection
    // (conexion_perdida) Begin fails as every statement does.
    void BeginTransaction();
    // A commit that fails is rolled back (see Rollback) and its error thrown.
    void EndTransaction();
    // Never throws: Transaccion's destructor calls it. When the database does not confirm the
    // rollback, the transaction may still be open there, and neither committing nor going on
    // with it is safe: the connection is dropped at once. Every statement made on it is freed,
    // the session ends without automatic commit being switched on again (the server, or
    // SQLite when it closes the file, discards what was left open), and from then on
    // conexion_perdida() is true, clasifico() calls every error met on it perdida (the one
    // that led to this rollback too), and every statement on it, Begin included, fails with a
    // DBError that says why, of class perdida. Only a new Connect ends that state. A caller
    // that must know at once asks conexion_perdida() after it; the others learn it from their
    // next statement.
    void Rollback();
    bool InTransaction() const { return in_transaction_; }
    // This program dropped the connection because a rollback failed (see Rollback).
    bool conexion_perdida() const { return !motivo_perdida_.empty(); }
    // The error a statement meets when there is no connection, or the dropped one's.
    DBError sin_conexion() const;

    const std::string& TipoMotor() const { return tipo_motor_; }
    Motor motor() const { return motor_; }
    // Why the last Connect gave false: the program's own reason, or what the driver said (never
    // the password); empty after a good one.
    const std::string& MotivoFallo() const { return motivo_fallo_; }
    const std::string& Alias() const { return alias_; }
    const std::string& _usuario() const { return usuario_; }
    TDBAccess tipo() const { return tipo_; }
    int version() const { return 0; }

    // Lines for the operator's log (why a connection was refused, a schema step that changed
    // something); the program points it at its log, empty by default.
    std::function<void(const std::string&)> aviso;
    void avisa(const std::string& texto) const {
        if (aviso) aviso(texto);
    }

    // Statement observer (the benchmark records what a run executes); empty by default.
    std::function<void(const StatementEvent&)> observer;
    void notify(StatementEvent::Kind kind, const std::string& text) const {
        if (observer) observer(StatementEvent{kind, text});
    }

    // The open connection's ODBC handle (nullptr when not connected), for statements of its own.
    void* hdbc() const { return conexion_ ? conexion_->dbc() : nullptr; }
    // The open connection, shared by the statements made on it. Disconnecting closes it with
    // every statement made on it: a query object that outlives it runs again on a newer one.
    const std::shared_ptr<ConexionOdbc>& conexion() const { return conexion_; }
    // The sizes of the text columns, as read on the open connection (see a_la_medida).
    MedidasColumnas& medidas() { return medidas_; }

private:
    void free_handles();
    void abandono_conexion(const std::string& motivo);
    void set_autocommit(bool on);
    bool literales_estandar();
    void limito_esperas();
    void transaccion_sqlite(const char* sentencia);

    std::shared_ptr<ConexionOdbc> conexion_;
    MedidasColumnas medidas_;
    bool in_transaction_ = false;
    // No copy of the password: it is wiped once the driver has it (borro_clave).
    std::string usuario_;
    std::string alias_;
    std::string tipo_motor_;
    Motor motor_ = Motor::Otro;
    std::string motivo_fallo_;
    // Why the connection was dropped; empty while it was not.
    std::string motivo_perdida_;
    TDBAccess tipo_ = TDBAccess::BDUnDefined;
    bool unidirectional_ = false;
};

// Overwrites the characters of a password before the text is emptied, so that a login does not
// linger in freed memory once the connection is open.
void borro_clave(std::string& clave);

// Throws DBError with the diagnostics of an ODBC handle when rc is an error.
void odbc_check(short rc, short handle_type, void* handle, const char* what);

// Statement log of the original program: at most 500 lines are kept before a new entry.
extern std::vector<std::string> LogsQuerys;
void add_log(const std::vector<std::string>& sql);

} // namespace rez
