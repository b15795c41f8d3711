#include "db/manijas.h"

#include "db/DBobj.h"

#include <sql.h>
#include <sqlext.h>

namespace rez {

void LiberoManija::operator()(void* manija) const {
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
    // A driver refuses to disconnect with a transaction open: whatever was not committed goes.
    SQLEndTran(SQL_HANDLE_DBC, conexion_.get(), SQL_ROLLBACK);
    SQLDisconnect(conexion_.get());
}

} // namespace rez
