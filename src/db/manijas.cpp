/*
 * Frees ODBC handles through a deleter that remembers the handle type. Each statement adds itself
 * to its connection's list when built and removes itself when destroyed. Closing the connection
 * frees every listed statement handle first, then disconnects, then frees the connection and
 * environment handles.
 */
#include "db/manijas.h"

#include "db/DBobj.h"

#include <algorithm>
#include <sql.h>
#include <sqlext.h>

namespace rez {

void LiberoManija::operator()(void* manija) const {
    // A null handle is skipped, so an emptied Manija costs no call.
    if (manija) SQLFreeHandle(tipo, manija);
}

Manija nueva_manija(short tipo, void* madre) {
    SQLHANDLE h = SQL_NULL_HANDLE;
    const SQLRETURN rc = SQLAllocHandle(tipo, madre ? madre : SQL_NULL_HANDLE, &h);
    // The diagnostics of a refusal are on the parent handle.
    const short tipo_madre = tipo == SQL_HANDLE_STMT ? SQL_HANDLE_DBC : SQL_HANDLE_ENV;
    if (!SQL_SUCCEEDED(rc)) odbc_check(rc, tipo_madre, madre, "SQLAllocHandle");
    return Manija(h, LiberoManija{tipo});
}

ConexionOdbc::~ConexionOdbc() {
    cierro();
}

void ConexionOdbc::cierro(bool deshago) {
    if (!conexion_) return;
    // The statement object stays alive with get() nullptr; its destructor then returns early
    // without touching this list.
    for (SentenciaOdbc* s : sentencias_)
        s->stmt_.reset();
    sentencias_.clear();
    // A driver refuses to disconnect with a transaction open: whatever was not committed goes.
    if (deshago) SQLEndTran(SQL_HANDLE_DBC, conexion_.get(), SQL_ROLLBACK);
    SQLDisconnect(conexion_.get());
    conexion_.reset();
    entorno_.reset();
}

SentenciaOdbc::SentenciaOdbc(std::shared_ptr<ConexionOdbc> conexion) : conexion_(std::move(conexion)) {
    if (!conexion_ || !conexion_->abierta())
        throw DBError("08003", 0, "No hay conexion con la base de datos");
    stmt_ = nueva_manija(SQL_HANDLE_STMT, conexion_->dbc());
    // Registered only after the handle exists, so a refusal leaves no pointer behind.
    conexion_->sentencias_.push_back(this);
}

SentenciaOdbc::~SentenciaOdbc() {
    if (!stmt_) return;
    auto& lista = conexion_->sentencias_;
    lista.erase(std::remove(lista.begin(), lista.end(), this), lista.end());
    stmt_.reset();
}

} // namespace rez
