/*
 * Holds the guide list's column layout, read from VISTASCONOC in position order into items_, and
 * turns it into list columns and cell texts. seteo_listview and doy_texto_item both reach items by
 * 1-based position through getvisible. actualizo renumbers the items from the layout screen's
 * check list, and ordeno then reorders items_ by those positions. salvo_listview and salvo_vistas
 * write each item back with one UPDATE through the cons_vista query the constructor opened.
 */
#include "catalogs/cou_vistas.h"

#include "catalogs/consulta.h"
#include "catalogs/monedas.h"
#include "catalogs/tipo_doc.h"
#include "catalogs/tipos_envio.h"
#include "util/text.h"

#include <algorithm>
#include <charconv>

namespace rez {

using namespace catalogo;

namespace {
// Fixed-point text with a point, whatever the process locale.
std::string con_decimales(double v, int decimales) {
    // to_chars writes fixed notation with a point whatever the locale: 1234.5 with 2 decimals
    // gives 1234.50.
    char buf[128];
    auto res =
        std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, std::clamp(decimales, 0, 15));
    // A value whose fixed form does not fit the 128-character buffer reports an error and falls
    // back to FloatToStr.
    if (res.ec != std::errc()) return FloatToStr(v);
    return std::string(buf, res.ptr);
}
} // namespace

cou_vistas::cou_vistas(DBConn& db) : cons_vista(db) {
    abro(cons_vista, {"select * from VISTASCONOC", "order by posicion"});
    for (; !cons_vista.Eof(); cons_vista.Next()) {
        cou_vista v;
        v.id = static_cast<int>(cons_vista.FieldByName("id").AsInteger());
        v.nombre = cons_vista.FieldByName("nombre").AsString();
        v.campo = cons_vista.FieldByName("campo").AsString();
        v.posicion = static_cast<int>(cons_vista.FieldByName("posicion").AsInteger());
        // Only a stored 1 counts as visible; any other number reads as hidden.
        v.visible = cons_vista.FieldByName("visible").AsInteger() == 1;
        // Uppercased so that the later tests against "CHR", "INT" and "FLO" ignore the stored
        // case.
        v.tipo = UpperCase(cons_vista.FieldByName("tipo").AsString());
        v.decimales = static_cast<int>(cons_vista.FieldByName("decimales").AsInteger());
        v.ancho = static_cast<int>(cons_vista.FieldByName("ancho").AsInteger());
        items_.push_back(std::move(v));
    }
}

int cou_vistas::count_visibles() const {
    return static_cast<int>(
        std::count_if(items_.begin(), items_.end(), [](const cou_vista& v) { return v.visible; }));
}

cou_vista* cou_vistas::doy_item_por_posicion(int k) {
    cou_vista* hallado = nullptr;
    // There is no early exit: when two items share a position, the last one in items_ is returned.
    for (cou_vista& v : items_)
        if (v.posicion == k + 1) hallado = &v;
    return hallado;
}

cou_vista* cou_vistas::getvisible(int i) {
    cou_vista* hallado = nullptr;
    for (cou_vista& v : items_)
        if (v.visible && v.posicion == i + 1) hallado = &v;
    return hallado;
}

std::vector<ColumnaVista> cou_vistas::seteo_listview() {
    std::vector<ColumnaVista> columnas;
    // Asks for positions 1 through the number of visible items. A gap in the numbering yields a
    // nullptr that is skipped, so the list then has fewer columns than visible items.
    for (int i = 0; i < count_visibles(); ++i) {
        const cou_vista* v = getvisible(i);
        if (!v) continue;
        // Integer and float columns are right-aligned.
        columnas.push_back({v->nombre, v->ancho, v->tipo == "INT" || v->tipo == "FLO"});
    }
    return columnas;
}

std::string cou_vistas::doy_texto_item(int i, TImpQuery& cons, tipos_envio& tipos, monedas& mon,
                                       tipo_doc& docs) {
    const cou_vista* v = getvisible(i);
    if (!v) return "";
    const TField& campo = cons.FieldByName(v->campo);
    std::string texto;
    if (v->tipo == "CHR") {
        texto = campo.AsString();
    } else if (v->tipo == "INT") {
        const int valor = static_cast<int>(campo.AsInteger());
        // The plain integer text stays unless the field name is one of those below.
        texto = IntToStr(valor);
        // Codes and flags read as integers are shown by their meaning.
        if (v->campo == "TipoEnvio")
            texto = tipos.doy_codigo_dna(valor) + " - " + tipos.doy_nombre(valor);
        else if (v->campo == "monedaflete" || v->campo == "MonedaFOB")
            texto = mon.doy_nombre(valor);
        else if (v->campo == "CodDocCons")
            texto = docs.doy_nombre(valor);
        else if (v->campo == "noexpresa" || v->campo == "obsequio" || v->campo == "pagoConfirmado")
            texto = valor == 1 ? "SI" : "NO";
    } else if (v->tipo == "FLO") {
        // Any other type leaves the text empty.
        texto = con_decimales(campo.AsFloat(), v->decimales);
    }
    return Trim(texto);
}

void cou_vistas::actualizo(const std::vector<ItemVista>& lista) {
    int posicion = 0;
    for (const ItemVista& item : lista) {
        cou_vista* v = getitem_por_id(item.id);
        if (!v) continue;
        v->nombre = item.nombre;
        v->visible = item.visible;
        // Example: a list with A ticked, B unticked and C ticked gives A=1, B=0 and C=2. Ids not
        // found in items_ are skipped and use no number.
        v->posicion = item.visible ? ++posicion : 0;
    }
}

void cou_vistas::ordeno() {
    std::stable_sort(items_.begin(), items_.end(), [](const cou_vista& a, const cou_vista& b) {
        // Hidden items (position 0) sort after every shown one, and stable_sort keeps the hidden
        // ones in their previous relative order.
        const bool a_oculto = a.posicion == 0, b_oculto = b.posicion == 0;
        if (a_oculto != b_oculto) return b_oculto;
        return a.posicion < b.posicion;
    });
}

void cou_vistas::salvo_listview(const std::vector<int>& anchos) {
    for (std::size_t k = 0; k < anchos.size(); ++k)
        if (cou_vista* v = doy_item_por_posicion(static_cast<int>(k))) v->ancho = anchos[k];
    salvo_vistas();
}

void cou_vistas::salvo_vistas() {
    for (const cou_vista& v : items_)
        ejecuto(cons_vista,
                {"Update VISTASCONOC", "Set posicion=" + IntToStr(v.posicion),
                 ", nombre=" + cons_vista.StrQuoted(v.nombre),
                 std::string(", visible=") + (v.visible ? "1" : "0"), ", decimales=" + IntToStr(v.decimales),
                 ", ancho=" + IntToStr(v.ancho), "Where id=" + IntToStr(v.id)});
}

cou_vista* cou_vistas::doy_item_por_nombre(const std::string& nombre) {
    cou_vista* hallado = nullptr;
    for (cou_vista& v : items_)
        if (v.nombre == nombre) hallado = &v;
    return hallado;
}

cou_vista* cou_vistas::getitem_por_id(int id) {
    cou_vista* hallado = nullptr;
    for (cou_vista& v : items_)
        if (v.id == id) hallado = &v;
    return hallado;
}

} // namespace rez
