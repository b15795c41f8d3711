#include "util/digitos.h"

#include <algorithm>

namespace rez {

namespace {
bool es_digito(char c) {
    return c >= '0' && c <= '9';
}
} // namespace

bool digitos(std::string_view s, std::size_t pos, std::size_t n, int& out) {
    if (pos > s.size() || n > s.size() - pos) return false;
    out = 0;
    for (char c : s.substr(pos, n)) {
        if (!es_digito(c)) return false;
        out = out * 10 + (c - '0');
    }
    return true;
}

bool entero_acotado(std::string_view s, long long tope, long long& out) {
    if (s.empty()) return false;
    out = 0;
    for (char c : s) {
        if (!es_digito(c)) return false;
        // Past a tenth of the ceiling the next digit reaches it: no product that could overflow.
        out = out > tope / 10 ? tope : std::min(out * 10 + (c - '0'), tope);
    }
    return true;
}

} // namespace rez
