/*
 * Wraps the statement life cycle of a TImpQuery for the catalogs. preparo closes the cursor and
 * loads the lines, and abro and ejecuto build on it to open or execute the statement. The
 * protected variants turn a DBError into false, or into a rethrow that depends on a check.
 * creo_indice_si_falta asks the engine's catalog before running a CREATE INDEX, and still runs it
 * when that lookup fails. The remaining helpers quote text literals for the driver and read the
 * first row, or every remaining row, of an open result.
 */
#include "catalogs/consulta.h"

#include "db/indices.h"
#include "util/text.h"

namespace rez::catalogo {

void preparo(TImpQuery& q, Lineas lineas) {
    // The cursor is closed before the SQL list is cleared, so the same query object can be reused
    // after an earlier result was left open.
    q.SetActive(false);
    q.SQL().Clear();
    for (const std::string& l : lineas)
        q.SQL().Add(l);
}

void abro(TImpQuery& q, Lineas lineas) {
    preparo(q, lineas);
    q.SetActive(true);
}

void ejecuto(TImpQuery& q, Lineas lineas) {
    preparo(q, lineas);
    q.ExecSQL();
}

bool ejecuto_protegido(TImpQuery& q, Lineas lineas) {
    try {
        ejecuto(q, lineas);
        return true;
    } catch (const DBError&) {
        return false;
    }
}

namespace {
// Whether the table has an index of that name. The engines' own catalogs answer for every kind
// of index (the driver's statistics leave some out); elsewhere the driver's statistics do.
bool hay_indice(TImpQuery& q, const std::string& indice, const std::string& tabla) {
    const Motor motor = q.Database().motor();
    // On engines other than PostgreSQL and SQLite the index column reader answers: an empty column
    // list means there is no such index.
    if (motor == Motor::Otro) return !columnas_del_indice(q.Database(), tabla, indice).empty();
    // Both sides are compared lowercased, so a name passed as DEX00001PX matches an index stored
    // as dex00001px.
    const std::string nombre = LowerCase(indice);
    // The SQLite branch filters on the index name alone, not on the table.
    abro(q, {motor == Motor::PostgreSQL
                 ? "select indexname from pg_indexes where lower(indexname) = " + literal_exacto(q, nombre) +
                       " and lower(tablename) = " + literal_exacto(q, LowerCase(tabla))
                 : "select name from sqlite_master where type = 'index' and lower(name) = " +
                       literal_exacto(q, nombre)});
    const bool hay = !q.Eof();
    // Closing leaves no open cursor behind; a DBError raised by the lookup skips this and reaches
    // the caller.
    q.Close();
    return hay;
}
} // namespace

void creo_indice_si_falta(TImpQuery& q, const std::string& sentencia, const std::string& indice,
                          const std::string& tabla) {
    try {
        // When the lookup raises, control falls through to running the statement, and
        // ejecuto_protegido swallows that statement's own failure.
        if (hay_indice(q, indice, tabla)) return;
    } catch (const DBError&) {
        // The catalog cannot say: the statement decides, as it always did.
    }
    ejecuto_protegido(q, {sentencia});
}

void ejecuto_si_sigue_faltando(TImpQuery& q, Lineas lineas, const std::function<bool()>& ya_esta) {
    try {
        ejecuto(q, lineas);
    } catch (const DBError&) {
        // The bare throw rethrows the original DBError only when the check still does not find the
        // change made.
        if (!ya_esta()) throw;
    }
}

bool abre(TImpQuery& q, Lineas lineas) {
    try {
        abro(q, lineas);
        return true;
    } catch (const DBError&) {
        return false;
    }
}

std::string literal_exacto(const TImpQuery& q, const std::string& s) {
    // Example: O'Brien becomes 'O''Brien'; on the MYSQL driver a\b also becomes 'a\\b'.
    std::string t = replace_all(s, "'", "''");
    if (q.Driver() == "MYSQL") t = replace_all(t, "\\", "\\\\");
    return "'" + t + "'";
}

std::string primer_texto(const TImpQuery& q, const std::string& campo, const std::string& si_no_hay) {
    // Reads the current row, which right after abro is the first one.
    return q.Eof() ? si_no_hay : q.FieldByName(campo).AsString();
}

long long primer_entero(const TImpQuery& q, const std::string& campo, long long si_no_hay) {
    return q.Eof() ? si_no_hay : q.FieldByName(campo).AsInteger();
}

double primer_real(const TImpQuery& q, const std::string& campo) {
    return q.Eof() ? 0.0 : q.FieldByName(campo).AsFloat();
}

std::vector<CodigoNombre> filas(TImpQuery& q, const std::string& campo_codigo,
                                const std::string& campo_nombre) {
    std::vector<CodigoNombre> out;
    // Consumes the cursor: q ends at Eof, so a second call returns an empty vector until the query
    // is reopened.
    for (; !q.Eof(); q.Next())
        out.push_back({q.FieldByName(campo_codigo).AsString(), q.FieldByName(campo_nombre).AsString()});
    return out;
}

std::vector<std::string> columna(TImpQuery& q, const std::string& campo) {
    std::vector<std::string> out;
    for (; !q.Eof(); q.Next())
        out.push_back(q.FieldByName(campo).AsString());
    return out;
}

} // namespace rez::catalogo
