// How SQLite and PostgreSQL compare a column with a literal of a statement, reproduced in
// memory for the reference tables the guides consult one by one. Where the engines' rules
// cannot be reproduced exactly (a column or value of another kind, a text ordered by a
// PostgreSQL collation), the answer is "no_se" and the look-up asks the database instead.
#pragma once

#include "db/DBobj.h"
#include "db/TField.h"

#include <string>

namespace rez::catalogo {

// How a column's values compare, from its ODBC type and the engine.
enum class ClaseColumna {
    Texto,     // variable text: byte by byte
    TextoFijo, // PostgreSQL char(n): trailing blanks do not count
    Entera,
    Real,
    Otra, // dates, decimals, binaries...: never compared in memory
};
ClaseColumna clase_columna(short tipo_odbc, Motor motor);

// A literal as a statement writes it: a text between apostrophes (its value as the engine reads
// it: StrQuoted's trimming already done) or a bare number (IntToStr, FloatToStr).
class Literal {
public:
    static Literal texto(std::string valor);
    static Literal numero(const std::string& escrito);

    bool es_texto() const { return es_texto_; }
    const std::string& valor() const { return valor_; }
    // The number a numeric column compares it with: the bare number, or a text that both engines
    // turn into a number for a column of that kind ('01' is 1 for an integer column); false when
    // none.
    bool como_numero(ClaseColumna clase, double& n) const;

private:
    bool es_texto_ = true;
    std::string valor_;
    bool entero_ = false, real_ = false; // the text's syntax, for a numeric column
    double numero_ = 0;
};

// One cell, as the engine compares it.
struct Celda {
    bool nula = true;
    bool incierta = false; // a value memory cannot compare (a non-finite real, another kind)
    double numero = 0;     // Entera and Real
    std::string texto;     // Texto and TextoFijo, trailing blanks cut for TextoFijo
    bool solo_digitos = false;
};
Celda celda(const TField& f, ClaseColumna clase);

enum class Op { igual, distinto, menor, menor_igual, mayor, mayor_igual };
enum class Cumple { si, no, no_se };

// Whether the engine can compare that kind of column with that literal at all, the same way on
// both engines: a text column with a bare number is an error on PostgreSQL and a text
// comparison on SQLite, so it is left to the statement.
bool comparable(ClaseColumna clase, const Literal& l);
// The row's condition "column op literal"; NULL never satisfies it. Call only when comparable.
Cumple cumple(const Celda& c, ClaseColumna clase, Op op, const Literal& l, Motor motor);

// The key under which equal values meet in an index: the cell's, and the literal's (false when
// the literal cannot equal any value of that column in memory's terms).
std::string clave_celda(const Celda& c, ClaseColumna clase);
bool clave_literal(const Literal& l, ClaseColumna clase, std::string& clave);

} // namespace rez::catalogo
