#include "model/textos_cortados.h"

#include "db/ImpQuery.h"
#include "db/medidas_columnas.h"
#include "util/text.h"

#include <algorithm>

namespace rez {

void ajusto_texto(DBConn& db, const char* tabla, const char* columna, std::string& campo,
                  textos_cortados* cortes, int linea, std::size_t maximo) {
    const std::size_t de_la_columna = db.medidas().caracteres(db, tabla, columna);
    const std::size_t tope = maximo == 0          ? de_la_columna
                             : de_la_columna == 0 ? maximo
                                                  : std::min(maximo, de_la_columna);
    // A text of no more bytes than the bound has no more characters: most need nothing more.
    if (tope == 0 || campo.size() <= tope) return;
    // Measured as the row will hold it: quote characters as blanks and trimmed.
    TextoAMedida propio = recorto_a(texto_de_literal(campo), maximo);
    TextoAMedida r = a_la_medida(db, tabla, columna, propio.valor);
    if (!propio.cortado && !r.cortado) return;
    // Blanks the cut left at the end go, as the literal drops them.
    campo = texto_de_literal(std::move(r.valor));
    if (cortes)
        cortes->push_back(
            {tabla, columna, linea, propio.cortado ? propio.originales : r.originales, char_count(campo)});
}

std::string linea_de_corte(const std::string& quien, const texto_cortado& c) {
    return quien + " texto cortado en " + c.tabla + "." + c.columna +
           (c.linea > 0 ? " (linea " + std::to_string(c.linea) + ")" : "") + ": de " +
           std::to_string(c.originales) + " a " + std::to_string(c.caracteres) + " caracteres";
}

} // namespace rez
