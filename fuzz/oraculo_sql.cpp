#include "oraculo_sql.h"

#include <cstdint>
#include <cstdio>

namespace rez::fuzz {

namespace {

std::string en_byte(const char* que, std::size_t pos, unsigned char c) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s (0x%02X) en el byte %zu", que, c, pos);
    return buf;
}

// The length of the well-formed UTF-8 sequence at `pos` (shortest form, no surrogate, at most
// U+10FFFF); 0 when the bytes there are not one.
std::size_t largo_utf8(std::string_view s, std::size_t pos) {
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[pos + i]); };
    const unsigned char c = b(0);
    if (c < 0x80) return 1;
    std::size_t n;
    unsigned char min2 = 0x80, max2 = 0xBF; // bounds of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        if (c == 0xE0) min2 = 0xA0; // overlong
        if (c == 0xED) max2 = 0x9F; // surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0) min2 = 0x90; // overlong
        if (c == 0xF4) max2 = 0x8F; // above U+10FFFF
    } else {
        return 0;
    }
    if (pos + n > s.size() || b(1) < min2 || b(1) > max2) return 0;
    for (std::size_t i = 2; i < n; ++i)
        if (b(i) < 0x80 || b(i) > 0xBF) return 0;
    return n;
}

bool letra_de_palabra(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool igual_sin_caso(std::string_view palabra, std::string_view minusculas) {
    if (palabra.size() != minusculas.size()) return false;
    for (std::size_t i = 0; i < palabra.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(palabra[i]);
        if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c - 'A' + 'a');
        if (c != static_cast<unsigned char>(minusculas[i])) return false;
    }
    return true;
}

// What a printed double that is not finite looks like.
bool numero_no_finito(std::string_view palabra) {
    return igual_sin_caso(palabra, "inf") || igual_sin_caso(palabra, "infinity") ||
           igual_sin_caso(palabra, "nan");
}

} // namespace

std::string reparo_sentencia(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = largo_utf8(s, i);
        if (n == 0) return en_byte("UTF-8 no valido", i, static_cast<unsigned char>(s[i]));
        i += n;
    }
    // Outside quotes, inside a text literal ('...') or inside a quoted name ("..."); a doubled
    // quote character stays inside.
    char comilla = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x20 && c != '\t' && (comilla || (c != '\n' && c != '\r')))
            return en_byte(comilla ? "caracter de control dentro de un texto" : "caracter de control", i, c);
        if (comilla) {
            if (c == static_cast<unsigned char>(comilla)) {
                if (i + 1 < s.size() && s[i + 1] == comilla)
                    ++i;
                else
                    comilla = 0;
            }
        } else if (c == '\'' || c == '"') {
            comilla = static_cast<char>(c);
        } else if (letra_de_palabra(c)) {
            std::size_t fin = i;
            while (fin < s.size() && letra_de_palabra(static_cast<unsigned char>(s[fin])))
                ++fin;
            if (numero_no_finito(s.substr(i, fin - i)))
                return "numero no finito '" + std::string(s.substr(i, fin - i)) + "' en el byte " +
                       std::to_string(i);
            i = fin - 1;
        }
    }
    return {};
}

} // namespace rez::fuzz
