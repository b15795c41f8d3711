/*
 * Ties each source kind to the function that reads files of that kind, so callers pick an importer
 * by kind.
 */
#include "app/importadores.h"

#include "importers/eshop.h"
#include "importers/jrx.h"
#include "importers/pre_alerta.h"
#include "importers/viajes.h"
#include "importers/yumo.h"

namespace rez {

// A new map is built on every call; a kind left out has no importer.
std::map<ClaseArchivo, Importador> importadores_del_sistema() {
    return {{ClaseArchivo::JRX, &proceso_xml_jrx},
            {ClaseArchivo::YUMO, &proceso_xml_yumo},
            {ClaseArchivo::VIAJES, &proceso_xml_viajes},
            {ClaseArchivo::PREALERTA, &proceso_excel_pre_alerta},
            {ClaseArchivo::ESHOP, &proceso_excel_eshop}};
}

} // namespace rez
