// The eShop source: workbooks of an online shop's orders, one row per guide with the
// consignee, the declared value in US dollars, the packages, the card and the shipper, filed
// under the fixed "eShop" manifest entry.
#pragma once

#include "importers/trabajo.h"

#include <string>

namespace rez {

Lectura proceso_excel_eshop(Trabajo& w, const std::string& dir_in, const std::string& archivo);

} // namespace rez
