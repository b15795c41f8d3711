// The trips source ("Viajes"): XML files of the same layout as the YUMO ones, filed under the
// fixed "Viajes" manifest entry; loading places come as city names.
#pragma once

#include "importers/trabajo.h"

#include <string>

namespace rez {

Lectura proceso_xml_viajes(Trabajo& w, const std::string& dir_in, const std::string& archivo);

} // namespace rez
