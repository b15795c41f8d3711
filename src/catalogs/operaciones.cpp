#include "catalogs/operaciones.h"

#include "catalogs/consulta.h"

namespace rez {

using namespace catalogo;

operaciones::operaciones(DBConn& db) : cons(db) {}

// Codes and names are matched exactly as stored; only their apostrophes are doubled.
std::string operaciones::doy_nombre(const std::string& cod) {
    abro(cons, {"select * from OPER where codigo=" + literal_exacto(cons, cod)});
    return primer_texto(cons, "nombre");
}

std::string operaciones::doy_codigo(const std::string& nom) {
    abro(cons, {"select * from OPER where nombre=" + literal_exacto(cons, nom)});
    return primer_texto(cons, "codigo");
}

std::vector<CodigoNombre> operaciones::cargo_form() {
    abro(cons, {"Select * from OPER"});
    return filas(cons, "codigo", "nombre");
}

} // namespace rez
