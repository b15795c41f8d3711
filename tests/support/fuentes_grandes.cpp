/*
 * Builds a YUMO source of any size from the sample. It keeps the text before the first <GUIA> and
 * after the last </GUIA>. Between them it repeats the first guide, with its CONOCIMIENTO_MASTER
 * content replaced by YG000001, YG000002 and onward.
 */
#include "fuentes_grandes.h"

#include "courier_db.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace rez::test {

std::string yumo_con_guias(int guias) {
    std::ifstream in(source_path("samples/yumo/yumo_20240311.xml"));
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string muestra = ss.str();
    const std::string apertura = "<GUIA>", cierre = "</GUIA>";
    const std::string marca = "<CONOCIMIENTO_MASTER>", fin_marca = "</CONOCIMIENTO_MASTER>";
    const std::size_t desde = muestra.find(apertura);
    const std::size_t primera_hasta = muestra.find(cierre, desde);
    const std::size_t ultima_hasta = muestra.rfind(cierre);
    if (desde == std::string::npos || primera_hasta == std::string::npos)
        throw std::runtime_error("la muestra YUMO no tiene guias");
    const std::string guia = muestra.substr(desde, primera_hasta + cierre.size() - desde);
    const std::size_t numero = guia.find(marca) + marca.size();
    const std::size_t numero_fin = guia.find(fin_marca);
    std::string out = muestra.substr(0, desde);
    for (int i = 1; i <= guias; ++i) {
        char numero_guia[16];
        // %06d pads to six digits; larger numbers simply grow longer and still fit in 16
        // characters.
        std::snprintf(numero_guia, sizeof numero_guia, "YG%06d", i);
        out += guia.substr(0, numero) + numero_guia + guia.substr(numero_fin) + "\n      ";
    }
    // The tail starts after the last closing tag, so every guide after the first in the sample is
    // dropped; zero guias leaves just the head and tail.
    return out + muestra.substr(ultima_hasta + cierre.size());
}

} // namespace rez::test
