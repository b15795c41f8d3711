// The exchange rate of a currency to US dollars, as the JRX importer needs it for declared
// values in other currencies: from the rates already obtained in this process, else from the
// exchange-rate service named by key "URL" of section "CAMBIO" of the executable's settings.
#pragma once

#include "importers/trabajo.h"

#include <string>

namespace rez {

// US dollars for one unit of `moneda` (compared exactly, letter case significant); 0 when no
// rate can be had: no answer, an answer that is not a rate, or a rate outside the band of
// CAMBIO/MINIMO and CAMBIO/MAXIMO (by default 1e-7 to 1e4). A downloaded rate is appended to
// `w.cambios`, and `w.cam` points to it; a currency that failed is not asked again until
// `w.cambios_fallidos` is emptied (each batch).
double doy_arbitraje(Trabajo& w, const std::string& moneda);

} // namespace rez
