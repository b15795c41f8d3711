// The process's one connection to the courier database, over the unixODBC C API.
#pragma once

#include "db/DBError.h"
#include "db/manijas.h"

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
    // a wait that runs out is a DBError whose es_espera_agotada() is true.
    void BeginTransaction();
    void EndTransaction();
    void Rollback();
    bool InTransaction() const { return in_transaction_; }

    const std::string& TipoMotor() const { return tipo_motor_; }
    Motor motor() const { return motor_; }
    // Why the last Connect gave false, when the reason is the program's own; empty otherwise.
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
    // The open connection, shared by the statements made on it: a query object that outlives a
    // disconnection keeps it until the query object goes or runs again on a newer one.
    const std::shared_ptr<ConexionOdbc>& conexion() const { return conexion_; }

private:
    void free_handles();
    void set_autocommit(bool on);
    bool literales_estandar();
    void limito_esperas();
    void transaccion_sqlite(const char* sentencia);

    std::shared_ptr<ConexionOdbc> conexion_;
    bool in_transaction_ = false;
    // No copy of the password: it is wiped once the driver has it (borro_clave).
    std::string usuario_;
    std::string alias_;
    std::string tipo_motor_;
    Motor motor_ = Motor::Otro;
    std::string motivo_fallo_;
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
