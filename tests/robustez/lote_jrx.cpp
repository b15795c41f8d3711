/*
 * Builds JRX movement files from the repository's sample: the movement number is replaced, and a
 * lot keeps the sample's header before its first guide, repeats the guide holding number
 * 7700000002 under lot numbers, then closes the handling unit, master and file itself.
 */
#include "lote_jrx.h"

#include "courier_db.h"
#include "lote_yumo.h"
#include "proceso.h"

namespace rez::test {

std::string jrx_muestra(const std::string& movimiento) {
    std::string xml = leo_archivo(source_path("samples/jrx/movimiento_entrada_miami.xml"));
    xml.replace(xml.find("JR 1234"), 7, movimiento);
    return xml;
}

std::string jrx_de_lote(const std::string& movimiento, const std::string& prefijo, int cuantas) {
    const std::string muestra = jrx_muestra(movimiento);
    const std::string numero = "7700000002";
    // Searching backwards from that number finds the opening tag of the guide that holds it; the 7
    // added next takes in the closing tag.
    const std::size_t desde = muestra.rfind("<Hawb>", muestra.find(numero));
    const std::size_t hasta = muestra.find("</Hawb>", desde) + 7;
    const std::string modelo = muestra.substr(desde, hasta - desde);
    // One handling unit holding only the generated guides.
    const std::size_t primera = muestra.find("<Hawb>");
    return muestra.substr(0, primera) + copias_de_guia(modelo, numero, prefijo, cuantas) +
           "\n    </HandlingUnit>\n  </Mawb>\n</JrxMovementFile>\n";
}

} // namespace rez::test
