/*
 * Takes a source file's bytes once and hashes them, and turns an XML source into decoded text or a
 * parsed tree. It uses the bytes the batch already took when they are for the same folder and
 * name, and reads the file now otherwise. texto_fuente_xml turns read failures into outcomes: a
 * missing name or a non-file is left alone, and anything else is unreadable. documento_xml runs it
 * and then parses, reporting ill-formed text through xml_mal_formado.
 */
#include "importers/archivo_tomado.h"

#include "importers/trabajo.h"
#include "importers/xml_archivo.h"
#include "util/funcionesX.h"
#include "util/huella.h"

namespace rez {

ArchivoTomado tomo_archivo(const std::string& carpeta, const std::string& nombre, std::size_t maximo) {
    ArchivoTomado t;
    t.carpeta = carpeta;
    t.nombre = nombre;
    const std::string ruta = carpeta + "/" + nombre;
    t.bytes = leo_hasta_el_final(abro_archivo_regular(ruta), ruta, maximo, true);
    t.tamano = static_cast<long long>(t.bytes.size());
    t.sha256 = sha256_hex(t.bytes);
    return t;
}

ArchivoTomado* tomado_por_el_lote(const Trabajo& w, const std::string& carpeta,
                                        const std::string& nombre) {
    // Both folder and name must match; any other file gets null, so the caller reads it from disk.
    return w.tomado && w.tomado->carpeta == carpeta && w.tomado->nombre == nombre ? w.tomado : nullptr;
}

Lectura texto_fuente_xml(Trabajo& w, const std::string& carpeta, const std::string& nombre, std::string& texto) {
    ArchivoTomado* tomado = tomado_por_el_lote(w, carpeta, nombre);
    std::string aviso;
    try {
        // The batch's bytes are handed over: not needed once decoded, and a large file is not
        // held beside its text and its tree.
        texto = decodifico_fuente_xml(tomado ? std::move(tomado->bytes) : tomo_archivo(carpeta, nombre).bytes,
                                      aviso);
    } catch (const ArchivoIlegible& e) {
        // A missing file is left alone rather than counted as unreadable.
        if (e.no_esta()) {
            w.muestroDato("No se pudo obtener el archivo: " + StrQuoted(nombre));
            return Lectura::omitido("no esta en la carpeta");
        }
        w.muestroDato(e.what());
        // A link, FIFO or folder in the file's place is left alone, with the reason already
        // logged.
        if (e.causa() == ArchivoIlegible::Causa::no_es_archivo) return Lectura::omitido(e.motivo());
        w.muestroDato("Error al leer el XML");
        return Lectura::ilegible("Error al leer el XML: " + e.motivo());
    }
    // A decoding warning is only logged; the text still counts as read.
    if (!aviso.empty()) w.muestroDato(aviso);
    return {};
}

Lectura xml_mal_formado(Trabajo& w, const std::string& donde) {
    w.muestroDato("Error al leer el XML");
    return Lectura::ilegible("Error al leer el XML (" + donde + ")");
}

Lectura documento_xml(Trabajo& w, const std::string& carpeta, const std::string& nombre,
                      pugi::xml_document& doc) {
    std::string texto;
    // Any outcome other than read is returned as it is, so nothing is parsed.
    if (Lectura l = texto_fuente_xml(w, carpeta, nombre, texto); l.fin != Lectura::Fin::leido) return l;
    std::string donde;
    // `donde` tells where the parser found the fault and goes into the reason.
    if (!parseo_xml(std::move(texto), doc, &donde)) return xml_mal_formado(w, donde);
    return {};
}

} // namespace rez
