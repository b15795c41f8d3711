// Whole numbers written as plain decimal digits, without sign, blanks or separators: the fixed
// fields of dates and times, row numbers and repeat counts of the files the program reads.
#pragma once

#include <cstddef>
#include <string_view>

namespace rez {

// The `n` characters at s[pos, pos+n) as a number; false when the text is shorter or they are
// not all digits. `n` is small enough for an int (at most 9).
bool digitos(std::string_view s, std::size_t pos, std::size_t n, int& out);
// The whole text as a number, `tope` (not negative) when it is larger; false when the text is
// empty or holds anything but digits. Any number of digits is read without overflow.
bool entero_acotado(std::string_view s, long long tope, long long& out);

} // namespace rez
