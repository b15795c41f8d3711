// The reader shared by the two guide-list XML sources (YUMO and trips). Both files carry a
// MANIFIESTO with a GUIAS list of guides, each with consignee, shipper, weight, payment-card and
// goods data; every guide of a batch is filed under one fixed manifest entry. What differs
// between the two sources is gathered in `FuenteGuiasXml`.
#pragma once

#include "importers/trabajo.h"

#include <string>

namespace rez {

// What a guide of the file lays over the guide recorded under its number: the fields it reads
// and its fixed values. Its payments and goods lines, when it has any, replace the recorded ones.
inline constexpr campos_guia kCamposLeidos{campo_guia::numero,
                                           campo_guia::master,
                                           campo_guia::PesoBruto,
                                           campo_guia::embarque,
                                           campo_guia::Pais,
                                           campo_guia::Descripcion,
                                           campo_guia::TipoEnvio,
                                           campo_guia::descarga,
                                           campo_guia::NombreCons,
                                           campo_guia::DireccionConsig,
                                           campo_guia::NumeroCons,
                                           campo_guia::TelefonoCons,
                                           campo_guia::CorreoCons,
                                           campo_guia::fechaNacimientoCons,
                                           campo_guia::NombreRemitente,
                                           campo_guia::DirRemitente,
                                           campo_guia::TelRemitente,
                                           campo_guia::obsequio,
                                           campo_guia::Bultos};
// The shipper's document is fixed empty on a new guide only: these files never carry it, and a
// recorded guide keeps the one another source brought (a guide with an export declaration needs it).
inline constexpr campos_guia kCamposFijos{campo_guia::CodDocCons, campo_guia::Numerado, campo_guia::estado,
                                          campo_guia::NumeroDNA, campo_guia::tipo_registro};
inline constexpr fusion_guia kFusionGuiasXml{kCamposLeidos | kCamposFijos, {}, {}};

// Where a guide of such a file may be recorded when it is saved: on an entry manifest, where the
// batch looked, and under the source's own placeholder manifest, where its earlier saves are.
// The second entry of a package split is looked for only there: on the entry manifest it would
// find the first entry's row.
template <int Placeholder> struct registros_guias_xml {
    static constexpr registro_previo nueva[] = {
        {registro_previo::lugar::manifiesto_entrada, 0, kFusionGuiasXml},
        {registro_previo::lugar::manifiesto, Placeholder, kFusionGuiasXml}};
    static constexpr registro_previo resto[] = {
        {registro_previo::lugar::manifiesto, Placeholder, kFusionGuiasXml}};
};

struct FuenteGuiasXml {
    // Number of the manifest entry every guide of the batch goes under, and the id forced on it.
    const char* numero_manif;
    int id_manif;
    // The working field holding the placeholder manifest id the batch set for this source: given
    // to guides the courier database does not know and to the second entry of a package split.
    int Trabajo::*id_placeholder;
    // "Destino" of a listed guide that stays on the placeholder manifest.
    const char* etiqueta;
    // The guide's `embarque` from the text of EMBARQUE.
    std::string (*embarque)(Trabajo& w, const std::string& valor);
    // Whether a repeated guide number also brings its payments and goods lines, or only adds its
    // packages and weight.
    bool repeticion_suma_detalle;
    registros_previos donde_buscar;       // a guide read as new
    registros_previos donde_buscar_resto; // the second entry of a package split
};

// Reads `dir_in`/`archivo` into the source's manifest entry of `ManifImp`, lists the new guides
// and logs what went wrong with the file; what came of it.
Lectura proceso_guias_xml(Trabajo& w, const std::string& dir_in, const std::string& archivo,
                          const FuenteGuiasXml& fuente);

} // namespace rez
