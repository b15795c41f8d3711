// The text helpers on arbitrary text: the character cleaning of XML values, field cutting,
// both quoting forms and compact dates. The first byte picks the options, the rest is the text.
#include "db/DBobj.h"
#include "db/ImpQuery.h"
#include "util/funcionesX.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, std::size_t tam) {
    if (tam == 0) return 0;
    const uint8_t opciones = datos[0];
    const std::string s(reinterpret_cast<const char*>(datos) + 1, tam - 1);
    const bool reemplazo = opciones & 1, recorto = opciones & 2;

    rez::EscXml(s);
    rez::saco_campo(s, (opciones >> 2) % 8, "|;,\t"[(opciones >> 5) % 4], recorto);
    rez::strYYYYMMDDtodate(s);
    // The text as the pattern too: patterns come from settings and the code.
    rez::strYYYYMMDDtostr(s.substr(0, 8), s.size() > 8 ? s.substr(8) : "dd/MM/yyyy");

    const std::string log = rez::StrQuoted(s, reemplazo, recorto);
    if (log.size() < 2 || log.front() != '\'' || log.back() != '\'') std::abort();

    // An SQL literal holds no quote character between its apostrophes, whatever the text.
    static rez::DBConn sin_conexion;
    rez::TImpQuery q(sin_conexion);
    const std::string literal = q.StrQuoted(s, true, recorto);
    if (literal.size() < 2 || literal.front() != '\'' || literal.back() != '\'' ||
        literal.substr(1, literal.size() - 2).find_first_of("'\"`") != std::string::npos)
        std::abort();
    return 0;
}
