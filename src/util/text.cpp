/*
 * Decodes UTF-8, UTF-16 and Windows-1252 bytes into code points and writes them back as UTF-8.
 * siguiente_utf8 is the single strict decoder and append_utf8 the single encoder, and every
 * conversion, cleaning, cutting and case function goes through them. Counting and cutting decode
 * the whole text into a u32string first, so their cost grows with the text's length. FloatToStr
 * and the parsers use std::to_chars and std::from_chars, which ignore the locale.
 */
#include "util/text.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace rez {

namespace {

// The character at s[i], strict UTF-8; `i` moves past what it read. An invalid sequence gives
// U+FFFD and moves past its longest valid-looking start only, so that the byte that broke it
// starts the next character (one U+FFFD per maximal invalid piece).
char32_t siguiente_utf8(std::string_view s, std::size_t& i) {
    // ASCII is returned as is. `i` has already moved past this byte, which is also all that an
    // invalid lead byte needs.
    const unsigned char c = static_cast<unsigned char>(s[i++]);
    if (c < 0x80) return c;
    int faltan = 0;
    char32_t cp = 0;
    // The second byte's range rules out overlong forms, surrogates and values above U+10FFFF.
    unsigned char bajo = 0x80, alto = 0xBF;
    // Lead bytes C0 and C1 could only start overlong two-byte forms, and F5-FF would go above
    // U+10FFFF. They fall to the final else together with stray continuation bytes 80-BF.
    if (c >= 0xC2 && c <= 0xDF) {
        faltan = 1;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        faltan = 2;
        cp = c & 0x0F;
        // E0 needs A0 or more next, or the value would fit in two bytes. ED stops at 9F so that
        // D800-DFFF cannot be formed.
        if (c == 0xE0) bajo = 0xA0;
        if (c == 0xED) alto = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        faltan = 3;
        cp = c & 0x07;
        // F0 needs 90 or more so the value is above U+FFFF. F4 stops at 8F so the value stays at
        // or below U+10FFFF.
        if (c == 0xF0) bajo = 0x90;
        if (c == 0xF4) alto = 0x8F;
    } else {
        return kReemplazo;
    }
    for (; faltan > 0; --faltan) {
        // A sequence cut by the end of the text leaves `i` at the end, so the caller's loop stops.
        if (i >= s.size()) return kReemplazo;
        const unsigned char cc = static_cast<unsigned char>(s[i]);
        // This returns before ++i, so the offending byte is read again by the next call. Example:
        // for E0 80, E0 gives U+FFFD here, then 80 is read as a lone continuation byte and gives a
        // second one.
        if (cc < bajo || cc > alto) return kReemplazo;
        // Only the first continuation byte has a narrowed range; the later ones take plain 80-BF.
        bajo = 0x80;
        alto = 0xBF;
        // Example: C3 B1 starts with cp = 0x03, then (0x03 << 6) | 0x31 = 0xF1, which is U+00F1.
        cp = (cp << 6) | (cc & 0x3F);
        ++i;
    }
    return cp;
}

bool es_surrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDFFF;
}

// Texts from outside with their control characters dealt with: each CR, LF or CRLF becomes
// one blank, every other control below 32 but tab goes, and with `c1` so do DEL and
// U+0080-U+009F.
std::string sin_controles(std::string_view s, bool c1) {
    std::string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const char32_t c = siguiente_utf8(s, i);
        if (c == '\r' || c == '\n') {
            // A CR followed by LF is consumed together, so CRLF gives one blank, while LF then CR
            // gives two.
            if (c == '\r' && i < s.size() && s[i] == '\n') ++i;
            out.push_back(' ');
        } else if ((c < 0x20 && c != '\t') || (c1 && c >= 0x7F && c <= 0x9F)) {
            continue;
        } else {
            append_utf8(out, c);
        }
    }
    return out;
}

} // namespace

std::u32string to_u32(std::string_view s) {
    std::u32string out;
    // Each code point takes at least one byte, so the byte count bounds the length.
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size())
        out.push_back(siguiente_utf8(s, i));
    return out;
}

void append_utf8(std::string& out, char32_t c) {
    // Replacing here keeps every caller from emitting bytes that the strict decoder would reject.
    if (es_surrogate(c) || c > 0x10FFFF) c = kReemplazo;
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        // Example: U+00F1 gives C0 | 3 = C3, then 80 | 0x31 = B1.
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        // Only U+10000-U+10FFFF reach here after the check above, so c >> 18 is at most 4.
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::string desde_utf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        // Runs of ASCII, most of any file, are copied whole.
        std::size_t j = i;
        while (j < bytes.size() && static_cast<unsigned char>(bytes[j]) < 0x80)
            ++j;
        out.append(bytes, i, j - i);
        i = j;
        // A non-ASCII byte is decoded and re-encoded. A valid sequence comes out unchanged, and
        // each invalid piece becomes EF BF BD, the encoding of U+FFFD.
        if (i < bytes.size()) append_utf8(out, siguiente_utf8(bytes, i));
    }
    return out;
}

std::string desde_utf16(std::string_view bytes, bool big_endian) {
    auto unidad = [&](std::size_t k) -> char32_t {
        const char32_t a = static_cast<unsigned char>(bytes[k]);
        const char32_t b = static_cast<unsigned char>(bytes[k + 1]);
        // Little-endian puts the low byte first: bytes 41 00 read as 0x0041.
        return big_endian ? (a << 8 | b) : (b << 8 | a);
    };
    std::string out;
    out.reserve(bytes.size());
    std::size_t k = 0;
    while (k + 1 < bytes.size()) {
        char32_t u = unidad(k);
        k += 2;
        // A high surrogate is paired only when a whole next unit exists and is a low surrogate.
        // Otherwise that next unit is read on its own in the next turn.
        if (u >= 0xD800 && u <= 0xDBFF && k + 1 < bytes.size()) {
            const char32_t v = unidad(k);
            if (v >= 0xDC00 && v <= 0xDFFF) {
                // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                u = 0x10000 + ((u - 0xD800) << 10) + (v - 0xDC00);
                k += 2;
            }
        }
        // A surrogate left here had no partner; append_utf8 writes it as U+FFFD.
        append_utf8(out, u);
    }
    // An odd byte count leaves one byte that cannot form a unit.
    if (k < bytes.size()) append_utf8(out, kReemplazo);
    return out;
}

std::string desde_1252(std::string_view bytes) {
    static const char32_t alto[32] = {0x20AC, 0x81,   0x201A, 0x192,  0x201E, 0x2026, 0x2020, 0x2021,
                                      0x2C6,  0x2030, 0x160,  0x2039, 0x152,  0x8D,   0x17D,  0x8F,
                                      0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x2DC,  0x2122, 0x161,  0x203A, 0x153,  0x9D,   0x17E,  0x178};
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (char c : bytes) {
        const unsigned char b = static_cast<unsigned char>(c);
        // Bytes 80-9F are looked up in the 32-entry table at b - 0x80. Bytes A0-FF keep their own
        // number as code point, so E9 becomes U+00E9, written C3 A9.
        if (b < 0x80)
            out.push_back(c);
        else
            append_utf8(out, b < 0xA0 ? alto[b - 0x80] : static_cast<char32_t>(b));
    }
    return out;
}

std::string limpio_texto_celda(std::string_view s) {
    return sin_controles(s, false);
}

std::string limpio_linea_log(std::string_view s) {
    return sin_controles(s, true);
}

std::string to_utf8(char32_t c) {
    std::string out;
    append_utf8(out, c);
    return out;
}

std::string to_utf8(std::u32string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char32_t c : s)
        append_utf8(out, c);
    return out;
}

std::size_t char_count(std::string_view s) {
    return to_u32(s).size();
}

std::string left_chars(std::string_view s, std::size_t n) {
    std::u32string u = to_u32(s);
    // When nothing is cut, the input bytes are returned as they came, without passing through
    // re-encoding.
    if (u.size() <= n) return std::string(s);
    return to_utf8(std::u32string_view(u).substr(0, n));
}

std::string copy_chars(std::string_view s, std::size_t from, std::size_t n) {
    std::u32string u = to_u32(s);
    // Position 0 counts as 1. A start past the last character gives an empty text, and substr cuts
    // n down to what is left. Example: "año", 2, 5 gives "ño".
    if (from < 1) from = 1;
    if (from > u.size()) return {};
    return to_utf8(std::u32string_view(u).substr(from - 1, n));
}

std::string TrimLeft(std::string_view s) {
    std::size_t b = 0;
    // The test is on bytes, so only ASCII blanks and controls go. Any byte of 0x80 or more,
    // including each byte of a multi-byte character, stops the trim.
    while (b < s.size() && static_cast<unsigned char>(s[b]) <= 32)
        ++b;
    return std::string(s.substr(b));
}

std::string TrimRight(std::string_view s) {
    std::size_t e = s.size();
    while (e > 0 && static_cast<unsigned char>(s[e - 1]) <= 32)
        --e;
    return std::string(s.substr(0, e));
}

std::string Trim(std::string_view s) {
    return TrimRight(TrimLeft(s));
}

namespace {
char32_t upper_cp(char32_t c) {
    if (c >= 'a' && c <= 'z') return c - 32;
    // Latin-1 lower letters E0-FE move 32 down, except F7. DF lies outside the range and stays.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
    // The upper form of FF lies outside Latin-1, in Latin Extended-A.
    if (c == 0xFF) return 0x178;
    // The excluded code points are returned unchanged.
    if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149 && c != 0x17F) {
        // Latin Extended-A pairs upper/lower on even/odd code points, shifted in 0x139-0x148 and 0x179-0x17E.
        bool odd_lower = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        // Example: U+0101 is odd outside the shifted ranges, so its upper form is U+0100. U+013A
        // is even inside 0x139-0x148, so its upper form is U+0139.
        if (odd_lower ? (c % 2 == 0) : (c % 2 == 1)) return c - 1;
    }
    return c;
}
char32_t lower_cp(char32_t c) {
    if (c >= 'A' && c <= 'Z') return c + 32;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
    if (c == 0x178) return 0xFF;
    if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149 && c != 0x17F) {
        bool odd_lower = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        // Example: U+0100 is even and gives U+0101. U+0139 is odd in a shifted range and gives
        // U+013A.
        if (odd_lower ? (c % 2 == 1) : (c % 2 == 0)) return c + 1;
    }
    return c;
}
bool is_ascii(std::string_view s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}
} // namespace

std::string UpperCase(std::string_view s) {
    // Pure ASCII skips decoding. The result is the same as the code-point path, because upper_cp
    // maps a-z the same way.
    if (is_ascii(s)) {
        std::string out(s);
        for (char& c : out)
            if (c >= 'a' && c <= 'z') c -= 32;
        return out;
    }
    std::u32string u = to_u32(s);
    for (char32_t& c : u)
        c = upper_cp(c);
    return to_utf8(u);
}

std::string LowerCase(std::string_view s) {
    if (is_ascii(s)) {
        std::string out(s);
        for (char& c : out)
            if (c >= 'A' && c <= 'Z') c += 32;
        return out;
    }
    std::u32string u = to_u32(s);
    for (char32_t& c : u)
        c = lower_cp(c);
    return to_utf8(u);
}

bool SameText(std::string_view a, std::string_view b) {
    // Both sides are upper-cased, so "ÑANDÚ" and "ñandú" compare equal. Letters outside the tables
    // must match exactly.
    return UpperCase(a) == UpperCase(b);
}

std::string replace_all(std::string_view s, std::string_view from, std::string_view to) {
    // An empty pattern would be found at every position without advancing, so the text is returned
    // as it is.
    if (from.empty()) return std::string(s);
    std::string out;
    out.reserve(s.size());
    std::size_t pos = 0;
    while (true) {
        std::size_t hit = s.find(from, pos);
        if (hit == std::string_view::npos) break;
        out.append(s.substr(pos, hit - pos));
        out.append(to);
        // The search restarts after each match, so matches never overlap and replaced text is not
        // searched again. Example: four blanks through reduce_double_blanks give two.
        pos = hit + from.size();
    }
    out.append(s.substr(pos));
    return out;
}

std::string remove_chars(std::string_view s, std::string_view chars) {
    std::string out;
    out.reserve(s.size());
    for (char c : s)
        if (chars.find(c) == std::string_view::npos) out.push_back(c);
    return out;
}

std::string reduce_double_blanks(std::string_view s) {
    return replace_all(s, "  ", " ");
}

bool contains(std::string_view s, std::string_view what) {
    return s.find(what) != std::string_view::npos;
}

std::vector<std::string> split_lines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    // The `<=` lets the segment after the last newline be read, even when that segment is empty.
    while (pos <= text.size()) {
        std::size_t nl = text.find('\n', pos);
        std::size_t end = nl == std::string_view::npos ? text.size() : nl;
        std::string line(text.substr(pos, end - pos));
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (nl == std::string_view::npos) {
            // The last piece is kept only if it has text. So "a\n" gives one line, an empty text
            // gives none, and empty lines between newlines are kept.
            if (!line.empty()) lines.push_back(line);
            break;
        }
        lines.push_back(line);
        pos = nl + 1;
    }
    return lines;
}

std::string join_lines(const std::vector<std::string>& lines, std::string_view sep) {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i) out.append(sep);
        out.append(lines[i]);
    }
    return out;
}

std::string FloatToStr(double v) {
    if (!std::isfinite(v)) throw ValorNoFinito();
    // This also catches -0.0, which compares equal to 0 and is written "0".
    if (v == 0) return "0";
    char buf[64];
    // Precision 15 drops the noise of binary fractions: 0.1 comes out as "0.1".
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
    double leido = 0;
    if (std::from_chars(buf, res.ptr, leido).ec != std::errc()) {
        // Rounded to 15 digits the largest doubles pass the largest one: their shortest exact
        // text keeps them finite.
        res = std::to_chars(buf, buf + sizeof buf, v);
    }
    std::string out(buf, res.ptr);
    // "1e-05" is a valid SQL literal, but keep the exponent short: "1e-5".
    std::size_t e = out.find('e');
    if (e != std::string::npos) {
        std::string mant = out.substr(0, e);
        std::string exp = out.substr(e + 1);
        bool neg = !exp.empty() && exp[0] == '-';
        if (!exp.empty() && (exp[0] == '-' || exp[0] == '+')) exp.erase(0, 1);
        while (exp.size() > 1 && exp[0] == '0')
            exp.erase(0, 1);
        // Example: "1e+20" becomes "1E20" and "1e-05" becomes "1E-5"; the plus sign is dropped.
        out = mant + "E" + (neg ? "-" : "") + exp;
    }
    return out;
}

std::string IntToStr(long long v) {
    return std::to_string(v);
}

double StrToFloatDef(std::string_view s, bool* ok) {
    std::string t = Trim(s);
    std::string_view v = t;
    bool neg = false;
    std::size_t i = 0;
    // The sign is split off and applied at the end, so from_chars gets only the unsigned part.
    if (i < v.size() && (v[i] == '+' || v[i] == '-')) {
        neg = v[i] == '-';
        ++i;
    }
    // Longest prefix of the form digits[.digits][e[+-]digits].
    std::size_t start = i;
    std::size_t j = i;
    while (j < v.size() && v[j] >= '0' && v[j] <= '9')
        ++j;
    bool digits = j > start;
    if (j < v.size() && v[j] == '.') {
        std::size_t k = j + 1;
        while (k < v.size() && v[k] >= '0' && v[k] <= '9')
            ++k;
        // A fraction counts digits on either side of the point: "5." and ".5" are numbers, but "."
        // alone is not.
        if (k > j + 1) digits = true;
        // A point with no digits after it is still taken when digits came before it.
        if (digits) j = k;
    }
    if (!digits) {
        if (ok) *ok = false;
        return 0;
    }
    if (j < v.size() && (v[j] == 'e' || v[j] == 'E')) {
        std::size_t k = j + 1;
        if (k < v.size() && (v[k] == '+' || v[k] == '-')) ++k;
        std::size_t d = k;
        while (k < v.size() && v[k] >= '0' && v[k] <= '9')
            ++k;
        // An exponent mark without digits is left out of the number, so "1e" reads as 1 with `ok`
        // false.
        if (k > d) j = k;
    }
    std::string num(v.substr(start, j - start));
    // ".5" is read as "0.5", and "5." as "5".
    if (!num.empty() && num[0] == '.') num = "0" + num;
    if (!num.empty() && num.back() == '.') num.pop_back();
    double out = 0;
    auto res = std::from_chars(num.data(), num.data() + num.size(), out, std::chars_format::general);
    if (res.ec != std::errc()) {
        // Out of range, too large or too small for a double: no number at all, so that
        // infinity never comes out of a text.
        if (ok) *ok = false;
        return 0;
    }
    // `ok` is true only when the number ran to the end of the trimmed text: "12abc" gives 12 and
    // false.
    if (ok) *ok = j == v.size();
    return neg ? -out : out;
}

bool TryStrToInt(std::string_view s, long long& out) {
    std::string t = Trim(s);
    if (t.empty()) return false;
    const char* b = t.data();
    const char* e = t.data() + t.size();
    // For integers, from_chars takes a minus but not a plus, so a leading plus is skipped here.
    if (*b == '+') {
        ++b;
        if (b == e || *b == '-') return false; // "+" alone or "+-5" is not a number
    }
    long long v = 0;
    auto res = std::from_chars(b, e, v);
    // Overflow past long long and trailing text both fail, and `out` keeps its old value.
    if (res.ec != std::errc() || res.ptr != e) return false;
    out = v;
    return true;
}

long long StrToIntDef(std::string_view s, long long def) {
    long long v;
    // `v` is read only when TryStrToInt succeeded and set it.
    return TryStrToInt(s, v) ? v : def;
}

} // namespace rez
