// What every statement the fuzz targets send must be, whatever the input file held: valid
// UTF-8, no control character but tab (line breaks only between the statement's lines, never
// inside a quoted text), no bare word "inf" or "nan" where a number is written, no number that
// reads as infinite, and in an escape-form text (E'...') no escape but a doubled backslash. It knows
// nothing of the program's own text cleaning, so that a fault there cannot hide from it.
#pragma once

#include <string>
#include <string_view>

namespace rez::fuzz {

// Why `sentencia` must not reach the database; empty when it may.
std::string reparo_sentencia(std::string_view sentencia);

} // namespace rez::fuzz
