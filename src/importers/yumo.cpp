/*
 * Connects the Yumo source to the shared guide-XML reader. Each file goes to proceso_guias_xml
 * together with the fixed description kYumo, and that description's embarkation hook rewrites one
 * city name.
 */
#include "importers/yumo.h"

#include "importers/guias_xml.h"

namespace rez {

namespace {
// The one loading place this source writes as a city name.
std::string embarque_yumo(Trabajo&, const std::string& valor) {
    // This is an exact, case-sensitive match: "Miami" or " MIAMI" passes through unchanged, as
    // does every other value.
    return valor == "MIAMI" ? "US MIA" : valor;
}

const FuenteGuiasXml kYumo{"Yumo",
                           999999,
                           &Trabajo::idManifYumo,
                           "Yumo",
                           &embarque_yumo,
                           true,
                           registros_guias_xml<999999>::nueva,
                           registros_guias_xml<999999>::resto};
} // namespace

Lectura proceso_xml_yumo(Trabajo& w, const std::string& dir_in, const std::string& archivo) {
    return proceso_guias_xml(w, dir_in, archivo, kYumo);
}

} // namespace rez
