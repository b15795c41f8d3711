#include "util/digitos.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

namespace rez {
namespace {

TEST(Digitos, ExactlyNDigitsAtTheirPosition) {
    struct Caso {
        std::string texto;
        std::size_t pos, n;
        std::optional<int> esperado; // nullopt: not a number there
    };
    const std::vector<Caso> casos = {
        {"2024-02-29", 0, 4, 2024},
        {"2024-02-29", 5, 2, 2},
        {"2024-02-29", 8, 2, 29},
        {"2024-02-29", 4, 2, {}}, // the separator is not a digit
        {"2024-02-2", 8, 2, {}},  // one digit short: the text ends inside the field
        {"2024", 5, 1, {}},       // a position past the end
        {"12", SIZE_MAX, 2, {}},  // no wrap-around of position plus length
        {" 7", 0, 2, {}},         // a blank is not a digit
        {"-1", 0, 2, {}},         // nor a sign
        {"00", 0, 2, 0},          // zeros in front are digits
        {"x", 1, 0, 0},           // an empty field at the end reads as 0
    };
    for (const Caso& c : casos) {
        int v = -1;
        const bool ok = digitos(c.texto, c.pos, c.n, v);
        EXPECT_EQ(ok, c.esperado.has_value()) << c.texto << " @" << c.pos;
        if (ok && c.esperado) {
            EXPECT_EQ(v, *c.esperado) << c.texto << " @" << c.pos;
        }
    }
}

TEST(Digitos, WholeTextSaturatesAtItsCeiling) {
    struct Caso {
        std::string texto;
        long long tope;
        std::optional<long long> esperado;
    };
    const std::vector<Caso> casos = {
        {"12", 100, 12},
        {"100", 100, 100},
        {"101", 100, 100},
        {std::string(40, '9'), 1048576, 1048576}, // far past any integer: no overflow
        {std::string(40, '9'), LLONG_MAX, LLONG_MAX},
        {"0000000000000000000000000007", 10, 7}, // leading zeros do not count
        {"5", 0, 0},
        {"", 100, {}},
        {"1 2", 100, {}},
        {"+3", 100, {}},
        {"3e2", 1000, {}},
    };
    for (const Caso& c : casos) {
        long long v = -1;
        const bool ok = entero_acotado(c.texto, c.tope, v);
        EXPECT_EQ(ok, c.esperado.has_value()) << c.texto;
        if (ok && c.esperado) {
            EXPECT_EQ(v, *c.esperado) << c.texto;
        }
    }
}

} // namespace
} // namespace rez
