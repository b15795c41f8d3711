// UTF-8 text helpers. Every rule that counts, cuts or changes characters works on
// code points, never on bytes, so that accented names are not split in half.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace rez {

// What stands for a character that could not be decoded.
constexpr char32_t kReemplazo = 0xFFFD;

// Strict UTF-8: an overlong form, a surrogate, a code point above U+10FFFF or a sequence cut
// short is invalid, and each maximal invalid piece becomes one U+FFFD.
std::u32string to_u32(std::string_view s);
std::string to_utf8(std::u32string_view s);
std::string to_utf8(char32_t c);
// Appends the UTF-8 bytes of `c` to `out`; a surrogate or a value above U+10FFFF, which have
// no UTF-8 form, is written as U+FFFD.
void append_utf8(std::string& out, char32_t c);

// Bytes turned into valid UTF-8 text, invalid pieces replaced by U+FFFD as above.
std::string desde_utf8(std::string_view bytes);
// UTF-16 bytes in either byte order: a surrogate without its partner, or an odd last byte,
// becomes U+FFFD; the code units around it are read as they are.
std::string desde_utf16(std::string_view bytes, bool big_endian);
// Windows-1252 bytes. The five bytes that code page leaves undefined keep their own code point
// (U+0081, U+008D, U+008F, U+0090, U+009D), as the system's own decoder does.
std::string desde_1252(std::string_view bytes);

// A workbook cell's text as the system takes it: valid UTF-8, each CR, LF or CRLF made one
// blank, and every other control character below 32 but tab removed.
std::string limpio_texto_celda(std::string_view s);
// A text as it may reach a log line or a terminal: as limpio_texto_celda, and DEL and the
// controls U+0080 to U+009F removed too.
std::string limpio_linea_log(std::string_view s);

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
    // Where it was met: "valor numerico no finito en " followed by `donde`.
    explicit ValorNoFinito(const std::string& donde)
        : std::runtime_error("valor numerico no finito en " + donde) {}
};

// Numbers in SQL and in files never depend on the locale.
// Shortest general decimal text with up to 15 significant digits and a point; a value whose
// 15-digit text would read back as infinite (the largest doubles) gets its shortest exact text
// instead. Infinity and not-a-number raise ValorNoFinito.
std::string FloatToStr(double v);
std::string IntToStr(long long v);
// A decimal number with "." as separator: optional sign, digits, optional fraction and exponent.
// Text after the longest such prefix is ignored; no number at all gives 0. A number a double
// cannot hold (too large, or too small to tell from 0) counts as no number. `ok` tells whether
// the whole trimmed text was a number.
double StrToFloatDef(std::string_view s, bool* ok = nullptr);
// Whole number; text that is not one gives `def`.
long long StrToIntDef(std::string_view s, long long def);
bool TryStrToInt(std::string_view s, long long& out);

} // namespace rez
