// A source file taken once: its bytes read from one descriptor and their SHA-256. The readers
// parse exactly these bytes and the import journal records exactly this hash, so what is
// recorded is what was read, whatever happens to the path afterwards.
#pragma once

#include "util/archivo_regular.h"

#include <pugixml.hpp>
#include <string>

namespace rez {

struct Trabajo;
struct Lectura;

struct ArchivoTomado {
    std::string carpeta, nombre; // where it was taken from
    std::string bytes;           // exactly what was read from the descriptor
    std::string sha256;          // of bytes
    long long tamano = 0;
};

// Reads carpeta/nombre whole as a plain file (abro_archivo_regular) and hashes its bytes.
// Throws ArchivoIlegible (reason in Spanish, naming the file) when it cannot, and
// LecturaDetenida when a stop is asked while it reads. A file longer than `maximo` bytes is
// refused without being read past that.
ArchivoTomado tomo_archivo(const std::string& carpeta, const std::string& nombre,
                           std::size_t maximo = static_cast<std::size_t>(-1));

// The decoded text of an XML source file as its readers read it: the bytes the batch took
// (Trabajo::tomado, which it takes over), or, outside a batch, the file taken now. A name with
// nothing there, or with a link, a FIFO or a folder in its place, is left alone with a line; a
// file that cannot be taken is unreadable ("Error al leer el XML" in the log).
Lectura texto_fuente_xml(Trabajo& w, const std::string& carpeta, const std::string& nombre, std::string& texto);
// A text that is not well-formed: "Error al leer el XML" in the log, and where (`donde`) in
// the reason.
Lectura xml_mal_formado(Trabajo& w, const std::string& donde);

// An XML source file parsed into `doc` as its readers read it: the bytes the batch took
// (Trabajo::tomado), or, outside a batch, the file taken now; decoded. A name with nothing there,
// or with a link, a FIFO or a folder in its place, is left alone with a line; a file that cannot
// be taken or is not well-formed is unreadable: "Error al leer el XML" in the log, and with where
// its fault is as the reason.
Lectura documento_xml(Trabajo& w, const std::string& carpeta, const std::string& nombre,
                      pugi::xml_document& doc);

// The batch's file when it is carpeta/nombre, null otherwise.
ArchivoTomado* tomado_por_el_lote(const Trabajo& w, const std::string& carpeta,
                                        const std::string& nombre);

} // namespace rez
