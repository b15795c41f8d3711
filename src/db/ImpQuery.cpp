/*
 * Runs SQL text on the shared DBConn through ODBC and keeps each result wholly in memory as rows
 * of TField values. SetActive puts the named parameters into a copy of the query text and calls
 * run. run reuses or remakes its statement handle for the current connection, reads the column
 * descriptions, then fetches every row at once. Next, Fields and FieldByName then walk that buffer
 * without further driver calls, and ExecSQL runs statements without a result and records the rows
 * affected. The literal writers word their output by the driver name taken from the connection's
 * TipoMotor, and by the engine where a backslash is involved.
 */
#include "db/ImpQuery.h"

#include "util/funcionesX.h"
#include "util/state_files.h"
#include "util/text.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include <sql.h>
#include <sqlext.h>

namespace rez {

std::string TStrings::Text() const {
    return join_lines(lines_, "\n");
}

TImpQuery::TImpQuery(DBConn& db) : db_(db), driver_(db.TipoMotor()) {}

TImpQuery::~TImpQuery() = default;

// Identical text keeps the open result. Different text drops it first, so rows of the old query
// are never read under the new text.
void TImpQuery::SetQuery(const TStrings& lines) {
    if (lines == sql_) return;
    Close();
    sql_ = lines;
}

void TImpQuery::Close() {
    active_ = false;
    columns_.clear();
    sizes_.clear();
    types_.clear();
    posiciones_.clear();
    rows_.clear();
    row_ = 0;
}

// Deactivating also forgets the parameters. Activating an already active query does nothing, so
// running it again needs a Close or SetActive(false) first.
void TImpQuery::SetActive(bool value) {
    if (!value) {
        params_.clear();
        Close();
        return;
    }
    if (active_) return;
    TStrings text = sql_;
    // Each value is pasted in as it stands, with no quoting, so a caller passes the literal
    // already written (for instance by StrQuoted).
    for (const auto& [name, unused] : params_) {
        // The first entry of a name gives its value; a shorter name listed first wins.
        std::string value;
        for (const auto& p : params_)
            if (p.first == name) {
                value = p.second;
                break;
            }
        std::string key = UpperCase(":" + name);
        // The search runs on an uppercased copy, so ":id" and ":ID" both match. The hit positions
        // are used on the original line, which relies on UpperCase keeping the length.
        for (std::string& line : text.lines()) {
            std::string out;
            std::string upper = UpperCase(line);
            std::size_t pos = 0;
            while (true) {
                std::size_t hit = upper.find(key, pos);
                if (hit == std::string::npos) break;
                out.append(line, pos, hit - pos);
                out.append(value);
                pos = hit + key.size();
            }
            out.append(line, pos, std::string::npos);
            line = out;
        }
    }
    // active_ is set only once run returns. A statement that throws leaves the query inactive,
    // with the buffer already emptied by run's Close.
    run(true, text.Text());
    active_ = true;
}

void TImpQuery::Next() {
    // row_ never passes rows_.size(), the position one past the last row.
    if (row_ < rows_.size()) ++row_;
}

namespace {
enum class Fetch { Text, Integer, Double };

// Numeric and decimal types are read as doubles, and integer types (BIT included) as 64-bit
// integers. Everything else, dates included, is read as characters.
Fetch fetch_kind(SQLSMALLINT type) {
    switch (type) {
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_REAL:
    case SQL_NUMERIC:
    case SQL_DECIMAL:
        return Fetch::Double;
    case SQL_INTEGER:
    case SQL_SMALLINT:
    case SQL_BIGINT:
    case SQL_TINYINT:
    case SQL_BIT:
        return Fetch::Integer;
    default:
        return Fetch::Text;
    }
}
} // namespace

namespace {
// The SQLite driver gives a real as SQLite writes it, with 15 significant digits, and reads
// that text back itself when asked for a double: the largest doubles, rounded up past the
// largest one, would come back infinite. Only "Inf" and "-Inf" are infinite there.
double real_de_sqlite(const std::string& texto) {
    // Example: "1.79769313486232e+308" overflows with the whole text read and has no "e-", so it
    // gives the largest double. "1e-400" gives 0, and "-1e-400" gives -0.
    double v = 0;
    const char* fin = texto.data() + texto.size();
    const auto res = std::from_chars(texto.data(), fin, v);
    if (res.ec == std::errc::result_out_of_range && res.ptr == fin) {
        // Too large once rounded, or too small to tell from 0.
        const bool grande = texto.find_first_of("eE") != std::string::npos &&
                            texto.find("e-") == std::string::npos && texto.find("E-") == std::string::npos;
        const double cota = grande ? std::numeric_limits<double>::max() : 0.0;
        return texto.front() == '-' ? -cota : cota;
    }
    if (res.ec == std::errc() && res.ptr == fin) return v;
    if (texto == "Inf") return std::numeric_limits<double>::infinity();
    if (texto == "-Inf") return -std::numeric_limits<double>::infinity();
    // A text stored in a real column: its leading number, as the driver reads it.
    return StrToFloatDef(texto);
}
} // namespace

// Close comes first, so a statement that fails leaves no rows from an earlier one. The observer is
// told before execution, so it also sees statements that then fail.
void TImpQuery::run(bool fetch, const std::string& text) {
    Close();
    if (!db_.IsConnected()) throw db_.sin_conexion();
    db_.notify(fetch ? StatementEvent::Query : StatementEvent::Exec, text);
    // A handle made on an older connection was freed with it, so a new one is made on the current
    // connection.
    if (!stmt_ || stmt_->conexion() != db_.conexion()) {
        // First run, or the connection was opened again since: a handle of the current one.
        stmt_.reset();
        stmt_ = std::make_unique<SentenciaOdbc>(db_.conexion());
    } else {
        // A reused handle may still hold a cursor, which would make SQLExecDirect fail.
        SQLFreeStmt(stmt_->get(), SQL_CLOSE);
    }
    SQLHSTMT stmt = stmt_->get();
    // However the statement ends, its cursor is closed: SQLite will not commit while one is open.
    struct Cierre {
        SQLHSTMT stmt;
        ~Cierre() { SQLFreeStmt(stmt, SQL_CLOSE); }
    } cierre{stmt};
    // A copy is taken because SQLExecDirect wants a writable buffer.
    std::string texto = text;
    SQLRETURN rc =
        SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(texto.data()), static_cast<SQLINTEGER>(texto.size()));
    // odbc_check lets SQL_NO_DATA through, so rc may still be "no data" below.
    odbc_check(rc, SQL_HANDLE_STMT, stmt, "SQLExecDirect");
    if (!fetch) {
        SQLLEN changed = -1;
        // An insert, update or delete that touched no row may come back as "no data".
        if (rc == SQL_NO_DATA)
            rows_affected_ = 0;
        else
            rows_affected_ = SQLRowCount(stmt, &changed) == SQL_SUCCESS ? changed : -1;
        return;
    }
    SQLSMALLINT ncols = 0;
    odbc_check(SQLNumResultCols(stmt, &ncols), SQL_HANDLE_STMT, stmt, "SQLNumResultCols");
    std::vector<Fetch> kinds;
    for (SQLSMALLINT c = 1; c <= ncols; ++c) {
        SQLCHAR name[256] = {0};
        SQLSMALLINT name_len = 0, type = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        odbc_check(SQLDescribeCol(stmt, c, name, sizeof name, &name_len, &type, &size, &digits, &nullable),
                   SQL_HANDLE_STMT, stmt, "SQLDescribeCol");
        columns_.emplace_back(reinterpret_cast<char*>(name));
        sizes_.push_back(static_cast<long long>(size));
        types_.push_back(type);
        // Lookups ignore case. try_emplace keeps the first column of a name, so with two "id"
        // columns FieldByName gives the first.
        posiciones_.try_emplace(UpperCase(columns_.back()), columns_.size() - 1);
        kinds.push_back(fetch_kind(type));
    }
    // One buffer serves every column of every row. Only text pieces are copied out of it.
    std::string buf(4096, '\0');
    // A statement with no result columns yields no rows and leaves the loop at once.
    while (ncols > 0) {
        rc = SQLFetch(stmt);
        if (rc == SQL_NO_DATA) break;
        odbc_check(rc, SQL_HANDLE_STMT, stmt, "SQLFetch");
        std::vector<TField> row;
        row.reserve(static_cast<std::size_t>(ncols));
        for (SQLSMALLINT c = 1; c <= ncols; ++c) {
            const std::string& cname = columns_[static_cast<std::size_t>(c - 1)];
            SQLLEN ind = 0;
            Fetch kind = kinds[static_cast<std::size_t>(c - 1)];
            // On SQLite, reals are read as text and parsed by real_de_sqlite; other engines
            // convert to double in the driver.
            if (kind == Fetch::Double && db_.motor() != Motor::SQLite) {
                double v = 0;
                odbc_check(SQLGetData(stmt, c, SQL_C_DOUBLE, &v, sizeof v, &ind), SQL_HANDLE_STMT, stmt,
                           "SQLGetData");
                row.push_back(ind == SQL_NULL_DATA ? TField::null_value(cname)
                                                   : TField::number_value(cname, v));
                continue;
            }
            if (kind == Fetch::Integer) {
                long long v = 0;
                odbc_check(SQLGetData(stmt, c, SQL_C_SBIGINT, &v, sizeof v, &ind), SQL_HANDLE_STMT, stmt,
                           "SQLGetData");
                row.push_back(ind == SQL_NULL_DATA ? TField::null_value(cname)
                                                   : TField::text_value(cname, std::to_string(v)));
                continue;
            }
            std::string value;
            bool is_null = false;
            while (true) {
                rc = SQLGetData(stmt, c, SQL_C_CHAR, buf.data(), static_cast<SQLLEN>(buf.size()), &ind);
                // Once every piece of a value has been read, a further call gives no data.
                if (rc == SQL_NO_DATA) break;
                odbc_check(rc, SQL_HANDLE_STMT, stmt, "SQLGetData");
                if (ind == SQL_NULL_DATA) {
                    is_null = true;
                    break;
                }
                // A truncated piece fills the buffer except its terminator. Example: a
                // 10000-character value comes as 4095, 4095 and then 1810 characters, totalling
                // 10000.
                if (rc == SQL_SUCCESS_WITH_INFO &&
                    (ind == SQL_NO_TOTAL || ind >= static_cast<SQLLEN>(buf.size()))) {
                    value.append(buf.data(), buf.size() - 1); // more to come
                    continue;
                }
                value.append(buf.data(), static_cast<std::size_t>(ind));
                break;
            }
            if (is_null)
                row.push_back(TField::null_value(cname));
            else if (kind == Fetch::Double)
                row.push_back(TField::number_value(cname, real_de_sqlite(value)));
            else
                row.push_back(TField::text_value(cname, std::move(value)));
        }
        // Done after the whole row is read, since the key column may come after a non-finite one.
        ubico_no_finitos(stmt, row);
        rows_.push_back(std::move(row));
    }
    row_ = 0;
}

void TImpQuery::ubico_no_finitos(void* stmt, std::vector<TField>& row) const {
    // Rows whose values are all finite cost no further driver calls.
    if (std::none_of(row.begin(), row.end(), [](const TField& f) { return f.NoFinito(); })) return;
    // The row's key: its "id" column, else its first column; never a non-finite one.
    const long id = posicion("id");
    const TField& clave = row[static_cast<std::size_t>(id >= 0 ? id : 0)];
    const std::string texto_clave =
        clave.NoFinito() ? std::string() : clave.FieldName() + "=" + clave.AsString();
    for (std::size_t c = 0; c < row.size(); ++c) {
        if (!row[c].NoFinito()) continue;
        SQLCHAR tabla[256] = {0};
        SQLSMALLINT largo = 0;
        const auto col = static_cast<SQLUSMALLINT>(c + 1);
        // The base table name is tried first; the plain table name is used when the driver gives
        // none or an empty one.
        if (!SQL_SUCCEEDED(
                SQLColAttribute(stmt, col, SQL_DESC_BASE_TABLE_NAME, tabla, sizeof tabla, &largo, nullptr)) ||
            tabla[0] == 0)
            SQLColAttribute(stmt, col, SQL_DESC_TABLE_NAME, tabla, sizeof tabla, &largo, nullptr);
        row[c].ubico_no_finito(reinterpret_cast<const char*>(tabla), texto_clave);
    }
}

void TImpQuery::ExecSQL() {
    // Logged before running, so statements that fail are logged too.
    if (log) add_log(sql_.lines());
    run(false, sql_.Text());
}

const std::vector<TField>& TImpQuery::Fields() const {
    // Throws on an empty result as well as after the last row.
    if (Eof()) throw DBError("24000", 0, "El cursor no esta posicionado en una fila");
    return rows_[row_];
}

std::string TImpQuery::FieldName(const std::string& name) const {
    // On the DBF driver, names are cut to 10 characters: "destinatario" is looked up as
    // "destinatar".
    return driver_ == "DBF" ? left_chars(name, 10) : name;
}

long TImpQuery::posicion(const std::string& name) const {
    const auto it = posiciones_.find(UpperCase(FieldName(name)));
    return it == posiciones_.end() ? -1 : static_cast<long>(it->second);
}

bool TImpQuery::HasField(const std::string& name) const {
    return posicion(name) >= 0;
}

const TField& TImpQuery::FieldByName(const std::string& name) const {
    const long i = posicion(name);
    // The name is checked before the row, so an unknown column reports 42703 even on an empty
    // result.
    if (i < 0) throw DBError("42703", 0, "Campo '" + name + "' no encontrado");
    if (Eof()) throw DBError("24000", 0, "El cursor no esta posicionado en una fila");
    return rows_[row_][static_cast<std::size_t>(i)];
}

void TImpQuery::GetFieldNames(std::vector<std::string>& list) const {
    list.insert(list.end(), columns_.begin(), columns_.end());
}

// ReplaceQuote turns double quotes, backquotes and apostrophes into spaces. Trimming is skipped
// when it would leave nothing, so "   " stays "   ".
std::string texto_de_literal(std::string t, bool ReplaceQuote, bool btrim) {
    if (ReplaceQuote) {
        for (char& c : t)
            if (c == '"' || c == '`' || c == '\'') c = ' ';
    }
    if (btrim) {
        std::string trimmed = Trim(t);
        if (!trimmed.empty()) t = trimmed;
    }
    return t;
}

std::string TImpQuery::StrQuoted(const std::string& s, bool ReplaceQuote, bool btrim) const {
    std::string t = texto_de_literal(s, ReplaceQuote, btrim);
    // On ACCESS an empty literal becomes a single space.
    if (t.empty() && driver_ == "ACCESS") t = " ";
    if (driver_ == "MYSQL") t = replace_all(t, "\\", "\\\\");
    // On PostgreSQL a backslash in a plain literal means what standard_conforming_strings says,
    // a session setting that a pooler may not keep: the escape form reads the same either way.
    if (db_.motor() == Motor::PostgreSQL && t.find('\\') != std::string::npos)
        return "E'" + replace_all(t, "\\", "\\\\") + "'";
    return "'" + t + "'";
}

std::string TImpQuery::fecha_sql(TDateTime f) const {
    // has_time is true when f has a fraction of a day beyond its date part; a date alone drops the
    // time from the formats below.
    bool has_time = f != DateOf(f);
    if (driver_ == "INTERBASE" || driver_ == "SQLSERVER")
        return "'" + FormatDateTime(has_time ? "MM/dd/yyyy HH:nn:ss" : "MM/dd/yyyy", f) + "'";
    if (driver_ == "ACCESS") {
        // ACCESS takes the day number itself, unquoted, with ten decimals.
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.10f", f);
        // The C locale is not guaranteed inside the window: force the point.
        std::string out(buf);
        for (char& c : out)
            if (c == ',') c = '.';
        return out;
    }
    if (driver_ == "SYBASE" || driver_ == "MYSQL")
        return "'" + FormatDateTime("yyyy-MM-dd HH:nn:ss", f) + "'";
    if (driver_ == "ORACLE")
        return "'" + FormatDateTime(has_time ? "DD/MM/YY HH:nn:ss" : "DD/MM/YY", f) + "'";
    // Engines the driver list does not name (SQLite, PostgreSQL) get the compact form the
    // courier database keeps its text dates in; both engines also read it as a date, and it
    // sorts as text. An empty literal would break the statement.
    return "'" + FormatDateTime(has_time ? "yyyyMMdd HH:nn:ss" : "yyyyMMdd", f) + "'";
}

std::string TImpQuery::bool_sql(int valor) const {
    // Only 1 is true; any other value, 2 or -1 included, is false. Driver names not listed below,
    // the empty one included, give an empty text.
    bool v = valor == 1;
    if (driver_ == "INTERBASE" || driver_ == "SQLSERVER" || driver_ == "ORACLE" || driver_ == "MYSQL")
        return v ? "'T'" : "'F'";
    if (driver_ == "DEFAULT") return v ? "TRUE" : "FALSE";
    if (driver_ == "ACCESS") return v ? "-1" : "0";
    return "";
}

std::string TImpQuery::DoubleDef() const {
    return driver_ == "ACCESS" ? "DOUBLE" : "DOUBLE PRECISION";
}

TDateTime TImpQuery::strYYYYMMDDtodate(const std::string& s) {
    return rez::strYYYYMMDDtodate(s);
}

bool TImpQuery::verificar_campo(const std::string& campo, const std::string& tabla, TFieldType Tipo_dato,
                                int largo) {
    std::string type;
    switch (Tipo_dato) {
    case TFieldType::ftString:
        type = "varchar(" + std::to_string(largo) + ")";
        break;
    case TFieldType::ftInteger:
        type = "integer";
        break;
    case TFieldType::ftFloat:
        type = DoubleDef();
        break;
    case TFieldType::ftDateTime:
        type = "date";
        break;
    default:
        return false;
    }
    // The query's previous rows and text are lost; its parameters are kept.
    Close();
    sql_.Clear();
    sql_.Add("alter table " + tabla + " add " + campo + " " + type);
    try {
        ExecSQL();
        return true;
    } catch (const DBError& e) {
        write_state_file("verificoCampoLog.txt",
                         "Query: " + sql_.Text() + "\nError: " + DBError::kind_name + " " + e.what() + "\n");
        return false;
    }
}

} // namespace rez
