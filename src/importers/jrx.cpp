#include "importers/jrx.h"

#include "importers/arbitraje.h"
#include "importers/archivo_tomado.h"
#include "importers/guia_registrada.h"
#include "importers/xml_archivo.h"
#include "util/avance_lectura.h"
#include "util/funcionesX.h"
#include "util/parada.h"
#include "util/text.h"

#include <array>
#include <filesystem>
#include <pugixml.hpp>
#include <system_error>

namespace rez {

namespace {

const char* const kMontevideo = "UY MVD";

// The manifests under which the other sources record their guides until the movement of the
// real manifest arrives, in the order their registrations are looked for.
enum Placeholder { kYumo = 999999, kViajes = 999998, kPreAlerta = 999997, kEshop = 999996 };

std::string lugar(const std::string& pais, const std::string& codigo) {
    return pais + " " + codigo;
}

// Pieces may come as "3/5": only the number before the slash counts.
double piezas(const pugi::xml_node& hawb) {
    return StrToFloatDef(saco_campo(IXmlValorStr(hawb, "NumberOfPieces"), 1, '/', true));
}

double peso(const pugi::xml_node& hawb) {
    const double real = IXmlValorReal(hawb, "ShipmentActualWeight");
    return real != 0 ? real : IXmlValorReal(hawb, "ShipmentWeight");
}

// The fields every guide created from this file starts with.
void preparo_guia(conocImport& c, const manifiesto& m, const std::string& master) {
    c.inicializo();
    c.id = 0;
    c.manifiesto = m.id;
    c.master = master;
    c.Numerado = false;
    c.estado = 9;
    c.NumeroDNA = 0;
    c.tipo_registro = "A";
}

using C = campo_guia;

// What the new-guide steps of a Hawb set, and so lay over a guide recorded ahead of the movement.
constexpr campos_guia kCamposHawb{C::manifiesto,        C::master,          C::Numerado,     C::estado,
                                  C::NumeroDNA,         C::tipo_registro,   C::ValorFOB,     C::numero,
                                  C::embarque,          C::Bultos,          C::PesoBruto,    C::Pais,
                                  C::Descripcion,       C::MonedaFOB,       C::descarga,     C::TipoEnvio,
                                  C::NombreCons,        C::DireccionConsig, C::TelefonoCons, C::CodDocCons,
                                  C::NumeroCons,        C::NombreRemitente, C::DirRemitente, C::TelRemitente,
                                  C::DocumentoRemitente};

// A registration of another source, and what taking it over keeps of it: fields the Hawb does
// not lay over, and lists whose lines it takes as its own new ones.
struct Registro {
    Placeholder placeholder;
    campos_guia toma;
    bool pagos;
    bool mercaderias;
};
// The two guide-list sources carry the consignee in full and the weight.
constexpr campos_guia kConsignatarioYPeso{C::PesoBruto,  C::NombreCons,         C::DireccionConsig,
                                          C::CodDocCons, C::NumeroCons,         C::TelefonoCons,
                                          C::CorreoCons, C::fechaNacimientoCons};
constexpr Registro kRegistros[] = {
    {kYumo, kConsignatarioYPeso, true, true},
    {kViajes, kConsignatarioYPeso, false, false},
    {kPreAlerta,
     {C::NombreCons, C::fechaNacimientoCons, C::NumeroCons, C::TelefonoCons, C::CorreoCons},
     true,
     false},
    {kEshop,
     {C::NombreCons, C::fechaNacimientoCons, C::NumeroCons, C::ValorFOB, C::TelefonoCons, C::CorreoCons,
      C::DireccionConsig, C::Bultos, C::NombreRemitente},
     true,
     false},
};

constexpr fusion_guia fusion_de(const Registro& r) {
    return {kCamposHawb - r.toma, {false, r.pagos}, {false, r.mercaderias}};
}

// A guide of this movement already recorded under it (the movement read again, or a later file
// of it): the Hawb lays over only what no registration keeps, so that a row first taken over
// from another source stays as that take-over left it, and its lists stay as recorded.
constexpr campos_guia campos_de_ningun_registro() {
    campos_guia campos = kCamposHawb;
    for (const Registro& r : kRegistros)
        campos = campos - r.toma;
    return campos;
}
constexpr fusion_guia kFusionRelectura{campos_de_ningun_registro(), {}, {}};

// Where a guide read as new may be recorded when it is saved: the registrations the batch looked
// for, in the same order, then the movement's own earlier saves.
constexpr auto donde_buscar() {
    std::array<registro_previo, std::size(kRegistros) + 1> lugares{};
    for (std::size_t i = 0; i < std::size(kRegistros); ++i)
        lugares[i] = {registro_previo::lugar::manifiesto, kRegistros[i].placeholder,
                      fusion_de(kRegistros[i])};
    lugares.back() = {registro_previo::lugar::el_suyo, 0, kFusionRelectura};
    return lugares;
}
constexpr auto kDondeBuscar = donde_buscar();

// A repeated occurrence adds to a field: its sum is the file's, laid over the recorded row
// even where the take-over kept the recorded value.
void sumo_sobre_registrada(conocImport& c, campo_guia campo) {
    c.sumados = c.sumados | campos_guia{campo};
    if (c.fusion) c.fusion->campos = c.fusion->campos | campos_guia{campo};
}

// The number a Hawb's guide is stored under: with the configured prefix.
std::string numero_guardado(const ObjetosProceso& o, const std::string& numero) {
    if (o._configuracion->agrega_prefijo && !Trim(o._configuracion->prefijo).empty())
        return o._configuracion->prefijo + numero;
    return numero;
}

class LectorJrx {
public:
    LectorJrx(Trabajo& w, const std::string& archivo) : w_(w), archivo_(archivo) {}

    void movimiento(const pugi::xml_node& mov);
    // The master number of a Mawb (its own fields, without its handling units); false when
    // its guides are not read.
    bool maestra(const pugi::xml_node& mawb, std::string& master);
    void guia(const pugi::xml_node& hawb, const std::string& master);
    int contador() const { return contador_; }

private:
    void documento(const pugi::xml_node& hawb, const std::string& master);
    void repetida(const pugi::xml_node& hawb, const std::string& numero);
    void nueva(const pugi::xml_node& hawb, const std::string& numero, const std::string& master);
    void tomo_registro_previo(conocImport& c, const manifiesto& m);

    Trabajo& w_;
    const std::string& archivo_;
    int contador_ = 0;
};

void LectorJrx::movimiento(const pugi::xml_node& mov) {
    w_.muestroDato("Cargando datos del manifiesto");
    const std::string numero = remove_chars(IXmlValorStr(mov, "MovementNumber"), " ");
    TDateTime fecha = IXmlValorDate(mov, "MovementDepartureDate", "yyyy/MM/dd");
    // Movement AA0989 is manifested under the day after its departure.
    if (numero == "AA0989") fecha += 1;

    w_.ItemM = &w_.obj.ManifImp->doy_item(numero, fecha, -1);
    manifiesto& m = *w_.ItemM->manif;
    m.numero_manif = numero;
    m.arribo = fecha;
    m.numerado = true;
    m.operacion = "A";
    m.estado = 9;
    m.tipo_transp = static_cast<int>(StrToIntDef(IXmlValorStr(mov, "ModeOfTransport"), 0));
    if (IXmlValorStr(mov, "MovementDestination") != "MVD") {
        m.tipo_manif = 1;
        m.partida = kMontevideo;
        m.destino =
            lugar(IXmlValorStr(mov, "ConsigneeCountryCode"), IXmlValorStr(mov, "ShipmentDestination"));
    } else {
        m.tipo_manif = 0;
        m.destino = kMontevideo;
        m.partida = lugar(IXmlValorStr(mov, "MovementOriginCountry"), IXmlValorStr(mov, "MovementOrigin"));
    }
}

bool LectorJrx::maestra(const pugi::xml_node& mawb, std::string& master) {
    w_.muestroDato("Cargando las guias");
    master = IXmlValorStr(mawb, "MawbNumber");
    // Guides belong to the movement read before them in the same file; the entry of another
    // file may have been dropped since.
    if (w_.ItemM == nullptr) {
        w_.muestroDato("Guia maestra " + StrQuoted(master) +
                       " sin movimiento previo en el archivo: se omiten sus guias");
        return false;
    }
    return true;
}

void LectorJrx::guia(const pugi::xml_node& hawb, const std::string& master) {
    const std::string numero = IXmlValorStr(hawb, "AirwayBillNumber");
    const std::string producto = IXmlValorStr(hawb, "ProductCode");
    // Entries hold the number as stored: a Hawb met again is found under its prefixed number.
    const std::string guardado = numero_guardado(w_.obj, numero);
    if (!w_.valor_ref_doc(producto).empty())
        documento(hawb, master);
    else if (w_.ItemM->conocs->existe(guardado))
        repetida(hawb, guardado);
    else
        nueva(hawb, numero, master);
}

// Document shipments travel together: one guide per master waybill holds them all.
void LectorJrx::documento(const pugi::xml_node& hawb, const std::string& master) {
    Conocs& conocs = *w_.ItemM->conocs;
    const manifiesto& m = *w_.ItemM->manif;
    const std::string numero = "JRXD" + master;
    if (!conocs.existe(numero)) {
        ItemConoc& item = conocs.add();
        item.leido_de(archivo_, w_.ficha);
        conocImport& c = *item.conoc;
        preparo_guia(c, m, master);
        c.numero = numero;
        c.TipoEnvio = 1;
        c.NombreCons = "JRX URUGUAY";
        c.DireccionConsig = "AV COSTANERA 5150 BIS";
        c.Descripcion = "DOCUMENTOS";
        c.TipoBulto = "SAK";
        c.donde_buscar = kDondeBuscar;
        // Its pieces and weight are always the sums of the batch's documents.
        c.sumados = {campo_guia::Bultos, campo_guia::PesoBruto};
        ++contador_;
    }
    w_.ItemC = conocs.doy_item(numero, m.id);
    if (w_.ItemC == nullptr) w_.ItemC = conocs.doy_item(numero, 0);
    w_.ItemC->leido_de(archivo_, w_.ficha);
    conocImport& c = *w_.ItemC->conoc;
    c.Bultos += piezas(hawb);
    c.PesoBruto += peso(hawb);
}

// The same house waybill in another handling unit: its pieces add up, while its actual weight
// is the whole shipment's and is already counted.
void LectorJrx::repetida(const pugi::xml_node& hawb, const std::string& numero) {
    w_.ItemC = w_.ItemM->conocs->doy_item(numero, 0);
    w_.ItemC->leido_de(archivo_, w_.ficha);
    conocImport& c = *w_.ItemC->conoc;
    c.Bultos += piezas(hawb);
    sumo_sobre_registrada(c, campo_guia::Bultos);
    if (IXmlValorReal(hawb, "ShipmentActualWeight") == 0) {
        c.PesoBruto += IXmlValorReal(hawb, "ShipmentWeight");
        sumo_sobre_registrada(c, campo_guia::PesoBruto);
    }
}

void LectorJrx::nueva(const pugi::xml_node& hawb, const std::string& numero, const std::string& master) {
    ObjetosProceso& o = w_.obj;
    manifiesto& m = *w_.ItemM->manif;
    ItemConoc& item = w_.ItemM->conocs->add();
    item.leido_de(archivo_, w_.ficha);
    w_.ItemC = &item;
    conocImport& c = *item.conoc;
    preparo_guia(c, m, master);

    c.ValorFOB = IXmlValorReal(hawb, "ShipmentDeclaredValue");
    c.numero = numero_guardado(o, numero);
    c.donde_buscar = kDondeBuscar;

    w_.muestroDato(c.numero);
    w_.pantalla.agrego_fila(c.numero, "");
    ++contador_;

    const std::string pais_origen = IXmlValorStr(hawb, "ShipmentOriginCountry");
    const std::string pais_consignatario = IXmlValorStr(hawb, "ConsigneeCountryCode");
    c.embarque = lugar(pais_origen, IXmlValorStr(hawb, "ShipmentOrigin"));
    c.Bultos = piezas(hawb);
    c.PesoBruto = peso(hawb);
    c.Pais = o._lugares->doy_cod_pais(m.tipo_manif != 0 ? pais_consignatario : pais_origen);
    c.Descripcion = IXmlValorStr(hawb, "GoodsDescription");

    std::string moneda = IXmlValorStr(hawb, "DeclaredValueCurrencyCode");
    if (moneda != "USD" && !moneda.empty()) {
        // Declared values are kept in dollars. Without a rate there is no value: the guide is
        // read, but it is not saved until a rate can be had.
        const double cambio = doy_arbitraje(w_, moneda);
        if (cambio > 0)
            c.ValorFOB = c.ValorFOB * cambio;
        else
            item.sin_cambio = moneda;
        moneda = "USD";
    }
    c.MonedaFOB = o._monedas->doy_codigo_segun_externo(moneda);

    if (m.tipo_manif == 1) {
        c.descarga = lugar(pais_consignatario, IXmlValorStr(hawb, "ShipmentDestination"));
        m.destino = c.descarga;
        c.TipoEnvio = 12;
    } else {
        c.descarga = kMontevideo;
        c.embarque = m.partida;
        c.TipoEnvio = o._tipo_envio->tipo_envio(c.ValorFOB, m.tipo_manif, 0, m.arribo);
    }

    c.NombreCons = reduce_double_blanks(IXmlValorStr(hawb, "ConsigneeName"));
    c.DireccionConsig = IXmlValorStr(hawb, "ConsigneeStreetName");
    c.TelefonoCons = IXmlValorStr(hawb, "ConsigneePhoneNumber");
    c.CodDocCons = 0;
    c.NumeroCons.clear();
    if (c.DireccionConsig.empty()) c.DireccionConsig = "MVD";
    c.NombreRemitente = IXmlValorStr(hawb, "ShipperName");
    c.DirRemitente = IXmlValorStr(hawb, "ShipperStreetName");
    c.TelRemitente = IXmlValorStr(hawb, "ShipperPhoneNumber");
    c.DocumentoRemitente = IXmlValorStr(hawb, "ShipperIdentifier");

    tomo_registro_previo(c, m);
}

// A guide another source recorded ahead of its movement is taken over with its key, so that
// the save moves that row to the real manifest instead of adding a second one. The save lays
// the Hawb's fields over the row as it stands then; what the registration keeps comes from it.
void LectorJrx::tomo_registro_previo(conocImport& c, const manifiesto& m) {
    conocimiento& previo = *w_.obj._conoc;
    for (const Registro& r : kRegistros) {
        const int cod = previo.doy_id_conoc_por_manif(r.placeholder, c.numero, 0);
        if (cod <= 0) continue;
        // A row deleted meanwhile leaves the look-up object holding another guide.
        const Registrada leida = cargo_registrada(previo, cod);
        if (leida == Registrada::no) continue;
        c.id = previo.id;
        c.manifiesto = m.id;
        c.fusion = fusion_de(r);
        if (leida == Registrada::leida) completo_con_registrada(c, previo, *c.fusion);
        return;
    }
}

} // namespace

Lectura proceso_xml_jrx(Trabajo& w, const std::string& dir_in, const std::string& archivo) {
    atiendo_parada();
    // A "Mawb" belongs to a "Movement" of its own file, never to the entry an earlier file left.
    w.ItemM = nullptr;
    std::string texto;
    if (Lectura l = texto_fuente_xml(w, dir_in, archivo, texto); l.fin != Lectura::Fin::leido) return l;
    // Read one piece at a time (a movement, a master's own fields, one Hawb), never as one tree:
    // a movement file of many guides would be held several times over by its tree.
    BosquejoXml bosquejo;
    std::string donde;
    if (!bosquejo_xml(texto, "HandlingUnit", "Hawb", bosquejo, &donde)) return xml_mal_formado(w, donde);
    struct FinDePiezas {
        ~FinDePiezas() { fin_de_piezas(); }
    } fin;
    LectorJrx lector(w, archivo);
    pugi::xml_document pieza;
    for (const BosquejoXml::Hijo& hijo : bosquejo.hijos) {
        avance_en_pieza(hijo.tramo.desde, texto.size());
        if (hijo.nombre == "Movement") {
            parseo_pieza(texto, hijo.tramo, {}, pieza);
            lector.movimiento(pieza.document_element());
        }
        if (hijo.nombre != "Mawb") continue;
        std::vector<TramoXml> unidades;
        for (const BosquejoXml::Grupo& g : hijo.grupos)
            unidades.push_back(g.tramo);
        parseo_pieza(texto, hijo.tramo, unidades, pieza);
        std::string master;
        if (!lector.maestra(pieza.document_element(), master)) continue;
        for (const BosquejoXml::Grupo& unidad : hijo.grupos) {
            avance_en_pieza(unidad.tramo.desde, texto.size());
            for (const TramoXml& hawb : unidad.partes) {
                parseo_pieza(texto, hawb, {}, pieza);
                lector.guia(pieza.document_element(), master);
            }
        }
    }
    w.muestroDato("Se procesaron " + IntToStr(lector.contador()));
    return {};
}

} // namespace rez
