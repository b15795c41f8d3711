#include "db/medidas_columnas.h"

#include "db/DBobj.h"
#include "util/text.h"

#include <sql.h>
#include <sqlext.h>

namespace rez {

TextoAMedida recorto_a(std::string texto, std::size_t maximo) {
    TextoAMedida r;
    // A character takes one byte at least: few bytes are few characters.
    if (maximo == 0 || texto.size() <= maximo) {
        r.valor = std::move(texto);
        return r;
    }
    std::size_t caracteres = 0;
    std::size_t corte = texto.size();
    for (std::size_t i = 0; i < texto.size(); ++i) {
        // Every byte but a continuation byte (10xxxxxx) begins a character.
        if ((static_cast<unsigned char>(texto[i]) & 0xC0) == 0x80) continue;
        if (caracteres == maximo) corte = i;
        ++caracteres;
    }
    if (caracteres <= maximo) {
        r.valor = std::move(texto);
        return r;
    }
    texto.resize(corte);
    r.valor = std::move(texto);
    r.cortado = true;
    r.originales = caracteres;
    r.caracteres = maximo;
    return r;
}

namespace {

std::string texto_de(SQLHSTMT st, SQLUSMALLINT columna) {
    SQLCHAR buf[512] = {0};
    SQLLEN ind = 0;
    if (!SQL_SUCCEEDED(SQLGetData(st, columna, SQL_C_CHAR, buf, sizeof buf, &ind)) || ind == SQL_NULL_DATA)
        return {};
    return reinterpret_cast<char*>(buf);
}

// A whole number of the row, or `nulo` when the column holds none.
long long numero_de(SQLHSTMT st, SQLUSMALLINT columna, long long nulo) {
    SQLBIGINT v = 0;
    SQLLEN ind = 0;
    if (!SQL_SUCCEEDED(SQLGetData(st, columna, SQL_C_SBIGINT, &v, sizeof v, &ind)) || ind == SQL_NULL_DATA)
        return nulo;
    return v;
}

// psqlODBC adds to the standard columns of SQLColumns the column's type modifier, -1 for a
// VARCHAR without a size, which it reports with a size of 255 all the same.
SQLUSMALLINT columna_llamada(SQLHSTMT st, const char* buscada) {
    SQLSMALLINT columnas = 0;
    if (!SQL_SUCCEEDED(SQLNumResultCols(st, &columnas))) return 0;
    for (SQLUSMALLINT i = 1; i <= static_cast<SQLUSMALLINT>(columnas); ++i) {
        SQLCHAR nombre[128] = {0};
        SQLSMALLINT largo = 0, tipo = 0, decimales = 0, nulos = 0;
        SQLULEN tamano = 0;
        if (!SQL_SUCCEEDED(
                SQLDescribeCol(st, i, nombre, sizeof nombre, &largo, &tipo, &tamano, &decimales, &nulos)))
            continue;
        if (UpperCase(reinterpret_cast<char*>(nombre)) == buscada) return i;
    }
    return 0;
}

bool es_texto_acotado(long long tipo) {
    return tipo == SQL_CHAR || tipo == SQL_VARCHAR || tipo == SQL_WCHAR || tipo == SQL_WVARCHAR;
}

std::unordered_map<std::string, std::size_t> leo_tabla(DBConn& db, const std::string& tabla) {
    std::unordered_map<std::string, std::size_t> medidas;
    const SentenciaOdbc sentencia(db.conexion());
    SQLHSTMT st = sentencia.get();
    std::string nombre = tabla;
    const SQLRETURN rc = SQLColumns(st, nullptr, 0, nullptr, 0, reinterpret_cast<SQLCHAR*>(nombre.data()),
                                    SQL_NTS, nullptr, 0);
    try {
        odbc_check(rc, SQL_HANDLE_STMT, st, "SQLColumns");
    } catch (const DBError& e) {
        // A driver without the function, or without this use of it: the columns keep no bound,
        // as before any was read.
        if (e.sqlstate() == "IM001" || e.sqlstate() == "HYC00") return medidas;
        throw;
    }
    const SQLUSMALLINT typmod = columna_llamada(st, "TYPMOD");
    const std::string buscada = UpperCase(tabla);
    for (;;) {
        const SQLRETURN f = SQLFetch(st);
        if (f == SQL_NO_DATA) break;
        odbc_check(f, SQL_HANDLE_STMT, st, "SQLFetch(SQLColumns)");
        // The table's name is a search pattern there ("_" is any character): only its own rows.
        if (UpperCase(texto_de(st, 3)) != buscada) continue;
        const std::string columna = UpperCase(texto_de(st, 4));
        if (columna.empty() || medidas.count(columna)) continue;
        const long long tipo = numero_de(st, 5, 0);
        const long long tamano = numero_de(st, 7, 0);
        const bool sin_tamano = typmod != 0 && numero_de(st, typmod, 0) < 0;
        medidas[columna] =
            es_texto_acotado(tipo) && tamano > 0 && !sin_tamano ? static_cast<std::size_t>(tamano) : 0;
    }
    return medidas;
}

} // namespace

std::size_t MedidasColumnas::caracteres(DBConn& db, const std::string& tabla, const std::string& columna) {
    const std::string clave = UpperCase(tabla);
    auto t = tablas_.find(clave);
    if (t == tablas_.end()) t = tablas_.emplace(clave, leo_tabla(db, tabla)).first;
    const auto c = t->second.find(UpperCase(columna));
    return c == t->second.end() ? 0 : c->second;
}

TextoAMedida a_la_medida(DBConn& db, const std::string& tabla, const std::string& columna,
                         std::string texto) {
    return recorto_a(std::move(texto), db.medidas().caracteres(db, tabla, columna));
}

void exijo_que_quepa(DBConn& db, const std::string& tabla, const std::string& columna,
                     const std::string& texto, const std::string& que) {
    const std::size_t maximo = db.medidas().caracteres(db, tabla, columna);
    const TextoAMedida r = recorto_a(texto, maximo);
    if (!r.cortado) return;
    throw DBError("22001", 0,
                  que + " tiene " + std::to_string(r.originales) + " caracteres y " + tabla + "." + columna +
                      " admite " + std::to_string(maximo));
}

} // namespace rez
