#pragma once

#include <string>

namespace rez {

// The program's version, four numbers joined by dots, the first `cant` of them.
std::string doy_version(int cant);

} // namespace rez
