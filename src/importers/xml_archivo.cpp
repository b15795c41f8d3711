#include "importers/xml_archivo.h"

#include "util/text.h"

#include <fstream>
#include <iconv.h>

namespace rez {

namespace {
std::string convierto(const std::string& bytes, const char* desde) {
    iconv_t cd = iconv_open("UTF-8", desde);
    if (cd == reinterpret_cast<iconv_t>(-1)) return bytes;
    std::string out(bytes.size() * 4 + 16, '\0');
    char* in = const_cast<char*>(bytes.data());
    size_t in_left = bytes.size();
    char* dst = out.data();
    size_t out_left = out.size();
    while (in_left > 0) {
        if (iconv(cd, &in, &in_left, &dst, &out_left) != static_cast<size_t>(-1)) break;
        // A byte the encoding does not define is skipped rather than ending the file.
        ++in;
        --in_left;
    }
    iconv_close(cd);
    out.resize(out.size() - out_left);
    return out;
}
// Windows-1252 by table: the five bytes it leaves undefined keep their own code point, as the
// system's own decoder does, so that the cleaning of texts can remove them.
std::string desde_1252(const std::string& bytes) {
    static const char32_t alto[32] = {0x20AC, 0x81,   0x201A, 0x192,  0x201E, 0x2026, 0x2020, 0x2021,
                                      0x2C6,  0x2030, 0x160,  0x2039, 0x152,  0x8D,   0x17D,  0x8F,
                                      0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x2DC,  0x2122, 0x161,  0x203A, 0x153,  0x9D,   0x17E,  0x178};
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (char c : bytes) {
        const unsigned char b = static_cast<unsigned char>(c);
        if (b < 0x80)
            out.push_back(c);
        else
            append_utf8(out, b < 0xA0 ? alto[b - 0x80] : static_cast<char32_t>(b));
    }
    return out;
}
} // namespace

std::string decodifico_xml(const std::string& bytes) {
    auto empieza = [&](std::initializer_list<unsigned char> bom) {
        if (bytes.size() < bom.size()) return false;
        std::size_t i = 0;
        for (unsigned char b : bom)
            if (static_cast<unsigned char>(bytes[i++]) != b) return false;
        return true;
    };
    if (empieza({0xEF, 0xBB, 0xBF})) return bytes.substr(3);
    if (empieza({0xFF, 0xFE})) return convierto(bytes.substr(2), "UTF-16LE");
    if (empieza({0xFE, 0xFF})) return convierto(bytes.substr(2), "UTF-16BE");
    return desde_1252(bytes);
}

bool leo_texto_xml(const std::string& path, std::string& utf8) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    // Straight into one string (a string stream copies it once more): files of thousands of
    // guides are several megabytes.
    std::string bytes;
    char bloque[1 << 16];
    while (in.read(bloque, sizeof bloque) || in.gcount() > 0)
        bytes.append(bloque, static_cast<std::size_t>(in.gcount()));
    if (in.bad()) return false;
    utf8 = decodifico_xml(bytes);
    return true;
}

bool parseo_xml(const std::string& utf8, pugi::xml_document& doc) {
    // Default parsing: comments and the document type are left out, and only the predefined
    // entities are known, so a document cannot make the reader fetch or expand anything.
    pugi::xml_parse_result r =
        doc.load_buffer(utf8.data(), utf8.size(), pugi::parse_default, pugi::encoding_utf8);
    return static_cast<bool>(r);
}

} // namespace rez
