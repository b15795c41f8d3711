#include "importers/xml_archivo.h"

#include "util/parada.h"
#include "util/text.h"

#include <algorithm>
#include <cstring>
#include <expat.h>
#include <memory>
#include <new>
#include <stdexcept>

namespace rez {

namespace {

bool empieza(const std::string& bytes, std::string_view marca) {
    return bytes.compare(0, marca.size(), marca) == 0;
}

struct LiberoParser {
    void operator()(XML_Parser p) const { XML_ParserFree(p); }
};

struct Revision {
    XML_Parser parser = nullptr;
    bool hubo_elemento = false;
    std::string entidad; // the first entity met other than the predefined ones
    // The outline being made, when asked for: how deep the parser is, and whether the element
    // open at depth 3 is a recorded group.
    BosquejoXml* bosquejo = nullptr;
    const char* grupo = nullptr;
    const char* parte = nullptr;
    int profundidad = 0;
    bool en_grupo = false;
};

std::size_t lugar_actual(XML_Parser p) {
    return static_cast<std::size_t>(XML_GetCurrentByteIndex(p));
}

void XMLCALL abre_elemento(void* datos, const XML_Char* nombre, const XML_Char**) {
    Revision& r = *static_cast<Revision*>(datos);
    r.hubo_elemento = true;
    if (!r.bosquejo) return;
    ++r.profundidad;
    std::vector<BosquejoXml::Hijo>& hijos = r.bosquejo->hijos;
    if (r.profundidad == 2) {
        hijos.push_back({nombre, {lugar_actual(r.parser), 0}, {}});
    } else if (r.profundidad == 3) {
        r.en_grupo = std::strcmp(nombre, r.grupo) == 0;
        if (r.en_grupo) hijos.back().grupos.push_back({{lugar_actual(r.parser), 0}, {}});
    } else if (r.profundidad == 4 && r.en_grupo && std::strcmp(nombre, r.parte) == 0) {
        hijos.back().grupos.back().partes.push_back({lugar_actual(r.parser), 0});
    }
}

void XMLCALL cierra_elemento(void* datos, const XML_Char* nombre) {
    Revision& r = *static_cast<Revision*>(datos);
    const std::size_t fin = lugar_actual(r.parser) + static_cast<std::size_t>(XML_GetCurrentByteCount(r.parser));
    std::vector<BosquejoXml::Hijo>& hijos = r.bosquejo->hijos;
    if (r.profundidad == 2) {
        hijos.back().tramo.hasta = fin;
    } else if (r.profundidad == 3 && r.en_grupo) {
        hijos.back().grupos.back().tramo.hasta = fin;
        r.en_grupo = false;
    } else if (r.profundidad == 4 && r.en_grupo && std::strcmp(nombre, r.parte) == 0) {
        hijos.back().grupos.back().partes.back().hasta = fin;
    }
    --r.profundidad;
}

// A file's own entities are refused, declared or only referenced: the tree's reader would keep
// their references as text, so what it reads would not be what the file says.
void rechazo_entidad(void* datos, const XML_Char* nombre, int de_parametro) {
    Revision& r = *static_cast<Revision*>(datos);
    if (r.entidad.empty()) r.entidad = std::string(de_parametro ? "%" : "&") + nombre + ";";
    XML_StopParser(r.parser, XML_FALSE);
}

void XMLCALL declara_entidad(void* datos, const XML_Char* nombre, int de_parametro, const XML_Char*, int,
                             const XML_Char*, const XML_Char*, const XML_Char*, const XML_Char*) {
    rechazo_entidad(datos, nombre, de_parametro);
}

// An entity the parser met but could not resolve (after an external document type or a
// parameter entity it does not read), or a parameter entity it did not read.
void XMLCALL salta_entidad(void* datos, const XML_Char* nombre, int de_parametro) {
    rechazo_entidad(datos, nombre, de_parametro);
}

} // namespace

std::string decodifico_xml(const std::string& bytes) {
    if (empieza(bytes, "\xEF\xBB\xBF")) return desde_utf8(std::string_view(bytes).substr(3));
    if (empieza(bytes, "\xFF\xFE")) return desde_utf16(std::string_view(bytes).substr(2), false);
    if (empieza(bytes, "\xFE\xFF")) return desde_utf16(std::string_view(bytes).substr(2), true);
    return desde_1252(bytes);
}

namespace {
// Whether the declaration at the very start of `bytes` names UTF-8 as the encoding.
bool declara_utf8(const std::string& bytes) {
    if (!empieza(bytes, "<?xml")) return false;
    const std::size_t fin = bytes.find("?>");
    if (fin == std::string::npos || fin > 1024) return false;
    const std::string declaracion = LowerCase(bytes.substr(0, fin));
    std::size_t p = declaracion.find("encoding");
    if (p == std::string::npos) return false;
    p = declaracion.find_first_not_of(" \t\r\n", p + 8);
    if (p == std::string::npos || declaracion[p] != '=') return false;
    p = declaracion.find_first_not_of(" \t\r\n", p + 1);
    if (p == std::string::npos || (declaracion[p] != '"' && declaracion[p] != '\'')) return false;
    const std::size_t cierre = declaracion.find(declaracion[p], p + 1);
    return cierre != std::string::npos && declaracion.substr(p + 1, cierre - p - 1) == "utf-8";
}
} // namespace

std::string decodifico_fuente_xml(std::string bytes, std::string& aviso) {
    aviso.clear();
    if (empieza(bytes, std::string_view("<\0?\0", 4))) return desde_utf16(bytes, false);
    if (empieza(bytes, std::string_view("\0<\0?", 4))) return desde_utf16(bytes, true);
    if (!declara_utf8(bytes)) return decodifico_xml(bytes);
    if (desde_utf8(bytes) == bytes) return bytes;
    aviso = "El archivo declara UTF-8 pero no lo es: se lee como Windows-1252";
    return desde_1252(bytes);
}

namespace {

FormaXml reviso(const std::string& utf8, std::string* motivo, std::string* donde, Revision& revision) {
    // The text is UTF-8 by now: the name given here overrides the declaration's. No handler
    // for external entities is set, so none is ever read.
    // Only the predefined entities and character references are admitted.
    std::unique_ptr<XML_ParserStruct, LiberoParser> p(XML_ParserCreate("UTF-8"));
    if (!p) throw std::bad_alloc();
    revision.parser = p.get();
    XML_SetUserData(p.get(), &revision);
    XML_SetStartElementHandler(p.get(), abre_elemento);
    if (revision.bosquejo) XML_SetEndElementHandler(p.get(), cierra_elemento);
    XML_SetEntityDeclHandler(p.get(), declara_entidad);
    XML_SetSkippedEntityHandler(p.get(), salta_entidad);
    // So that a reference to a parameter entity reaches the handlers above; with no handler for
    // external entities none is read.
    XML_SetParamEntityParsing(p.get(), XML_PARAM_ENTITY_PARSING_ALWAYS);
    // In pieces: the parser counts lengths in int, and files may pass 2 GB.
    constexpr std::size_t kTrozo = 1 << 20;
    std::size_t desde = 0;
    XML_Status estado = XML_STATUS_OK;
    do {
        atiendo_parada();
        const std::size_t n = std::min(kTrozo, utf8.size() - desde);
        const bool ultimo = desde + n == utf8.size();
        estado = XML_Parse(p.get(), utf8.data() + desde, static_cast<int>(n), ultimo);
        desde += n;
    } while (estado == XML_STATUS_OK && desde < utf8.size());
    if (estado == XML_STATUS_OK) return FormaXml::bien_formado;
    if (donde)
        *donde = "linea " + std::to_string(XML_GetCurrentLineNumber(p.get())) + ", columna " +
                 std::to_string(XML_GetCurrentColumnNumber(p.get()) + 1);
    if (!revision.entidad.empty()) {
        if (motivo) *motivo = "entidad no admitida " + revision.entidad;
        return FormaXml::mal_formado;
    }
    const XML_Error error = XML_GetErrorCode(p.get());
    if (motivo) *motivo = XML_ErrorString(error);
    return error == XML_ERROR_NO_ELEMENTS && !revision.hubo_elemento ? FormaXml::sin_raiz
                                                                     : FormaXml::mal_formado;
}

} // namespace

FormaXml forma_xml(const std::string& utf8, std::string* motivo, std::string* donde) {
    Revision revision;
    return reviso(utf8, motivo, donde, revision);
}

bool bosquejo_xml(const std::string& utf8, const char* grupo, const char* parte, BosquejoXml& bosquejo,
                  std::string* donde) {
    bosquejo.hijos.clear();
    Revision revision;
    revision.bosquejo = &bosquejo;
    revision.grupo = grupo;
    revision.parte = parte;
    if (reviso(utf8, nullptr, donde, revision) == FormaXml::bien_formado) return true;
    bosquejo.hijos.clear();
    return false;
}

void parseo_pieza(const std::string& utf8, TramoXml tramo, const std::vector<TramoXml>& sin,
                  pugi::xml_document& doc) {
    std::string pieza;
    std::size_t desde = tramo.desde;
    for (const TramoXml& fuera : sin) {
        pieza.append(utf8, desde, fuera.desde - desde);
        desde = fuera.hasta;
    }
    pieza.append(utf8, desde, tramo.hasta - desde);
    // A piece of a checked text is itself well-formed; anything else is a fault of this reader.
    if (!doc.load_buffer(pieza.data(), pieza.size(), pugi::parse_default, pugi::encoding_utf8))
        throw std::logic_error("Error al leer el XML: una parte del archivo no se pudo leer");
}

bool parseo_xml(std::string utf8, pugi::xml_document& doc, std::string* donde) {
    // The tree's reader accepts much that is not XML (a second root, a bare "&", text after
    // the root), so it only sees what passed the check. Default parsing: comments and the
    // document type are left out, and only the predefined entities are known.
    if (forma_xml(utf8, nullptr, donde) != FormaXml::bien_formado) return false;
    // Parsed in place in a buffer the tree owns (from the tree's own allocator): the text is
    // not copied again beside the tree.
    const std::size_t largo = utf8.size();
    void* propio = pugi::get_memory_allocation_function()(largo > 0 ? largo : 1);
    if (!propio) throw std::bad_alloc();
    std::copy(utf8.begin(), utf8.end(), static_cast<char*>(propio));
    std::string().swap(utf8);
    pugi::xml_parse_result r =
        doc.load_buffer_inplace_own(propio, largo, pugi::parse_default, pugi::encoding_utf8);
    return static_cast<bool>(r);
}

} // namespace rez
