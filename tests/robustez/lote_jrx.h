// JRX movement files for the tests that save one movement from several programs: the sample
// under a movement number of the test's choosing, or a movement of many guides.
#pragma once

#include <string>

namespace rez::test {

// The JRX sample with its movement numbered `movimiento` (kept without blanks by the importer).
std::string jrx_muestra(const std::string& movimiento);

// Movement `movimiento` with `cuantas` guides like the sample's second one, numbered
// numero_de_lote(prefijo, i).
std::string jrx_de_lote(const std::string& movimiento, const std::string& prefijo, int cuantas);

} // namespace rez::test
