/*
 * Holds the package kinds. The constructor adds the uc column if it is missing, then copies the
 * whole BULTOS table into Data. The name, code, granel, combo and external-code look-ups walk that
 * copy row by row. The other methods read or change BULTOS directly through cons, so they see the
 * database as it is now, while Data keeps what was read at construction.
 */
#include "catalogs/bultos.h"

#include "catalogs/consulta.h"
#include "util/text.h"

#include <algorithm>

namespace rez {

using namespace catalogo;

// The column is ensured before the copy is taken, so the copy carries the uc that combo reads.
Tbultos::Tbultos(DBConn& db, bool Cod) : cons(db) {
    if (!esta_uc()) crear_uc();
    Data = ImpDataSet.CreateDataSet("BULTOS", cons, "", Cod, 0, "");
}

// True only when the select opens, so a table without uc reads as false.
bool Tbultos::esta_uc() {
    return abre(cons, {"select uc from BULTOS"});
}

void Tbultos::crear_uc() {
    // esta_uc is handed over as the check of whether the column is still missing.
    ejecuto_si_sigue_faltando(cons, {"alter table BULTOS add uc integer"}, [this] { return esta_uc(); });
}

std::string Tbultos::doy_nombre(const std::string& c) {
    return ImpDataSet.doy_nombre(c, *Data);
}

std::string Tbultos::doy_codigo(const std::string& n) {
    return ImpDataSet.doy_codigo_String(n, *Data);
}

bool Tbultos::existe(const std::string& tipoBulto) {
    if (!Data->activa()) return false;
    for (Data->First(); !Data->Eof(); Data->Next())
        if (Data->FieldByName("codigo").AsString() == tipoBulto) return true;
    return false;
}

// Walks every row without stopping, so with repeated codes the last matching row decides; a code
// not found gives false.
bool Tbultos::es_granel(const std::string& tipo_bulto) {
    bool granel = false;
    if (!Data->activa()) return granel;
    for (Data->First(); !Data->Eof(); Data->Next())
        if (Data->FieldByName("codigo").AsString() == tipo_bulto)
            granel = Data->FieldByName("granel").AsInteger() == 1;
    return granel;
}

// A row whose uc is neither 1 nor 0 appears in neither list. For example, with Uc true, rows
// "caja" and "Bolsa" come out as {"Bolsa", "caja"}, because the sort compares upper-case copies
// and letter case does not split the order.
std::vector<std::string> Tbultos::combo(bool Uc, const char* campo) {
    std::vector<std::string> out;
    if (!Data->activa()) return out;
    const long long buscado = Uc ? 1 : 0;
    for (Data->First(); !Data->Eof(); Data->Next())
        if (Data->FieldByName("uc").AsInteger() == buscado)
            out.push_back(Data->FieldByName(campo).AsString());
    std::sort(out.begin(), out.end(),
              [](const std::string& a, const std::string& b) { return UpperCase(a) < UpperCase(b); });
    return out;
}

std::vector<std::string> Tbultos::cargo_combo_nombre(bool Uc) {
    return combo(Uc, "nombre");
}

std::vector<std::string> Tbultos::cargo_combo_codigo(bool Uc) {
    return combo(Uc, "codigo");
}

// As in es_granel, the last row with that name wins; no match gives an empty text.
std::string Tbultos::doy_codigo_ext(const std::string& nom) {
    std::string ext;
    if (!Data->activa()) return ext;
    for (Data->First(); !Data->Eof(); Data->Next())
        if (Data->FieldByName("nombre").AsString() == nom) ext = Data->FieldByName("cod_externo").AsString();
    return ext;
}

std::string Tbultos::doy_nombre_ext(const std::string& cod) {
    // Looks for another kind already using cod as its external code, leaving out the kind whose
    // own code is cod.
    abro(cons, {"select nombre from BULTOS where cod_externo=" + cons.StrQuoted(cod),
                "and codigo<>" + cons.StrQuoted(cod)});
    return primer_texto(cons, "nombre");
}

void Tbultos::grabo_cod_ext(const std::string& cod, const std::string& cod_ext) {
    // Only the database changes; the copy in Data keeps the old external code.
    ejecuto(cons, {"update BULTOS set cod_externo=" + cons.StrQuoted(cod_ext),
                   " where codigo=" + cons.StrQuoted(cod)});
}

// True only with two or more rows of that code; a single row is not a duplicate.
bool Tbultos::EstaDuplicado(const std::string& cod) {
    abro(cons, {"select count(*) as cant from BULTOS", "where codigo = " + cons.StrQuoted(cod)});
    return primer_entero(cons, "cant") > 1;
}

void Tbultos::Elimino(const std::string& cod, const std::string& cod_ext) {
    // Both the code and the external code must match, so among repeated codes only the chosen pair
    // is removed.
    ejecuto(cons, {"delete from BULTOS", "where codigo = " + cons.StrQuoted(cod),
                   "and cod_externo = " + cons.StrQuoted(cod_ext)});
}

// Read fresh from the database; granel is true only for the stored value 1.
std::vector<FilaBulto> Tbultos::CargoLv() {
    abro(cons, {"select * from BULTOS order by codigo, cod_externo"});
    std::vector<FilaBulto> out;
    for (; !cons.Eof(); cons.Next())
        out.push_back({cons.FieldByName("codigo").AsString(), cons.FieldByName("nombre").AsString(),
                       cons.FieldByName("cod_externo").AsString(),
                       cons.FieldByName("granel").AsInteger() == 1});
    return out;
}

std::vector<CodigoNombre> Tbultos::listoCodigoDescripcion() {
    abro(cons, {"select codigo, nombre from BULTOS", "order by nombre"});
    return filas(cons, "codigo", "nombre");
}

} // namespace rez
