/*
 * Reads the customs document types of DOCDNA by code or by name, lists them by name, and inserts
 * one fixed entry. Every method runs its statement through the shared cons query.
 */
#include "catalogs/tipo_doc_dna.h"

#include "catalogs/consulta.h"
#include "util/text.h"

namespace rez {

using namespace catalogo;

tipo_doc_dna::tipo_doc_dna(DBConn& db) : cons(db) {}

std::string tipo_doc_dna::doy_nombre(int cod) {
    abro(cons, {"select * from DOCDNA where codigo=" + IntToStr(cod)});
    return primer_texto(cons, "nombre");
}

int tipo_doc_dna::doy_codigo(const std::string& nom) {
    abro(cons, {"select * from DOCDNA where nombre=" + cons.StrQuoted(nom)});
    return static_cast<int>(primer_entero(cons, "codigo"));
}

std::vector<CodigoNombre> tipo_doc_dna::cargo_combo() {
    abro(cons, {"select * from DOCDNA", "order by nombre"});
    return filas(cons, "codigo", "nombre");
}

void tipo_doc_dna::agrego_doc_dsmra() {
    // With no column list, the two values fill the table's columns in their declared order.
    ejecuto(cons, {"insert into DOCDNA values (34," + cons.StrQuoted("DSMRA") + ")"});
}

} // namespace rez
