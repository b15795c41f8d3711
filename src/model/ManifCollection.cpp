/*
 * Keeps the manifests read during a batch, each owning its guide collection, and turns them into
 * the rows of the two import lists and a text dump. doy_item finds a manifest by number, arrival
 * and type, or creates one. A created manifest gets its carrier from the optional carrier
 * catalogue and its id from the optional shared manifest object. Its route comes from the
 * ManifiestosDeclarados table, read through the single query object `cons`.
 */
#include "model/ManifCollection.h"

#include "catalogs/transportista.h"
#include "model/cou_conocimiento.h"
#include "model/sql_lineas.h"

namespace rez {

namespace {
// The import list leaves the day empty for a manifest without a date.
std::string dia_o_vacio(TDateTime d) {
    // A non-positive date, such as an unset 0, becomes an empty cell instead of a formatted day.
    return d > 0 ? FormatDateTime("dd/mm/yyyy", d) : "";
}
} // namespace

Manifs::Manifs(DBConn& db, const entorno_guia& entorno, transportista* transp, manifiesto* compartido)
    : base(db), entorno_(&entorno), transp_(transp), compartido_(compartido), cons(db) {}

ItemManif* Manifs::getitem(int i) const {
    if (i < 0 || i >= Count()) return nullptr;
    return items_[static_cast<std::size_t>(i)].get();
}

// Linear search: the first entry whose manifest has this id, or nullptr when none has it.
ItemManif* Manifs::getitem_porId(int id) const {
    for (const auto& item : items_)
        if (item->manif->id == id) return item.get();
    return nullptr;
}

ItemManif& Manifs::add() {
    return *items_.emplace_back(std::make_unique<ItemManif>(base, *entorno_));
}

// Scans every entry and keeps the last match, so among duplicates the most recently added entry is
// returned.
ItemManif& Manifs::doy_item(const std::string& numero, TDateTime f, int tipo_manif) {
    ItemManif* encontrado = nullptr;
    for (const auto& item : items_) {
        const manifiesto& m = *item->manif;
        // Arrival is compared as an exact date-time, so the same number on the same day at another
        // hour makes a separate entry.
        if (m.numero_manif == numero && m.arribo == f && (tipo_manif == -1 || tipo_manif == m.tipo_manif))
            encontrado = item.get();
    }
    if (encontrado) return *encontrado;

    ItemManif& item = add();
    manifiesto& m = *item.manif;
    m.numero_manif = numero;
    m.arribo = f;
    m.tipo_transp = 4;
    m.recinto = "2081";
    if (transp_) {
        // The carrier's name is found from the first two characters of the manifest number, and
        // that name is then turned into its code. RUCTransp holds the name in between.
        m.RUCTransp = transp_->doy_nombre_por_prefijo(left_chars(numero, 2));
        m.RUCTransp = transp_->doy_codigo(m.RUCTransp);
    }
    m.partida.clear();
    m.destino.clear();
    // -1 means any type when searching, but a manifest created from such a search gets type 0.
    m.tipo_manif = tipo_manif == -1 ? 0 : tipo_manif;
    m.observacion.clear();
    m.estado = 2;
    // Without the shared object the id stays 0.
    m.id = compartido_ ? compartido_->doy_codigo_manifiesto(numero, f) : 0;
    // The route fields stay empty unless a pre-declared manifest of exactly this number exists.
    // Its date is not compared, and only the first row found is read.
    nueva_sentencia(cons);
    cons.SQL().Add("Select * from ManifiestosDeclarados");
    cons.SQL().Add(" Where Numero = " + cons.StrQuoted(numero));
    cons.Open();
    if (!cons.Eof()) {
        m.partida = cons.FieldByName("partida").AsString();
        m.destino = cons.FieldByName("destino").AsString();
    }
    cons.Close();
    return item;
}

// Builds one row per guide, manifests in order and guides in order under each.
std::vector<fila_importacion> Manifs::cargo_lista_importacion(conocimiento& conoc) {
    std::vector<fila_importacion> filas;
    for (const auto& item : items_) {
        for (int i = 0; i < item->conocs->Count(); ++i) {
            ItemConoc* c = item->conocs->getitem(i);
            if (!c) continue;
            conocImport& guia = *c->conoc;
            fila_importacion f;
            f.numero = guia.numero;
            f.imagen = guia.errores_conoc(false);
            // Also writes each guide's id, looked up by number and manifest through `conoc`. The
            // rows therefore reflect the database at the time of the call, and the guides keep the
            // ids they were given.
            guia.id = conoc.existe_conocimiento(guia.numero, guia.manifiesto, 0);
            // errores_conoc returns the lowest severity found, or 0 when there is none. A row is
            // ticked unless some severity-1 error was found; a guide with only severity-2 findings
            // stays ticked.
            f.marcada = f.imagen != 1;
            f.numero_manif = item->manif->numero_manif;
            f.arribo = dia_o_vacio(item->manif->arribo);
            f.archivo = c->archivo;
            filas.push_back(f);
        }
    }
    return filas;
}

// Unlike the import list, here a manifest without a date still has its arrival formatted.
std::vector<fila_manifiesto> Manifs::cargo_lista() const {
    std::vector<fila_manifiesto> filas;
    for (const auto& item : items_)
        filas.push_back({item->manif->numero_manif, FormatDateTime("dd/mm/yyyy", item->manif->arribo),
                         item->manif->master});
    return filas;
}

// Each manifest opens an element, and its guides' lines follow inside it, indented by two spaces.
std::vector<std::string> Manifs::paso_xml() const {
    std::vector<std::string> lineas;
    for (const auto& item : items_) {
        lineas.push_back("<manifiesto id=\"" + IntToStr(item->manif->id) + "\" numero=\"" +
                         item->manif->numero_manif + "\">");
        for (const std::string& l : item->conocs->paso_xml())
            lineas.push_back("  " + l);
        lineas.push_back("</manifiesto>");
    }
    return lineas;
}

} // namespace rez
