#include "util/funcionesX.h"

#include "util/avance_lectura.h"
#include "util/digitos.h"
#include "util/text.h"

#include <cstring>
#include <utility>
#include <vector>

namespace rez {

namespace {

// A part of a compact date: leading blanks, which the integer conversion skips, then digits
// only, so that "2024-1-5" style texts are not dates while "2024 131" is 31 January 2024.
bool parte_fecha(const std::string& s, std::size_t desde, std::size_t cant, int& out) {
    std::string p = copy_chars(s, desde, cant);
    p.erase(0, p.find_first_not_of(' '));
    int v = 0;
    if (p.empty() || !digitos(p, 0, p.size(), v)) return false;
    out = v;
    return true;
}

// The date of a compact date, 0 when its parts do not form one.
TDateTime fecha_compacta(const std::string& s) {
    int y = 0, m = 0, d = 0;
    if (!parte_fecha(s, 1, 4, y) || !parte_fecha(s, 5, 2, m) || !parte_fecha(s, 7, 2, d)) return 0;
    TDateTime out = 0;
    if (!TryEncodeDate(y, m, d, out)) return 0;
    return out;
}

bool mismo_nombre(const char* nombre, const std::string& buscado) {
    if (buscado == nombre) return true;
    // Documents that qualify their elements ("ns:Guia") are read by the local name too.
    const char* colon = std::strrchr(nombre, ':');
    return colon != nullptr && buscado == colon + 1;
}

// Text of the first direct child element so named, when its whole content is one text node.
std::string valor_crudo(const pugi::xml_node& nodo, const std::string& nombre_nodo) {
    avance_en(nodo);
    for (pugi::xml_node hijo = nodo.first_child(); hijo; hijo = hijo.next_sibling()) {
        if (hijo.type() != pugi::node_element || !mismo_nombre(hijo.name(), nombre_nodo)) continue;
        pugi::xml_node texto = hijo.first_child();
        if (texto && texto.type() == pugi::node_pcdata && !texto.next_sibling()) return texto.value();
        return {};
    }
    return {};
}

void reemplazo(std::u32string& s, std::u32string_view de, std::u32string_view por) {
    if (de.empty() || s.find(de) == std::u32string::npos) return;
    std::u32string out;
    out.reserve(s.size());
    std::size_t pos = 0;
    while (true) {
        std::size_t hit = s.find(de, pos);
        if (hit == std::u32string::npos) break;
        out.append(s, pos, hit - pos);
        out.append(por);
        pos = hit + de.size();
    }
    out.append(s, pos, std::u32string::npos);
    s = std::move(out);
}

} // namespace

TDateTime strYYYYMMDDtodate(const std::string& s) {
    SetShortDateFormat("dd/MM/yyyy");
    return fecha_compacta(s);
}

std::string strYYYYMMDDtostr(const std::string& s, const std::string& format) {
    TDateTime d = fecha_compacta(s);
    if (d == 0) return {};
    return FormatDateTime(format, d);
}

std::string IXmlValorStr(const pugi::xml_node& nodo, const std::string& nombre_nodo) {
    return Trim(EscXml(valor_crudo(nodo, nombre_nodo)));
}

double IXmlValorReal(const pugi::xml_node& nodo, const std::string& nombre_nodo) {
    std::string t = Trim(EscXml(valor_crudo(nodo, nombre_nodo)));
    if (t.empty()) return 0;
    return StrToFloatDef(t);
}

TDateTime IXmlValorDate(const pugi::xml_node& nodo, const std::string& nombre_nodo,
                        const std::string& formatDate) {
    // A time after the date ("2024/01/31 12:00:00") is cut off here.
    std::string v = left_chars(valor_crudo(nodo, nombre_nodo), 10);
    std::string compacta;
    if (formatDate == "yyyy-MM-dd" || formatDate == "yyyy/MM/dd") {
        compacta = copy_chars(v, 1, 4) + copy_chars(v, 6, 2) + copy_chars(v, 9, 2);
    } else if (formatDate == "dd/MM/yyyy") {
        compacta = copy_chars(v, 7, 4) + copy_chars(v, 4, 2) + copy_chars(v, 1, 2);
    } else {
        compacta = v;
    }
    return strYYYYMMDDtodate(compacta);
}

std::string EscXml(const std::string& source) {
    // Applied one after the other: later steps see what earlier ones left (a line break between
    // U+00C3 and U+00B1 only disappears at its own step, after the pair would have matched).
    static const std::vector<std::pair<std::u32string, std::u32string>> pasos = {
        {U"&", U"amp;"},
        {U"<", U""},
        {U">", U""},
        {U"\u00C1", U"A"},
        {U"\u00C9", U"E"},
        {U"\u00CD", U"I"},
        {U"\u00D3", U"O"},
        {U"\u00DA", U"U"},
        {U"\u00E1", U"a"},
        {U"\u00E9", U"e"},
        {U"\u00ED", U"i"},
        {U"\u00F3", U"o"},
        {U"\u00FA", U"u"},
        {U"\u00D1", U"N"},
        {U"\u00F1", U"n"},
        // UTF-8 texts that went through Windows-1252 once: ñ, ó, í, Ñ.
        {U"\u00C3\u00B1", U"n"},
        {U"\u00C3\u00B3", U"o"},
        {U"\u00C3\u00AD", U"i"},
        {U"\u00C3\u2018", U"N"},
        {U"\n", U""},
        {U"\r", U""},
        {U"\u00C3", U"A"},
        {U"?", U""},
        {U"\u0081", U""},
        {U"'", U""},
        {U"\u2019", U" "},
    };
    std::u32string s = to_u32(source);
    for (const auto& [de, por] : pasos)
        reemplazo(s, de, por);
    // Removing single characters cannot form new ones, so one pass does the whole range.
    std::u32string out;
    out.reserve(s.size());
    for (char32_t c : s)
        if (c < 0x8B || c > 0xFF) out.push_back(c);
    return to_utf8(out);
}

std::string PongoCantidadCeros(const std::string& s, int cant, bool adelante) {
    std::size_t n = char_count(s);
    if (cant <= 0 || n >= static_cast<std::size_t>(cant)) return s;
    std::string ceros(static_cast<std::size_t>(cant) - n, '0');
    return adelante ? ceros + s : s + ceros;
}

std::string pongo_ceros(const std::string& s) {
    std::string out = s;
    for (char& c : out)
        if (c == ' ') c = '0';
    return out;
}

std::string StrQuoted(const std::string& s, bool ReplaceQuote, bool btrim) {
    std::string t = remove_chars(s, "`'");
    if (ReplaceQuote)
        for (char& c : t)
            if (c == '"') c = ' ';
    if (btrim) {
        // A text of blanks keeps its blanks rather than becoming ''.
        std::string r = Trim(t);
        if (!r.empty()) t = std::move(r);
    }
    return "'" + t + "'";
}

std::string saco_campo(const std::string& s, int i, char del, bool trim) {
    if (s.empty() || i < 1) return {};
    std::string t = s;
    bool entre_comillas = false;
    for (char& c : t) {
        if (c == '"')
            entre_comillas = !entre_comillas;
        else if (c == del && !entre_comillas)
            c = '|';
    }
    // Every "|" separates, also those that were in the text from the start.
    int pieza = 1;
    std::size_t inicio = 0;
    while (pieza < i) {
        std::size_t barra = t.find('|', inicio);
        if (barra == std::string::npos) return {};
        inicio = barra + 1;
        ++pieza;
    }
    std::size_t fin = t.find('|', inicio);
    std::string campo =
        remove_chars(t.substr(inicio, fin == std::string::npos ? std::string::npos : fin - inicio), "\"");
    return trim ? Trim(campo) : campo;
}

} // namespace rez
