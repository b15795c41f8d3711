#include "oraculo_sql.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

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

bool digito(unsigned char c) {
    return c >= '0' && c <= '9';
}

// The end of the number written at `i` (digits, an optional fraction and exponent).
std::size_t fin_de_numero(std::string_view s, std::size_t i) {
    while (i < s.size() && digito(static_cast<unsigned char>(s[i])))
        ++i;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && digito(static_cast<unsigned char>(s[i])))
            ++i;
    }
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        if (j < s.size() && digito(static_cast<unsigned char>(s[j]))) {
            while (j < s.size() && digito(static_cast<unsigned char>(s[j])))
                ++j;
            i = j;
        }
    }
    return i;
}

// A number token that the database would read as infinite: its text passes the largest double.
bool numero_desborda(std::string_view numero) {
    const std::string texto(numero);
    return !std::isfinite(std::strtod(texto.c_str(), nullptr));
}

} // namespace

std::string reparo_sentencia(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = largo_utf8(s, i);
        if (n == 0) return en_byte("UTF-8 no valido", i, static_cast<unsigned char>(s[i]));
        i += n;
    }
    // Outside quotes, inside a text literal ('...'), inside an escape-form literal (E'...', where
    // a doubled backslash stands for one) or inside a quoted name ("..."); a doubled quote
    // character stays inside.
    char comilla = 0;
    bool con_escapes = false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x20 && c != '\t' && (comilla || (c != '\n' && c != '\r')))
            return en_byte(comilla ? "caracter de control dentro de un texto" : "caracter de control", i, c);
        if (comilla) {
            if (con_escapes && c == '\\') {
                // Any other escape could spell a control character or end the text early.
                if (i + 1 >= s.size() || s[i + 1] != '\\')
                    return "escape que no es una barra doblada dentro de E'' en el byte " + std::to_string(i);
                ++i;
            } else if (c == static_cast<unsigned char>(comilla)) {
                if (i + 1 < s.size() && s[i + 1] == comilla)
                    ++i;
                else
                    comilla = 0;
            }
        } else if (c == '\'' || c == '"') {
            comilla = static_cast<char>(c);
            con_escapes = false;
        } else if (digito(c) ||
                   (c == '.' && i + 1 < s.size() && digito(static_cast<unsigned char>(s[i + 1])))) {
            std::size_t fin = fin_de_numero(s, i);
            if (numero_desborda(s.substr(i, fin - i)))
                return "numero que no se lee finito '" + std::string(s.substr(i, fin - i)) + "' en el byte " +
                       std::to_string(i);
            // A number glued to letters ("1abc") is read on as a word.
            while (fin < s.size() && letra_de_palabra(static_cast<unsigned char>(s[fin])))
                ++fin;
            i = fin - 1;
        } else if (letra_de_palabra(c)) {
            std::size_t fin = i;
            while (fin < s.size() && letra_de_palabra(static_cast<unsigned char>(s[fin])))
                ++fin;
            const std::string_view palabra = s.substr(i, fin - i);
            if (numero_no_finito(palabra))
                return "numero no finito '" + std::string(palabra) + "' en el byte " + std::to_string(i);
            if (igual_sin_caso(palabra, "e") && fin < s.size() && s[fin] == '\'') {
                comilla = '\'';
                con_escapes = true;
                ++fin;
            }
            i = fin - 1;
        }
    }
    return {};
}

} // namespace rez::fuzz
