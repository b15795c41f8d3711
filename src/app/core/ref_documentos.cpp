/*
 * Finds the folder holding the reference-document list, and splits the list's bytes into
 * upper-case lines.
 */
#include "app/core/ref_documentos.h"

#include "importers/xml_archivo.h"
#include "util/InifilesX.h"
#include "util/text.h"

namespace rez {

std::string carpeta_ref_doc() {
    // An empty key in the working folder's file counts as missing, so the plain file name is tried
    // next.
    const std::string carpeta = get_ini(GetCurrentDir() + "/IMPORTACION.INI", "GENERAL", "REF_DOC");
    if (!carpeta.empty()) return carpeta;
    return get_ini("IMPORTACION.INI", "GENERAL", "REF_DOC");
}

std::vector<std::string> lineas_ref_doc(const std::string& bytes) {
    std::string texto = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? bytes.substr(3) : bytes;
    // Valid UTF-8 is exactly what comes back unchanged through the decoder.
    if (to_utf8(to_u32(texto)) != texto) texto = decodifico_xml(texto);
    std::vector<std::string> lineas;
    std::size_t desde = 0;
    // For example, "a\r\nb\rc\n" gives "A", "B", "C". A final line ending adds no empty line, and
    // CRLF counts as one ending.
    for (std::size_t i = 0; i < texto.size(); ++i) {
        if (texto[i] != '\r' && texto[i] != '\n') continue;
        lineas.push_back(UpperCase(std::string_view(texto).substr(desde, i - desde)));
        if (texto[i] == '\r' && i + 1 < texto.size() && texto[i + 1] == '\n') ++i;
        desde = i + 1;
    }
    if (desde < texto.size()) lineas.push_back(UpperCase(std::string_view(texto).substr(desde)));
    return lineas;
}

} // namespace rez
