// How many characters each text column holds, as the driver tells it, and a text made to fit
// its column. A text longer than its column is refused by PostgreSQL and kept whole by SQLite;
// written through here it is cut on a character, the same on both engines.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>

namespace rez {

class DBConn;

// A text as a column takes it.
struct TextoAMedida {
    std::string valor;          // what to write
    bool cortado = false;       // `valor` is the text's first `caracteres` characters
    std::size_t originales = 0; // characters of the text given (counted only when cut)
    std::size_t caracteres = 0; // characters of `valor` (counted only when cut)
};

// The first `maximo` characters of the UTF-8 text `texto`, cut where a character begins; the
// text as it is when it has no more (or `maximo` is 0, no bound). One pass over the bytes, and
// none when the bytes alone are few enough.
TextoAMedida recorto_a(std::string texto, std::size_t maximo);

// The sizes of the text columns of the tables written on one connection, in characters: read
// from the driver (SQLColumns) the first time a table is asked about, then answered from
// memory until the connection is closed or opened again.
class MedidasColumnas {
public:
    // Characters column `columna` of `tabla` holds (letter case not significant); 0 when it has
    // no bound: TEXT or another long type, a VARCHAR without a size, a column that is not text,
    // or a table or column the driver does not know. A driver that cannot list columns leaves
    // every column without a bound; any other failure of the driver is a DBError.
    std::size_t caracteres(DBConn& db, const std::string& tabla, const std::string& columna);
    // Forgets every size: the connection they were read on is gone.
    void olvido() { tablas_.clear(); }

private:
    // Column name in capitals -> characters, of each table asked about (name in capitals).
    std::unordered_map<std::string, std::unordered_map<std::string, std::size_t>> tablas_;
};

// `texto` as column `columna` of `tabla` holds it on `db`: whole when it fits or the column has
// no bound, else its first characters. The one place a text is made to fit, whatever writes it.
TextoAMedida a_la_medida(DBConn& db, const std::string& tabla, const std::string& columna, std::string texto);

// For a key, which a cut would turn into another key: nothing when `texto` fits its column, else
// a DBError (SQLSTATE 22001, the standard's "string data, right truncation") that names what
// does not fit (`que`, "el numero de guia"), its characters and the column's.
void exijo_que_quepa(DBConn& db, const std::string& tabla, const std::string& columna,
                     const std::string& texto, const std::string& que);

} // namespace rez
