/*
 * Converts goods types of TIPOS_MERCADERIAS between code and description, and lists codes or
 * descriptions each in its own order. Each method opens its statement on the shared cons query.
 */
#include "catalogs/tipos_mercaderia.h"

#include "catalogs/consulta.h"

namespace rez {

using namespace catalogo;

tipos_mercaderia::tipos_mercaderia(DBConn& db) : cons(db) {}

std::string tipos_mercaderia::doy_nombre(const std::string& cod) {
    // The code is quoted as text, so it is compared as a string.
    abro(cons, {"select * from TIPOS_MERCADERIAS where codigo=" + cons.StrQuoted(cod)});
    return primer_texto(cons, "descripcion");
}

std::string tipos_mercaderia::doy_codigo(const std::string& nom) {
    abro(cons, {"select * from TIPOS_MERCADERIAS where descripcion=" + cons.StrQuoted(nom)});
    // No order is given, so when descriptions repeat the engine decides which code answers.
    return primer_texto(cons, "codigo");
}

std::vector<std::string> tipos_mercaderia::CargoComboCodigo() {
    abro(cons, {"select codigo from TIPOS_MERCADERIAS order by codigo"});
    return columna(cons, "codigo");
}

std::vector<std::string> tipos_mercaderia::CargoComboNombre() {
    abro(cons, {"select descripcion from TIPOS_MERCADERIAS order by descripcion"});
    return columna(cons, "descripcion");
}

} // namespace rez
