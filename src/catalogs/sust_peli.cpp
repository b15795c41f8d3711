/*
 * Looks up dangerous substances in SUST_PELI by code or by name, one statement each on cons, and
 * lists them as code–name pairs.
 */
#include "catalogs/sust_peli.h"

#include "catalogs/consulta.h"

namespace rez {

using namespace catalogo;

sust_peli::sust_peli(DBConn& db) : cons(db) {}

std::string sust_peli::doy_nombre(const std::string& cod) {
    abro(cons, {"select * from SUST_PELI where codigo=" + cons.StrQuoted(cod)});
    return primer_texto(cons, "nombre");
}

std::string sust_peli::doy_codigo(const std::string& nom) {
    abro(cons, {"select * from SUST_PELI where nombre=" + cons.StrQuoted(nom)});
    return primer_texto(cons, "codigo");
}

std::vector<CodigoNombre> sust_peli::cargo_combo() {
    abro(cons, {"select * from SUST_PELI"});
    return filas(cons, "codigo", "nombre");
}

std::vector<CodigoNombre> sust_peli::listoCodigoDescripcion() {
    // Unlike cargo_combo, this list is sorted by name.
    abro(cons, {"select codigo, nombre from SUST_PELI", "order by nombre"});
    return filas(cons, "codigo", "nombre");
}

} // namespace rez
