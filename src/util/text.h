// UTF-8 text helpers. Every rule that counts, cuts or changes characters works on
// code points, never on bytes, so that accented names are not split in half.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace rez {

std::u32string to_u32(std::string_view s);
std::string to_utf8(std::u32string_view s);
std::string to_utf8(char32_t c);
// Appends the UTF-8 bytes of `c` to `out`.
void append_utf8(std::string& out, char32_t c);

// Number of characters (code points) of a UTF-8 text.
std::size_t char_count(std::string_view s);
// The first n characters.
std::string left_chars(std::string_view s, std::size_t n);
// Characters from the 1-based position `from`, at most n of them.
std::string copy_chars(std::string_view s, std::size_t from, std::size_t n);

// Without leading and trailing characters of code 32 or below.
std::string Trim(std::string_view s);
std::string TrimLeft(std::string_view s);
std::string TrimRight(std::string_view s);

// Upper and lower case of ASCII and the Latin letters of Spanish and its neighbours.
std::string UpperCase(std::string_view s);
std::string LowerCase(std::string_view s);
bool SameText(std::string_view a, std::string_view b);

std::string replace_all(std::string_view s, std::string_view from, std::string_view to);
// Removes every occurrence of each character of `chars` (ASCII only).
std::string remove_chars(std::string_view s, std::string_view chars);
// One left-to-right pass that turns every pair of blanks into one blank.
std::string reduce_double_blanks(std::string_view s);
bool contains(std::string_view s, std::string_view what);

std::vector<std::string> split_lines(std::string_view text);
std::string join_lines(const std::vector<std::string>& lines, std::string_view sep = "\n");

// A number that is not finite (infinity, not-a-number) has no SQL literal: whoever writes one
// gets this error instead of a statement that names a column "inf".
class ValorNoFinito : public std::runtime_error {
public:
    ValorNoFinito() : std::runtime_error("valor numerico no finito") {}
};

// Numbers in SQL and in files never depend on the locale.
// Shortest general decimal text with up to 15 significant digits and a point.
std::string FloatToStr(double v);
std::string IntToStr(long long v);
// A decimal number with "." as separator: optional sign, digits, optional fraction and exponent.
// Text after the longest such prefix is ignored; no number at all gives 0. `ok` tells whether the
// whole trimmed text was a number.
double StrToFloatDef(std::string_view s, bool* ok = nullptr);
// Whole number; text that is not one gives `def`.
long long StrToIntDef(std::string_view s, long long def);
bool TryStrToInt(std::string_view s, long long& out);

} // namespace rez
