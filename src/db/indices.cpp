/*
 * Asks the ODBC catalog through SQLStatistics for every index row of one table, keeps the rows
 * whose index name equals the requested one regardless of letter case, and returns their column
 * names in index order. The statement handle is held by a SentenciaOdbc on the connection and
 * freed when the function returns.
 */
#include "db/indices.h"

#include "util/text.h"

#include <algorithm>
#include <sql.h>
#include <sqlext.h>

namespace rez {

std::vector<std::string> columnas_del_indice(DBConn& db, const std::string& tabla,
                                             const std::string& indice) {
    if (!db.IsConnected()) throw db.sin_conexion();
    const SentenciaOdbc sentencia(db.conexion());
    SQLHSTMT st = sentencia.get();
    std::vector<std::pair<int, std::string>> columnas;
    // SQLStatistics takes a non-const SQLCHAR*, so the name is copied into a mutable string.
    std::string nombre = tabla;
    // SQL_INDEX_ALL lists unique and non-unique indexes alike; SQL_QUICK lets the driver skip
    // recomputing statistics.
    odbc_check(SQLStatistics(st, nullptr, 0, nullptr, 0, reinterpret_cast<SQLCHAR*>(nombre.data()), SQL_NTS,
                             SQL_INDEX_ALL, SQL_QUICK),
               SQL_HANDLE_STMT, st, "SQLStatistics");
    // Upper-cased once, so that each fetched row costs one comparison.
    const std::string buscado = UpperCase(indice);
    for (;;) {
        SQLRETURN rc = SQLFetch(st);
        if (rc == SQL_NO_DATA) break;
        odbc_check(rc, SQL_HANDLE_STMT, st, "SQLFetch");
        // Columns 6, 8 and 9 of the result: index name, position in the index, column name.
        SQLCHAR nombre_indice[256] = {0};
        SQLCHAR columna[256] = {0};
        SQLSMALLINT posicion = 0;
        SQLLEN ind_indice = 0, ind_posicion = 0, ind_columna = 0;
        odbc_check(SQLGetData(st, 6, SQL_C_CHAR, nombre_indice, sizeof nombre_indice, &ind_indice),
                   SQL_HANDLE_STMT, st, "SQLGetData");
        odbc_check(SQLGetData(st, 8, SQL_C_SSHORT, &posicion, 0, &ind_posicion), SQL_HANDLE_STMT, st,
                   "SQLGetData");
        odbc_check(SQLGetData(st, 9, SQL_C_CHAR, columna, sizeof columna, &ind_columna), SQL_HANDLE_STMT, st,
                   "SQLGetData");
        if (ind_indice == SQL_NULL_DATA || ind_columna == SQL_NULL_DATA) continue; // the table's own row
        if (UpperCase(reinterpret_cast<char*>(nombre_indice)) != buscado) continue;
        columnas.emplace_back(posicion, reinterpret_cast<char*>(columna));
    }
    // Pairs sort by position first: rows (2,"B") and (1,"A") come out as "A", "B".
    std::sort(columnas.begin(), columnas.end());
    std::vector<std::string> out;
    for (auto& c : columnas)
        out.push_back(std::move(c.second));
    return out;
}

} // namespace rez
