/*
 * Looks up document types in TIPO_DOC_EMP by code or by name, and builds selection lists of code
 * and name pairs. Each method opens its statement on the single cons query and reads the result
 * before returning, so calls on one object run one after another over that query.
 */
#include "catalogs/tipo_doc.h"

#include "catalogs/consulta.h"
#include "util/text.h"

namespace rez {

using namespace catalogo;

tipo_doc::tipo_doc(DBConn& db) : cons(db) {}

std::string tipo_doc::doy_nombre(int cod) {
    abro(cons, {"select nombre from TIPO_DOC_EMP where codigo=" + IntToStr(cod)});
    return primer_texto(cons, "nombre");
}

// The same look-up with the code given as text: it is quoted with StrQuoted instead of converted
// with IntToStr.
std::string tipo_doc::doy_nombre(const std::string& cod) {
    abro(cons, {"select nombre from TIPO_DOC_EMP where codigo=" + cons.StrQuoted(cod)});
    return primer_texto(cons, "nombre");
}

int tipo_doc::doy_codigo(const std::string& nom) {
    abro(cons, {"select codigo from TIPO_DOC_EMP where nombre=" + cons.StrQuoted(nom)});
    return static_cast<int>(primer_entero(cons, "codigo"));
}

std::string tipo_doc::doy_codigo_DGI(int cod) {
    abro(cons, {"select codigo_dgi from TIPO_DOC_EMP where codigo=" + IntToStr(cod)});
    return primer_texto(cons, "codigo_dgi");
}

std::vector<CodigoNombre> tipo_doc::cargo_combo() {
    abro(cons, {"select nombre,codigo from TIPO_DOC_EMP"});
    return filas(cons, "codigo", "nombre");
}

std::vector<CodigoNombre> tipo_doc::cargo_combo_sin_interno() {
    // The second line added to the statement leaves out code 0.
    abro(cons, {"select nombre,codigo from TIPO_DOC_EMP", "where codigo<>0"});
    return filas(cons, "codigo", "nombre");
}

// Rows are sorted by name here; cargo_combo leaves the order to the engine.
std::vector<CodigoNombre> tipo_doc::listoCodigoDescripcion() {
    abro(cons, {"select codigo, nombre from TIPO_DOC_EMP", "order by nombre"});
    return filas(cons, "codigo", "nombre");
}

} // namespace rez
