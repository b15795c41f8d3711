/*
 * Holds the guides of one manifest as owned entries and finds them by guide number. agrego finds
 * or adds a guide by the part of its number before the first dash, through existe and doy_item.
 * Those two share an incremental index: existe walks each entry once, trims its number, and
 * records the entry's position under that number together with the value it saw. Later look-ups
 * consult the index first and walk only the entries added since. quito, Clear and reviso_numeros
 * drop the index, so the next existe rebuilds it from position 0.
 */
#include "model/ConocCollection.h"

#include "util/funcionesX.h"
#include "util/text.h"

namespace rez {

// Copies field by field into the guide this entry owns. Goods and payments are appended with add,
// so on an entry that already holds some, the old lines stay and the new ones follow them.
void ItemConoc::copiar(const conocImport& c1) {
    conocImport& c = *conoc;
    c.numero = c1.numero;
    c.tipo = c1.tipo;
    c.NombreCons = c1.NombreCons;
    c.CodDocCons = c1.CodDocCons;
    c.NumeroCons = c1.NumeroCons;
    c.DireccionConsig = c1.DireccionConsig;
    c.TelefonoCons = c1.TelefonoCons;
    c.CorreoCons = c1.CorreoCons;
    c.fechaNacimientoCons = c1.fechaNacimientoCons;
    c.validoFecha = c1.validoFecha;
    c.Numerado = c1.Numerado;
    c.estado = c1.estado;
    c.NumeroDNA = c1.NumeroDNA;
    c.Pais = c1.Pais;
    c.embarque = c1.embarque;
    c.descarga = c1.descarga;
    c.master = c1.master;
    c.operacion = c1.operacion;
    c.tipo_registro = c1.tipo_registro;
    c.NombreRemitente = c1.NombreRemitente;
    c.DirRemitente = c1.DirRemitente;
    c.CorreoRemitente = c1.CorreoRemitente;
    c.TelRemitente = c1.TelRemitente;
    c.TipoDocRemitente = c1.TipoDocRemitente;
    c.DocumentoRemitente = c1.DocumentoRemitente;
    c.fechaNacimientoRemitente = c1.fechaNacimientoRemitente;
    c.cantEncomiendas = c1.cantEncomiendas;
    c.MailAgente = c1.MailAgente;
    c.opera = c1.opera;
    c.PesoBruto = c1.PesoBruto;
    c.TipoBulto = c1.TipoBulto;
    c.Bultos = c1.Bultos;
    c.Descripcion = c1.Descripcion;
    c.TipoEnvio = c1.TipoEnvio;
    c.MonedaFOB = c1.MonedaFOB;
    c.ValorFOB = c1.ValorFOB;
    c.MonedaFlete = c1.MonedaFlete;
    c.ValorFlete = c1.ValorFlete;
    c.padre = c1.padre;
    c.sust_peli = c1.sust_peli;
    c.dnamaster = c1.dnamaster;
    c.noexpresa = c1.noexpresa;
    c.obsequio = c1.obsequio;
    c.pagoConfirmado = c1.pagoConfirmado;
    for (const mercaderia& m : c1.mercaderias) {
        mercaderia& n = c.mercaderias.add();
        n.tipoDeMercaderia = m.tipoDeMercaderia;
        n.descripcion = m.descripcion;
        n.moneda = m.moneda;
        n.uc = m.uc;
        n.valor = m.valor;
        n.cantidad = m.cantidad;
        n.tipo_registro = m.tipo_registro;
        n.estado = m.estado;
        n.numerado = m.numerado;
    }
    for (const pago& p : c1.pagos) {
        pago& n = c.pagos.add();
        n.orden = p.orden;
        n.formaDePago = p.formaDePago;
        n.emisor = p.emisor;
        n.tarjeta = p.tarjeta;
        n.tipo_registro = p.tipo_registro;
        n.estado = p.estado;
        n.numerado = p.numerado;
    }
}

// Range-checked: a negative or past-the-end position gives nullptr instead of failing.
ItemConoc* Conocs::getitem(int i) const {
    if (i < 0 || i >= Count()) return nullptr;
    return items_[static_cast<std::size_t>(i)].get();
}

// Every new entry starts marked ok. Its guide is built on this collection's database and guide
// environment, and its number is not indexed until a later existe walks it.
ItemConoc& Conocs::add() {
    auto& item = items_.emplace_back(std::make_unique<ItemConoc>(base, *entorno_));
    item->esta_ok = true;
    return *item;
}

// Resetting vistas_ to 0 makes the next existe walk, trim and index every entry again from the
// start.
void Conocs::olvido_indice() {
    vistas_ = 0;
    numero_visto_.clear();
    por_numero_.clear();
}

bool Conocs::existe(const std::string& nro) {
    // Walked entries are already trimmed and no walked entry before the first indexed match
    // bears `nro`, so that match is where the walk would stop.
    if (auto it = por_numero_.find(nro); it != por_numero_.end()) {
        for (std::size_t pos : it->second) {
            const ItemConoc* item = items_[pos].get();
            // The index is stale when an entry's number no longer equals the value recorded when
            // it was indexed. After olvido_indice the recursive call finds an empty index and
            // walks every entry, so it does not recurse again.
            if (item->conoc->numero != numero_visto_[pos]) {
                // A number changed behind the index: walk everything again.
                olvido_indice();
                return existe(nro);
            }
            if (item->conoc->numero == nro) return true;
        }
    }
    // Resumes where the last walk stopped. An entry that matches is indexed first, and vistas_ is
    // moved past it, so the next call neither skips it nor indexes it twice.
    for (; vistas_ < items_.size(); ++vistas_) {
        ItemConoc* item = items_[vistas_].get();
        // A null entry still takes its slot in numero_visto_, so that positions there stay aligned
        // with items_. It is never put under any number.
        if (!item) {
            numero_visto_.emplace_back();
            continue;
        }
        // This is a reference to the guide's own number, so trimming changes the stored guide
        // itself: a number read as " A1" stays "A1" from then on.
        std::string& numero = item->conoc->numero;
        // Trimming writes back only when there is something to trim.
        if (!numero.empty() && (static_cast<unsigned char>(numero.front()) <= 32 ||
                                static_cast<unsigned char>(numero.back()) <= 32))
            numero = Trim(numero);
        numero_visto_.push_back(numero);
        por_numero_[numero].push_back(vistas_);
        if (numero == nro) {
            ++vistas_;
            return true;
        }
    }
    return false;
}

// Neither trims nor indexes: `numero_conoc` must already be in trimmed form to match entries that
// existe has walked. Entries not yet walked are compared as they stand.
ItemConoc* Conocs::doy_item(const std::string& numero_conoc, int idManif) const {
    auto coincide = [&](const ItemConoc* item) {
        return item && item->conoc->numero == numero_conoc &&
               (idManif == 0 || item->conoc->manifiesto == idManif);
    };
    // Among the walked entries only those indexed under this number can bear it, unless a
    // number changed behind the index: then every entry is walked, as without an index.
    bool al_dia = true;
    if (auto it = por_numero_.find(numero_conoc); it != por_numero_.end()) {
        for (std::size_t pos : it->second) {
            const ItemConoc* item = items_[pos].get();
            if (item->conoc->numero != numero_visto_[pos]) {
                al_dia = false;
                break;
            }
            if (coincide(item)) return items_[pos].get();
        }
    }
    // With a current index, only entries existe has not walked yet can still bear the number;
    // otherwise the scan starts at 0. Indexed entries of this number that belong to another
    // manifest are not scanned again here.
    for (std::size_t i = al_dia ? vistas_ : 0; i < items_.size(); ++i)
        if (coincide(items_[i].get())) return items_[i].get();
    return nullptr;
}

// The guide number is the first dash-separated field, so for example "123-4" is looked up and
// stored as "123".
ItemConoc& Conocs::agrego(const std::string& nro_bl) {
    std::string numero = nro_bl;
    if (contains(numero, "-")) numero = saco_campo(numero, 1, '-', false);
    // existe has just walked and indexed the match, so doy_item with manifest 0 (any manifest)
    // finds it.
    if (existe(numero)) return *doy_item(numero, 0);
    ItemConoc& item = add();
    // The number is set after add, so the entry is still unwalked; the next existe trims and
    // indexes it.
    item.conoc->numero = numero;
    return item;
}

// Erasing shifts every later position, so the whole index is dropped. A position out of range is
// ignored.
void Conocs::quito(int i) {
    if (i < 0 || i >= Count()) return;
    items_.erase(items_.begin() + i);
    olvido_indice();
}

// Produces one self-closing element per entry, in collection order, with the guide's id, manifest,
// number and source file inserted as they stand.
std::vector<std::string> Conocs::paso_xml() const {
    std::vector<std::string> lineas;
    for (const auto& item : items_) {
        const conocImport& c = *item->conoc;
        lineas.push_back("<conocimiento id=\"" + IntToStr(c.id) + "\" manifiesto=\"" +
                         IntToStr(c.manifiesto) + "\" numero=\"" + c.numero + "\" archivo=\"" +
                         item->archivo + "\"/>");
    }
    return lineas;
}

} // namespace rez
