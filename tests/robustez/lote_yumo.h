// YUMO files of many guides for the tests that save a lot at once: one guide of the sample,
// repeated under numbers of the test's choosing.
#pragma once

#include <string>

namespace rez::test {

struct LoteYumo {
    std::string xml;
    int pagos = 0;       // payments of each guide
    int mercaderias = 0; // goods lines of each guide
};

// `cuantas` copies of guide `guia` (0-based) of the YUMO sample, numbered numero_de_lote(prefijo, i).
LoteYumo lote_yumo(const std::string& prefijo, int cuantas, int guia = 0);
// `prefijo` followed by `i` in four digits.
std::string numero_de_lote(const std::string& prefijo, int i);

// `cuantas` copies of the guide element `modelo`, its number `numero` replaced by
// numero_de_lote(prefijo, i) in copy i.
std::string copias_de_guia(const std::string& modelo, const std::string& numero, const std::string& prefijo,
                           int cuantas);

// How many times `que` occurs in `texto`.
int cuento_apariciones(const std::string& texto, const std::string& que);

} // namespace rez::test
