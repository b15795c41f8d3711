// Reads a source XML file the way the carriers write them: a byte-order mark selects UTF-8 or
// UTF-16; without one the bytes are Windows-1252, unless the declaration names UTF-8 and the
// bytes are UTF-8 (decodifico_fuente_xml). What cannot be decoded becomes U+FFFD. Only a
// well-formed text is parsed into a tree. Entities other than the predefined ones are never
// expanded nor fetched. A file is never held more than twice at once: the bytes go once
// decoded, the decoded text once handed to the tree, which parses it in place.
#pragma once

#include <cstddef>
#include <pugixml.hpp>
#include <string>
#include <vector>

namespace rez {

// Decodes the bytes of a file (importers/archivo_tomado.h) as above, into UTF-8.
std::string decodifico_xml(const std::string& bytes);

// A carrier's source file, decoded as above but for two cases without a mark: a declaration that
// names UTF-8 over bytes that are valid UTF-8 is honoured (many senders write a boilerplate UTF-8
// declaration over Windows-1252 bytes: those stay Windows-1252, and `aviso` says so), and UTF-16
// is known by how its first characters "<?" look.
std::string decodifico_fuente_xml(std::string bytes, std::string& aviso);

enum class FormaXml {
    bien_formado,
    sin_raiz,   // nothing but blanks, a declaration or comments: no document element at all
    mal_formado // anything else that is not a well-formed document
};
// Checks UTF-8 text against the rules of XML 1.0, whatever encoding its declaration names. A
// text that declares or references an entity other than the predefined ones and character
// references is refused as not well-formed.
// `motivo`, when given, receives the reason of a text that is not well-formed, and `donde` where
// its fault is ("linea 3, columna 14"). A stop asked meanwhile (util/parada.h) throws
// LecturaDetenida.
FormaXml forma_xml(const std::string& utf8, std::string* motivo = nullptr, std::string* donde = nullptr);

// Where the pieces of a document lie in its text, for a reader that parses one piece at a time
// instead of the whole tree: each child of the root; under each, its children named `grupo`;
// under those, their children named `parte`. Ranges are of bytes, from a start tag's "<" to
// the end of its end tag.
struct TramoXml {
    std::size_t desde = 0, hasta = 0;
};
struct BosquejoXml {
    struct Grupo {
        TramoXml tramo;
        std::vector<TramoXml> partes;
    };
    struct Hijo {
        std::string nombre;
        TramoXml tramo;
        std::vector<Grupo> grupos;
    };
    std::vector<Hijo> hijos;
};
// The check of forma_xml, outlining the text as it goes; false when it is not well-formed.
bool bosquejo_xml(const std::string& utf8, const char* grupo, const char* parte, BosquejoXml& bosquejo,
                  std::string* donde = nullptr);
// The piece `tramo` of `utf8` (a text that passed the check) parsed into `doc`, without the
// ranges `sin` inside it (in order): a parent without its children that are read one by one.
void parseo_pieza(const std::string& utf8, TramoXml tramo, const std::vector<TramoXml>& sin,
                  pugi::xml_document& doc);

// Parses UTF-8 text into `doc`; false when it is not well-formed (`donde` as above). The tree
// keeps the text as its own buffer (parsed in place): pass it moved when it is not needed after.
bool parseo_xml(std::string utf8, pugi::xml_document& doc, std::string* donde = nullptr);

} // namespace rez
