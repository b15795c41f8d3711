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
    const Manija st = nueva_manija(SQL_HANDLE_STMT, hdbc());
    odbc_check(SQLExecDirect(st.get(), reinterpret_cast<SQLCHAR*>(const_cast<char*>(sentencia)), SQL_NTS),
               SQL_HANDLE_STMT, st.get(), sentencia);
}

void DBConn::BeginTransaction() {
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
    // The connection may be gone; then there is nothing left to roll back or restore.
    if (motor_ == Motor::SQLite) {
        try {
            transaccion_sqlite("ROLLBACK");
        } catch (const DBError&) {
        }
        return;
    }
    SQLEndTran(SQL_HANDLE_DBC, hdbc(), SQL_ROLLBACK);
    try {
        set_autocommit(true);
    } catch (const DBError&) {
        // A connection that cannot go back to committing each statement is not used again: what
        // the program sent next would never be committed.
        free_handles();
    }
}

} // namespace rez
