// Transactions of the connection: all of a save lands or none of it.
#include "db/DBobj.h"

#include "db/manijas.h"
#include "db/mecanismos.h"

#include <sql.h>
#include <sqlext.h>

namespace rez {

// SQLite's driver opens its transactions deferred, taking the write lock at the first write:
// a save that reads first (the next key) would meet another saver's write lock half-way and be
// refused at once, since waiting could deadlock. The transaction is opened here instead, taking
// the write lock before anything else, waiting for it as long as the data source's Timeout says.
// Automatic commit stays on in the driver, which then leaves the transaction to these statements.
void DBConn::transaccion_sqlite(const char* sentencia) {
    const SentenciaOdbc st(conexion_);
    odbc_check(SQLExecDirect(st.get(), reinterpret_cast<SQLCHAR*>(const_cast<char*>(sentencia)), SQL_NTS),
               SQL_HANDLE_STMT, st.get(), sentencia);
}

void DBConn::BeginTransaction() {
    if (conexion_perdida()) throw sin_conexion();
    if (!IsConnected()) return;
    if (in_transaction_) throw DBError("25001", 0, "Ya hay una transacción abierta en la conexión");
    if (motor_ == Motor::SQLite)
        transaccion_sqlite(mecanismo_activo("inmediata") ? "BEGIN IMMEDIATE" : "BEGIN");
    else
        set_autocommit(false);
    in_transaction_ = true;
    notify(StatementEvent::Begin, "BEGIN");
}

void DBConn::EndTransaction() {
    if (!IsConnected() || !in_transaction_) return;
    notify(StatementEvent::Commit, "COMMIT");
    try {
        if (motor_ == Motor::SQLite)
            transaccion_sqlite("COMMIT");
        else
            odbc_check(SQLEndTran(SQL_HANDLE_DBC, hdbc(), SQL_COMMIT), SQL_HANDLE_DBC, hdbc(),
                       "SQLEndTran(COMMIT)");
    } catch (...) {
        // A failed commit leaves nothing half-written: roll back before reporting.
        Rollback();
        throw;
    }
    in_transaction_ = false;
    if (motor_ != Motor::SQLite) set_autocommit(true);
}

void DBConn::Rollback() {
    if (!IsConnected() || !in_transaction_) return;
    notify(StatementEvent::Rollback, "ROLLBACK");
    in_transaction_ = false;
    try {
        if (motor_ == Motor::SQLite)
            transaccion_sqlite("ROLLBACK");
        else
            odbc_check(SQLEndTran(SQL_HANDLE_DBC, hdbc(), SQL_ROLLBACK), SQL_HANDLE_DBC, hdbc(),
                       "SQLEndTran(ROLLBACK)");
    } catch (const DBError& e) {
        // The transaction may still be open in the database. Switching automatic commit back on
        // would have the next statement commit it (psqlODBC then sees the server still in a
        // transaction), and on SQLite the next statements would join it: the session ends
        // instead, and the database discards what it held.
        abandono_conexion(std::string("la conexion se cerro porque no se pudo deshacer una transaccion: ") +
                          e.what());
        return;
    }
    if (motor_ == Motor::SQLite) return;
    try {
        set_autocommit(true);
    } catch (const DBError& e) {
        // What the program sent next would never be committed.
        abandono_conexion(
            std::string("la conexion se cerro porque no volvio a confirmar cada sentencia por si sola: ") +
            e.what());
    }
}

} // namespace rez
