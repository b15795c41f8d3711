/*
 * Reproduces in memory how SQLite and PostgreSQL evaluate a condition of the form "column op
 * literal". clase_columna sorts a column by its ODBC type. Literal records how the statement wrote
 * the value and which numeric syntaxes it has. celda reads a field into a comparable cell, and
 * cumple answers si, no or no_se. comparable must hold before cumple is called. clave_celda and
 * clave_literal give matching keys, so that equal values meet in an index.
 */
#include "catalogs/comparacion_sql.h"

#include <charconv>
#include <cmath>
#include <sql.h>
#include <sqlext.h>

namespace rez::catalogo {

namespace {

bool digito(char c) {
    return c >= '0' && c <= '9';
}

bool todo_digitos(const std::string& s) {
    for (char c : s)
        if (!digito(c)) return false;
    return true;
}

std::string sin_blancos_finales(std::string s) {
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

// Decimal syntax both engines read as a number: [sign]digits for an integer; for a real also a
// point and an exponent. Nothing else (no blanks, no "Infinity", no hexadecimal).
// An integer column takes at most nine digits: more may be past PostgreSQL's integer.
bool sintaxis_entera(const std::string& s) {
    // i skips one leading sign. For example, "-123" gives i 1 and three digits. "" and "+" fail
    // the i < size test, and "1234567890" has ten digits and is refused.
    std::size_t i = s.empty() || (s[0] != '+' && s[0] != '-') ? 0 : 1;
    return i < s.size() && s.size() - i <= 9 && todo_digitos(s.substr(i));
}

bool sintaxis_real(const std::string& s) {
    std::size_t i = s.empty() || (s[0] != '+' && s[0] != '-') ? 0 : 1;
    // cifras counts digits both before and after the point, so "." and "-." are refused while "5."
    // and ".5" pass.
    std::size_t cifras = 0;
    while (i < s.size() && digito(s[i])) {
        ++i;
        ++cifras;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && digito(s[i])) {
            ++i;
            ++cifras;
        }
    }
    if (cifras == 0) return false;
    // The exponent needs at least one digit position after its optional sign: "1e" and "1e+" fail
    // at i == size, and "1ex" fails because i stops short of the end.
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        if (i == s.size()) return false;
        while (i < s.size() && digito(s[i]))
            ++i;
    }
    return i == s.size();
}

bool leo_numero(const std::string& s, double& n) {
    const char* p = s.data();
    const char* fin = p + s.size();
    // from_chars does not accept a leading plus, so it is skipped here; a minus is left for
    // from_chars. Trailing characters, an out-of-range value or a non-finite result such as "inf"
    // make the reading fail.
    if (p != fin && *p == '+') ++p;
    const auto r = std::from_chars(p, fin, n);
    return r.ec == std::errc() && r.ptr == fin && std::isfinite(n);
}

int compara_textos(const std::string& a, const std::string& b) {
    const int r = a.compare(b); // as unsigned bytes, as SQLite's BINARY collation
    return r < 0 ? -1 : r > 0 ? 1 : 0;
}

Cumple segun(int orden, Op op) {
    bool r = false;
    switch (op) {
    case Op::igual:
        r = orden == 0;
        break;
    case Op::distinto:
        r = orden != 0;
        break;
    case Op::menor:
        r = orden < 0;
        break;
    case Op::menor_igual:
        r = orden <= 0;
        break;
    case Op::mayor:
        r = orden > 0;
        break;
    case Op::mayor_igual:
        r = orden >= 0;
        break;
    }
    return r ? Cumple::si : Cumple::no;
}

std::string texto_de_numero(double n) {
    // -0 compares equal to 0 and is set to 0, so both give the key "0". to_chars writes the
    // shortest form that reads back, so 1 and 1.0 both give "1".
    if (n == 0) n = 0; // -0 equals 0
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, n);
    return std::string(buf, r.ptr);
}

} // namespace

ClaseColumna clase_columna(short tipo_odbc, Motor motor) {
    switch (tipo_odbc) {
    case SQL_CHAR:
    case SQL_WCHAR:
        // SQLite has no padded texts: its char(n) is a text like any other.
        return motor == Motor::PostgreSQL ? ClaseColumna::TextoFijo : ClaseColumna::Texto;
    case SQL_VARCHAR:
    case SQL_LONGVARCHAR:
    case SQL_WVARCHAR:
    case SQL_WLONGVARCHAR:
        return ClaseColumna::Texto;
    case SQL_INTEGER:
    case SQL_SMALLINT:
    case SQL_BIGINT:
    case SQL_TINYINT:
        return ClaseColumna::Entera;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_REAL:
        return ClaseColumna::Real;
    default:
        return ClaseColumna::Otra;
    }
}

Literal Literal::texto(std::string valor) {
    Literal l;
    l.valor_ = std::move(valor);
    // Both readings are kept. "01" sets entero_ and real_ with numero_ 1, "1.5" sets only real_,
    // and "abc" sets neither. leo_numero runs only after its syntax check passes.
    l.entero_ = sintaxis_entera(l.valor_) && leo_numero(l.valor_, l.numero_);
    l.real_ = sintaxis_real(l.valor_) && leo_numero(l.valor_, l.numero_);
    return l;
}

Literal Literal::numero(const std::string& escrito) {
    Literal l;
    l.es_texto_ = false;
    l.valor_ = escrito;
    // A bare number serves both numeric column kinds once it reads as a finite number.
    l.entero_ = l.real_ = leo_numero(escrito, l.numero_);
    return l;
}

bool Literal::como_numero(ClaseColumna clase, double& n) const {
    // PostgreSQL reads a text for an integer column as an integer only; SQLite would take
    // '1.0' too, so only the syntax both accept is answered in memory.
    const bool vale = !es_texto_ ? real_ : clase == ClaseColumna::Entera ? entero_ : real_;
    if (vale) n = numero_;
    return vale;
}

Celda celda(const TField& f, ClaseColumna clase) {
    Celda c;
    c.nula = f.IsNull();
    if (c.nula) return c;
    switch (clase) {
    case ClaseColumna::Texto:
    case ClaseColumna::TextoFijo:
        // solo_digitos is taken on the trimmed text; an empty text counts as all digits.
        c.texto = clase == ClaseColumna::TextoFijo ? sin_blancos_finales(f.AsString()) : f.AsString();
        c.solo_digitos = todo_digitos(c.texto);
        break;
    case ClaseColumna::Entera:
        c.numero = static_cast<double>(f.AsInteger());
        break;
    case ClaseColumna::Real:
        // A value NoFinito reports is marked incierta, so cumple answers no_se for it.
        if (f.NoFinito())
            c.incierta = true;
        else
            c.numero = f.AsFloat();
        break;
    case ClaseColumna::Otra:
        c.incierta = true;
        break;
    }
    return c;
}

bool comparable(ClaseColumna clase, const Literal& l) {
    switch (clase) {
    case ClaseColumna::Texto:
    case ClaseColumna::TextoFijo:
        // Only a quoted literal qualifies; a bare number against a text column is left to the
        // statement.
        return l.es_texto();
    case ClaseColumna::Entera:
    case ClaseColumna::Real: {
        double n = 0;
        return l.como_numero(clase, n);
    }
    case ClaseColumna::Otra:
        return false;
    }
    return false;
}

Cumple cumple(const Celda& c, ClaseColumna clase, Op op, const Literal& l, Motor motor) {
    // NULL is checked first, so even distinto gives no.
    if (c.nula) return Cumple::no;
    if (c.incierta) return Cumple::no_se;
    if (clase == ClaseColumna::Entera || clase == ClaseColumna::Real) {
        double n = 0;
        if (!l.como_numero(clase, n)) return Cumple::no_se;
        // For example, cell 5 against the literal '05' on an integer column gives n 5 and order 0,
        // so igual answers si.
        return segun(c.numero < n ? -1 : c.numero > n ? 1 : 0, op);
    }
    const std::string valor = clase == ClaseColumna::TextoFijo ? sin_blancos_finales(l.valor()) : l.valor();
    // Equality and inequality go straight to the byte comparison; only the ordering operators
    // reach the collation check.
    if (op == Op::igual || op == Op::distinto) return segun(compara_textos(c.texto, valor), op);
    // PostgreSQL orders texts by the column's collation: only digits order byte by byte in
    // every collation ("yyyyMMdd" dates).
    if (motor == Motor::PostgreSQL && !(c.solo_digitos && todo_digitos(valor))) return Cumple::no_se;
    // For example, '0123' < '0200' on PostgreSQL: both are all digits, so the bytes decide and the
    // answer is si.
    return segun(compara_textos(c.texto, valor), op);
}

std::string clave_celda(const Celda& c, ClaseColumna clase) {
    // Numeric keys are the shortest text of the double, so cell 5 and the literal '05' both give
    // "5".
    return clase == ClaseColumna::Entera || clase == ClaseColumna::Real ? texto_de_numero(c.numero) : c.texto;
}

bool clave_literal(const Literal& l, ClaseColumna clase, std::string& clave) {
    if (!comparable(clase, l)) return false;
    double n = 0;
    if (clase == ClaseColumna::Entera || clase == ClaseColumna::Real) {
        // The result is ignored because comparable has just confirmed the conversion succeeds.
        l.como_numero(clase, n);
        clave = texto_de_numero(n);
    } else {
        clave = clase == ClaseColumna::TextoFijo ? sin_blancos_finales(l.valor()) : l.valor();
    }
    return true;
}

} // namespace rez::catalogo
