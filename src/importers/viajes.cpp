#include "importers/viajes.h"

#include "importers/guias_xml.h"

namespace rez {

namespace {
// A city the places catalog does not know leaves the loading place empty.
std::string embarque_viajes(Trabajo& w, const std::string& valor) {
    return w.obj._lugares->doy_iso_por_ciudad(valor);
}

// A repeated guide of a trip adds only its packages and weight.
const FuenteGuiasXml kViajes{"Viajes",
                             999998,
                             &Trabajo::idManifViajes,
                             "Viajes",
                             &embarque_viajes,
                             false,
                             registros_guias_xml<999998>::nueva,
                             registros_guias_xml<999998>::resto};
} // namespace

Lectura proceso_xml_viajes(Trabajo& w, const std::string& dir_in, const std::string& archivo) {
    return proceso_guias_xml(w, dir_in, archivo, kViajes);
}

} // namespace rez
