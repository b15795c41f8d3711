// Reads a source XML file the way the carriers write them: a byte-order mark selects UTF-8 or
// UTF-16; without one the bytes are Windows-1252. The encoding the declaration names is not
// used. Entities other than the predefined ones are never expanded.
#pragma once

#include <pugixml.hpp>
#include <string>

namespace rez {

// The file's text as UTF-8. False when the file cannot be read.
bool leo_texto_xml(const std::string& path, std::string& utf8);
// Decodes the bytes of a file as above.
std::string decodifico_xml(const std::string& bytes);
// Parses UTF-8 text into `doc`; false when it is not well-formed.
bool parseo_xml(const std::string& utf8, pugi::xml_document& doc);

} // namespace rez
