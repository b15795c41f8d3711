/*
 * Builds YUMO lots by cutting one guide element from the sample and repeating it, each copy with
 * its master number replaced by numero_de_lote; the payment and goods counts of that guide tell
 * tests how many rows to expect.
 */
#include "lote_yumo.h"

#include "courier_db.h"
#include "proceso.h"

namespace rez::test {

int cuento_apariciones(const std::string& texto, const std::string& que) {
    int n = 0;
    // The next search starts one past the last match, so overlapping matches count: "aa" in "aaa"
    // gives 2.
    for (std::size_t i = texto.find(que); i != std::string::npos; i = texto.find(que, i + 1))
        ++n;
    return n;
}

std::string copias_de_guia(const std::string& modelo, const std::string& numero, const std::string& prefijo,
                           int cuantas) {
    std::string guias;
    for (int i = 0; i < cuantas; ++i) {
        std::string g = modelo;
        g.replace(g.find(numero), numero.size(), numero_de_lote(prefijo, i));
        guias += g;
    }
    return guias;
}

std::string numero_de_lote(const std::string& prefijo, int i) {
    const std::string t = std::to_string(i);
    // ("PE", 7) gives "PE0007"; with five or more digits nothing is added, so 12345 gives
    // "PE12345".
    return prefijo + std::string(t.size() < 4 ? 4 - t.size() : 0, '0') + t;
}

LoteYumo lote_yumo(const std::string& prefijo, int cuantas, int guia) {
    const std::string muestra = leo_archivo(source_path("samples/yumo/yumo_20240311.xml"));
    std::size_t desde = muestra.find("<GUIA>");
    for (int i = 0; i < guia; ++i)
        desde = muestra.find("<GUIA>", desde + 1);
    const std::size_t hasta = muestra.find("</GUIA>", desde) + 7;
    const std::string modelo = muestra.substr(desde, hasta - desde);
    // 21 is the length of the opening tag; the number runs up to the next '<'.
    const std::size_t abre = modelo.find("<CONOCIMIENTO_MASTER>") + 21;
    const std::string numero = modelo.substr(abre, modelo.find('<', abre) - abre);
    LoteYumo l;
    l.pagos = cuento_apariciones(modelo, "<Pago>");
    l.mercaderias = cuento_apariciones(modelo, "<Mercaderia>");
    const std::size_t primera = muestra.find("<GUIA>");
    l.xml = muestra.substr(0, primera) + copias_de_guia(modelo, numero, prefijo, cuantas) +
            muestra.substr(muestra.rfind("</GUIAS>"));
    return l;
}

} // namespace rez::test
