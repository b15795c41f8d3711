// Text helpers of the importers and records: compact dates, values of XML elements with the
// system's own character cleaning, padding, quoting for log lines and field cutting.
#pragma once

#include "util/fechas.h"

#include <pugixml.hpp>
#include <string>

namespace rez {

// A compact date: year (4), month (2) and day (2) run together; characters after the eighth
// are ignored. 0 when the parts do not form a date. Sets the short date format to "dd/MM/yyyy".
TDateTime strYYYYMMDDtodate(const std::string& s);
// The date of a compact date written with a pattern (see FormatDateTime); empty when not a date.
std::string strYYYYMMDDtostr(const std::string& s, const std::string& format);

// Text of the first direct child element named `nombre_nodo` whose whole content is one text
// node; cleaned with EscXml and trimmed. Absent, empty or structured elements give "".
std::string IXmlValorStr(const pugi::xml_node& nodo, const std::string& nombre_nodo);
// The same text as a decimal number with "." as separator; "" gives 0, and so does a number a
// double cannot hold, so that no infinity comes out of a file.
double IXmlValorReal(const pugi::xml_node& nodo, const std::string& nombre_nodo);
// A date in the element's text read with "yyyy-MM-dd", "yyyy/MM/dd" or "dd/MM/yyyy"; any other
// format takes the text as a compact date. 0 when absent or malformed.
TDateTime IXmlValorDate(const pugi::xml_node& nodo, const std::string& nombre_nodo, const std::string& formatDate);

// The system's character cleaning of texts read from XML.
std::string EscXml(const std::string& source);

// `s` padded with "0" to at least `cant` characters, in front when `adelante`, else behind.
std::string PongoCantidadCeros(const std::string& s, int cant, bool adelante);
// `s` with every blank turned into "0".
std::string pongo_ceros(const std::string& s);

// A name or code set apart in a log line: grave accents and apostrophes removed, double quotes
// turned into blanks (ReplaceQuote), trimmed unless that leaves nothing (btrim), in apostrophes.
std::string StrQuoted(const std::string& s, bool ReplaceQuote = true, bool btrim = true);

// The i-th field (from 1) of `s` split at `del` outside double quotes, and at every "|".
std::string saco_campo(const std::string& s, int i, char del, bool trim);

inline int BoolToInt_SQL(bool b) { return b ? 1 : 0; }

} // namespace rez
