// Texts of a guide or manifest made to fit their columns before they are written, and what
// was cut, for the save's log.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace rez {

class DBConn;

// One text cut to fit its column.
struct texto_cortado {
    std::string tabla;
    std::string columna;
    int linea = 0;              // the detail line's place in its list, from 1; 0 for the row itself
    std::size_t originales = 0; // characters before the cut
    std::size_t caracteres = 0; // characters written
};
using textos_cortados = std::vector<texto_cortado>;

// Makes `campo` fit column `columna` of `tabla` as its text literal stores it (quote characters
// as blanks, trimmed), and `maximo` characters too when that is not 0 (a bound of the record's
// own, whatever the column). A cut text replaces the field, as it is written, and is noted in
// `cortes` when given; a text that fits is left as it is.
void ajusto_texto(DBConn& db, const char* tabla, const char* columna, std::string& campo,
                  textos_cortados* cortes, int linea = 0, std::size_t maximo = 0);

// The log line of a cut of `quien` ("Guia: 123", "Manifiesto: JR1").
std::string linea_de_corte(const std::string& quien, const texto_cortado& c);

} // namespace rez
