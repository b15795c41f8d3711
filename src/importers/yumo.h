// The YUMO source: manifest XML files of guides bought abroad, filed under the fixed "Yumo"
// manifest entry until the carrier's own manifest arrives.
#pragma once

#include "importers/trabajo.h"

#include <string>

namespace rez {

Lectura proceso_xml_yumo(Trabajo& w, const std::string& dir_in, const std::string& archivo);

} // namespace rez
