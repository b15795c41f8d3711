#include "importers/guias_xml.h"

#include "importers/archivo_tomado.h"
#include "importers/guia_registrada.h"
#include "importers/xml_archivo.h"
#include "util/avance_lectura.h"
#include "util/funcionesX.h"
#include "util/parada.h"
#include "util/text.h"

#include <filesystem>
#include <pugixml.hpp>

namespace rez {

namespace {

// Only element children count: text, CDATA or processing instructions between them are not
// guides, payments or goods lines.
template <class F> void por_cada_elemento(const pugi::xml_node& padre, F hacer) {
    for (pugi::xml_node n : padre.children())
        if (n.type() == pugi::node_element) hacer(n);
}

std::string numero_guia(const configuracion& conf, const pugi::xml_node& guia) {
    const std::string prefijo = conf.agrega_prefijo ? conf.prefijo : "";
    return Trim(prefijo + IXmlValorStr(guia, "CONOCIMIENTO_MASTER"));
}

// The weight may come with a decimal comma.
double peso_bruto(const pugi::xml_node& guia) {
    return StrToFloatDef(replace_all(IXmlValorStr(guia, "PESO_BRUTO"), ",", "."));
}

void leo_pagos_xml(conocImport& c, const pugi::xml_node& guia) {
    por_cada_elemento(guia.child("Pagos"), [&](const pugi::xml_node& p) {
        const std::string emisor_xml = IXmlValorStr(p, "EmisorTarjeta");
        if (emisor_xml.empty()) return;
        const std::string forma = left_chars(IXmlValorStr(p, "TipoTarjeta"), 1);
        std::string emisor = left_chars(emisor_xml, 4);
        // The card catalog knows this issuer's cards under the brand they carry.
        if (emisor == "OCA") emisor = "MAST";
        const std::string tarjeta = left_chars(IXmlValorStr(p, "UltimosDigitosTarjeta"), 4);
        if (c.pagos.existe(forma, emisor, tarjeta)) return;
        pago& n = c.pagos.add();
        n.formaDePago = forma;
        n.emisor = emisor;
        n.tarjeta = tarjeta;
        n.tipo_registro = "A";
        n.estado = 9;
    });
}

void leo_mercaderias_xml(conocImport& c, const pugi::xml_node& guia) {
    por_cada_elemento(guia.child("Mercaderias"), [&](const pugi::xml_node& m) {
        const std::string tipo = IXmlValorStr(m, "TipoMercaderia");
        if (tipo.empty()) return;
        mercaderia& n = c.mercaderias.add();
        n.tipoDeMercaderia = left_chars(PongoCantidadCeros(tipo, 4, true), 4);
        n.descripcion = left_chars(IXmlValorStr(m, "DescripcionMercaderia"), 100);
        n.tipo_registro = "A";
        n.estado = 9;
    });
}

void leo_guia(Trabajo& w, ItemManif& item, const std::string& archivo, const pugi::xml_node& g,
              const FuenteGuiasXml& fuente) {
    ObjetosProceso& o = w.obj;
    Conocs& conocs = *item.conocs;
    const std::string numero = numero_guia(*o._configuracion, g);

    if (conocs.existe(numero)) {
        conocs.doy_item(numero, 0)->leido_de(archivo, w.ficha);
        conocImport& c = *conocs.doy_item(numero, 0)->conoc;
        c.Bultos += IXmlValorReal(g, "BULTOS");
        c.PesoBruto += peso_bruto(g);
        if (fuente.repeticion_suma_detalle) {
            leo_pagos_xml(c, g);
            leo_mercaderias_xml(c, g);
        }
        return;
    }

    const int placeholder = w.*fuente.id_placeholder;
    ItemConoc& nueva = conocs.add();
    nueva.leido_de(archivo, w.ficha);
    conocImport& c = *nueva.conoc;
    c.inicializo();
    c.id = 0;
    c.manifiesto = item.manif->id;
    c.numero = numero;

    // A guide the courier database already holds on an entry manifest keeps that manifest and
    // its row, so that the save updates the row instead of adding a second guide of that number.
    conocimiento& conoc = *o._conoc;
    const int id = conoc.doy_id_conoc(0, numero, 0);
    conoc.inicializo();
    const Registrada leida = cargo_registrada(conoc, id);
    const bool registrada = leida != Registrada::no;
    if (leida == Registrada::leida) {
        c.manifiesto = conoc.manifiesto;
        c.id = conoc.id;
    } else if (registrada) {
        c.manifiesto = placeholder;
        c.id = id;
    } else {
        c.manifiesto = placeholder;
        c.donde_buscar = fuente.donde_buscar;
    }

    c.master = IXmlValorStr(g, "CONOCIMIENTO_MASTER");
    c.PesoBruto = peso_bruto(g);
    c.embarque = fuente.embarque(w, IXmlValorStr(g, "EMBARQUE"));
    c.Pais = o._lugares->doy_cod_pais(IXmlValorStr(g, "PAIS_PROCEDENCIA"));
    c.Descripcion = IXmlValorStr(g, "DESCRIPCION");
    c.TipoEnvio = o._tipo_envio->doyCodigoPorLetraFecha(IXmlValorStr(g, "TIPO_ENVIO"), item.manif->arribo);
    c.descarga = item.manif->tipo_manif == 1 ? IXmlValorStr(g, "DESCARGA") : "UY MVD";
    c.NombreCons = reduce_double_blanks(IXmlValorStr(g, "CONSIGNATARIO"));
    c.DireccionConsig = IXmlValorStr(g, "DIRECCION_CONSIGNATARIO");
    c.NumeroCons = remove_chars(IXmlValorStr(g, "NRO_DOC_CONSIGNATARIO_REMITENTE"), "-.");
    c.TelefonoCons = IXmlValorStr(g, "TELEFONO_CONSIGNATARIO");
    c.CorreoCons = IXmlValorStr(g, "MAIL_COMPRADOR");
    c.fechaNacimientoCons = FormatDateTime("yyyyMMdd", IXmlValorDate(g, "FECHA_NAC", "yyyy-MM-dd"));
    c.NombreRemitente = IXmlValorStr(g, "REMITENTE");
    c.DirRemitente = IXmlValorStr(g, "DIRECCION_REMITENTE");
    c.TelRemitente = IXmlValorStr(g, "TELEFONO_REMITENTE");
    c.obsequio = IXmlValorStr(g, "COMPRA_U_OBSEQUIO") == "O";

    c.CodDocCons = 2;
    c.Numerado = false;
    c.estado = 9;
    c.NumeroDNA = 0;
    c.tipo_registro = "A";
    c.DocumentoRemitente.clear();
    c.ValorFOB = conoc.ValorFOB;
    c.MonedaFOB = conoc.MonedaFOB;
    c.ValorFlete = conoc.ValorFlete;
    c.MonedaFlete = conoc.MonedaFlete;
    leo_pagos_xml(c, g);
    leo_mercaderias_xml(c, g);

    // Packages beyond those already recorded travel as a second guide of the same number on the
    // placeholder manifest, until their own manifest arrives.
    const double bultos = IXmlValorReal(g, "BULTOS");
    // A file resumed after its save took the recorded guide over splits against the pieces it
    // found then, not those its own save left.
    const auto antes = w.bultos_antes_de_retomar.find(c.numero_guardado());
    const double registrados =
        registrada && antes != w.bultos_antes_de_retomar.end() ? antes->second : conoc.Bultos;
    if (bultos > registrados && registrados > 0) {
        ItemConoc& resto = conocs.add();
        resto.copiar(c);
        resto.es_resto = true;
        resto.leido_de(archivo, w.ficha);
        resto.conoc->Bultos = bultos - registrados;
        resto.conoc->manifiesto = placeholder;
        resto.conoc->donde_buscar = fuente.donde_buscar_resto;
        resto.destino = fuente.etiqueta;
        w.pantalla.agrego_fila(numero, resto.destino);
        c.Bultos = registrados;
    } else {
        c.Bultos = bultos;
    }
    // After the split, whose second entry is a new guide and takes nothing more from the recorded one.
    if (registrada) {
        c.fusion = kFusionGuiasXml;
        if (leida == Registrada::leida) completo_con_registrada(c, conoc, kFusionGuiasXml);
    }

    nueva.destino = c.manifiesto == placeholder ? std::string(fuente.etiqueta)
                                                : o._manifiesto->doyNumeroSegunId(c.manifiesto);
    w.pantalla.agrego_fila(c.numero, nueva.destino);
}

} // namespace

Lectura proceso_guias_xml(Trabajo& w, const std::string& dir_in, const std::string& archivo,
                          const FuenteGuiasXml& fuente) {
    atiendo_parada();
    pugi::xml_document doc;
    const Lectura leida = documento_xml(w, dir_in, archivo, doc);
    if (leida.fin != Lectura::Fin::leido) return leida;
    const pugi::xml_node manifiesto_xml = doc.document_element().child("MANIFIESTO");
    if (!manifiesto_xml) {
        w.muestroDato("El archivo no tiene el elemento MANIFIESTO");
        return {};
    }

    // One entry for every file of the batch: the same number, no date and any direction.
    ItemManif& item = w.obj.ManifImp->doy_item(fuente.numero_manif, 0, -1);
    item.manif->id = fuente.id_manif;

    por_cada_elemento(manifiesto_xml.child("GUIAS"), [&](const pugi::xml_node& g) {
        avance_en(g);
        leo_guia(w, item, archivo, g, fuente);
    });
    return {};
}

} // namespace rez
