/*
 * Looks up countries in PAISES. Name and code come from the copy Data made in the constructor;
 * every other value comes from one statement on cons, which reads the first row returned.
 */
#include "catalogs/paises.h"

#include "catalogs/consulta.h"
#include "util/text.h"

namespace rez {

using namespace catalogo;

paises::paises(DBConn& db) : cons(db) {
    Data = ImpDataSet.CreateDataSet("PAISES", cons);
}

std::string paises::doy_nombre(int codigo) {
    return ImpDataSet.doy_nombre(codigo, *Data);
}

int paises::doy_codigo(const std::string& n) {
    return ImpDataSet.doy_codigo(n, *Data);
}

std::string paises::doy_nombre_latu(int codigo) {
    abro(cons, {"select nombre from PAISES where codigo_latu=" + IntToStr(codigo)});
    return primer_texto(cons, "nombre");
}

std::string paises::doy_codigo_pais_DGI(int codigo) {
    abro(cons, {"select codigo_pais from PAISES where codigo=" + IntToStr(codigo)});
    return primer_texto(cons, "codigo_pais");
}

int paises::doy_codigo_latu(const std::string& n) {
    abro(cons, {"select codigo_latu from PAISES where nombre=" + cons.StrQuoted(n)});
    return static_cast<int>(primer_entero(cons, "codigo_latu"));
}

int paises::doy_cod_latu_por_cod(int cod) {
    abro(cons, {"select codigo_latu from PAISES where codigo=" + IntToStr(cod)});
    return static_cast<int>(primer_entero(cons, "codigo_latu"));
}

bool paises::es_oriente(int cod) {
    abro(cons, {"select region from PAISES where codigo=" + IntToStr(cod)});
    // Only region 2 counts as eastern; any other value returns false.
    return primer_entero(cons, "region") == 2;
}

std::string paises::doy_codigo_pais(int pais) {
    // When selecting the pais column throws a DBError, the same country's codigo_pais is read
    // instead, so a text code comes back either way.
    try {
        abro(cons, {"select pais from PAISES where codigo=" + IntToStr(pais)});
    } catch (const DBError&) {
        abro(cons, {"select codigo_pais from PAISES where codigo=" + IntToStr(pais)});
    }
    // Reads the first column by position because its name depends on which statement ran; the
    // result is empty when the country has no row.
    return cons.Eof() ? "" : cons.Fields()[0].AsString();
}

int paises::doy_codigo_por_pais(const std::string& pais) {
    abro(cons, {"select codigo from PAISES where pais=" + cons.StrQuoted(pais)});
    return static_cast<int>(primer_entero(cons, "codigo"));
}

int paises::doy_codigo_por_prefijo(const std::string& prefijo) {
    abro(cons, {"select codigo from PAISES where prefijo=" + cons.StrQuoted(prefijo)});
    return static_cast<int>(primer_entero(cons, "codigo"));
}

std::string paises::doy_prefijo(int codigo) {
    abro(cons, {"select prefijo from PAISES where codigo=" + IntToStr(codigo)});
    return primer_texto(cons, "prefijo");
}

} // namespace rez
