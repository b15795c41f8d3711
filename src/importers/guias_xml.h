// The reader shared by the two guide-list XML sources (YUMO and trips). Both files carry a
// MANIFIESTO with a GUIAS list of guides, each with consignee, shipper, weight, payment-card and
// goods data; every guide of a batch is filed under one fixed manifest entry. What differs
// between the two sources is gathered in `FuenteGuiasXml`.
#pragma once

#include "importers/trabajo.h"

#include <string>

namespace rez {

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
};

// Reads `dir_in`/`archivo` into the source's manifest entry of `ManifImp`, lists the new guides
// and logs what went wrong with the file.
void proceso_guias_xml(Trabajo& w, const std::string& dir_in, const std::string& archivo,
                       const FuenteGuiasXml& fuente);

} // namespace rez
