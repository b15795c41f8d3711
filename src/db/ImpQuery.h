// The statement object through which every catalog and record reads and writes the courier
// database: literal SQL built line by line, run as a query (whole result fetched to the
// client, read forward) or executed without a result.
#pragma once

#include "db/DBobj.h"
#include "db/TField.h"
#include "db/TStrings.h"
#include "util/fechas.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace rez {

enum class TFieldType { ftString, ftInteger, ftFloat, ftDateTime, ftOther };

class TImpQuery {
public:
    explicit TImpQuery(DBConn& db);
    ~TImpQuery();
    TImpQuery(const TImpQuery&) = delete;
    TImpQuery& operator=(const TImpQuery&) = delete;

    TStrings& SQL() { return sql_; }
    const TStrings& SQL() const { return sql_; }
    // Replaces the statement; the same text as before leaves an open cursor open.
    void SetQuery(const TStrings& lines);

    bool Active() const { return active_; }
    // true: substitutes the parameters, runs the statement and stands on the first row.
    // false: empties the parameter list and closes the cursor.
    void SetActive(bool value);
    void Open() { SetActive(true); }
    void Close();
    void Disconnect() { Close(); }

    bool Eof() const { return row_ >= rows_.size(); }
    void Next();
    void First() { row_ = 0; }
    int RecordCount() const { return static_cast<int>(rows_.size()); }

    // The current row's field of that name (letter case not significant; cut to 10 characters
    // when the engine is "DBF"). A name the result lacks is an error.
    const TField& FieldByName(const std::string& name) const;
    bool HasField(const std::string& name) const;
    std::string FieldName(const std::string& name) const;
    void GetFieldNames(std::vector<std::string>& list) const;
    const std::vector<std::string>& ColumnNames() const { return columns_; }
    // Each column's size as the driver reports it (characters of a text column), in order.
    const std::vector<long long>& ColumnSizes() const { return sizes_; }
    // Each column's ODBC data type (SQL_VARCHAR, SQL_INTEGER, ...), in order.
    const std::vector<short>& ColumnTypes() const { return types_; }
    // The current row's fields, in column order.
    const std::vector<TField>& Fields() const;

    // Runs the statement without a result. Parameters are not substituted here.
    void ExecSQL();
    // Rows changed by the last ExecSQL (-1 when the driver cannot tell).
    long long RowsAffected() const { return rows_affected_; }

    std::vector<std::pair<std::string, std::string>>& Parameters() { return params_; }
    const std::string& Driver() const { return driver_; }
    void SetDriver(std::string d) { driver_ = std::move(d); }
    DBConn& Database() const { return db_; }

    // When set, ExecSQL first appends the statement to the statement log.
    bool log = false;

    // Literal writers, in the dialect of the engine.
    std::string StrQuoted(const std::string& s, bool ReplaceQuote = true, bool btrim = true) const;
    std::string fecha_sql(TDateTime f) const;
    std::string bool_sql(int valor) const;
    std::string DoubleDef() const;
    std::string porcentaje() const { return "%"; }
    static TDateTime strYYYYMMDDtodate(const std::string& s);

    // Reserves the next key of `Tabla` by inserting a row that holds only the key: one more than
    // the largest, or the next one free when another program or saver has it. Inside a
    // transaction the row lands or goes with it; concurrent savers never wait on each other.
    long long ProximoCodigo(const std::string& Tabla, long long ValorID, const std::string& nombre_clave);
    long long ProximoCodigoNombre(const std::string& Tabla, const std::string& campo, long long ValorID) {
        return ProximoCodigo(Tabla, ValorID, campo);
    }
    // Adds a column to a table; false (and a note in the state folder) when the engine refuses.
    bool verificar_campo(const std::string& campo, const std::string& tabla, TFieldType Tipo_dato, int largo);

    // How many times a reservation insert is tried before giving up.
    static constexpr int kMaxReservationTries = 100;

private:
    void run(bool fetch, const std::string& text);
    // Tells each non-finite field of a fetched row its table and the row's key.
    void ubico_no_finitos(void* stmt, std::vector<TField>& row) const;
    // The place of the column called `name` (letter case not significant), or -1.
    long posicion(const std::string& name) const;

    DBConn& db_;
    // Made on the connection of its first run, freed by it when the connection closes.
    std::unique_ptr<SentenciaOdbc> stmt_;
    TStrings sql_;
    std::string driver_;
    std::vector<std::pair<std::string, std::string>> params_;
    bool active_ = false;
    std::vector<std::string> columns_;
    std::vector<long long> sizes_;
    std::vector<short> types_;
    // Each column name in capitals and the place of its first column: a guide's load looks up
    // some seventy fields by name.
    std::unordered_map<std::string, std::size_t> posiciones_;
    std::vector<std::vector<TField>> rows_;
    std::size_t row_ = 0;
    long long rows_affected_ = -1;
};

// The text a literal of StrQuoted stores: quote characters as blanks and trimmed (a text of
// blanks only stays as it is).
std::string texto_de_literal(std::string t, bool ReplaceQuote = true, bool btrim = true);

} // namespace rez
