// The pre-alert source: workbooks announcing guides before they arrive, one row per guide with
// the consignee and the payment card, filed under the fixed "PreAlerta" manifest entry.
#pragma once

#include "importers/trabajo.h"

#include <string>

namespace rez {

Lectura proceso_excel_pre_alerta(Trabajo& w, const std::string& dir_in, const std::string& archivo);

} // namespace rez
