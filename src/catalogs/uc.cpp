/*
 * Wraps DUA00023, a catalog of codes and names. The table is created if the probe fails, and a
 * dataset is then built over it through ImpDataSet. Name and code look-ups go through that
 * dataset, while doy_solo_nombre queries the table directly.
 */
#include "catalogs/uc.h"

#include "catalogs/consulta.h"
#include "util/text.h"

namespace rez {

using namespace catalogo;

TUc::TUc(DBConn& db, bool Cod) : cons(db) {
    // The table must exist before the dataset is created over it.
    if (!tabla_existe()) crear_tabla_uc();
    Data = ImpDataSet.CreateDataSet("DUA00023", cons, "", Cod, 2, "");
}

bool TUc::tabla_existe() {
    return abre(cons, {"select codigo from DUA00023", "where codigo = 0"});
}

void TUc::crear_tabla_uc() {
    ejecuto_protegido(cons, {"create table DUA00023( ", "codigo int, ", "nombre varchar(200))"});
}

std::string TUc::doy_solo_nombre(int cod) {
    abro(cons, {"select nombre from DUA00023", "where codigo = " + IntToStr(cod)});
    return primer_texto(cons, "nombre");
}

std::string TUc::doy_nombre(int cod) {
    return ImpDataSet.doy_nombre(cod, *Data);
}

int TUc::doy_codigo(const std::string& nom) {
    return ImpDataSet.doy_codigo(nom, *Data);
}

std::vector<CodigoNombre> TUc::cargo_combo() {
    std::vector<CodigoNombre> out;
    // An inactive dataset yields an empty list.
    if (!Data->activa()) return out;
    for (Data->First(); !Data->Eof(); Data->Next())
        out.push_back({Data->FieldByName("codigo").AsString(), Data->FieldByName("nombre").AsString()});
    return out;
}

std::vector<CodigoNombre> TUc::cargo_combo_mas_blanco() {
    // The first entry is a default CodigoNombre, a blank choice placed ahead of the rows.
    std::vector<CodigoNombre> out{CodigoNombre{}};
    for (CodigoNombre& f : cargo_combo())
        out.push_back(std::move(f));
    return out;
}

} // namespace rez
