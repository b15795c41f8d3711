// A source file taken once: its bytes read from one descriptor and their SHA-256. The readers
// parse exactly these bytes and the import journal records exactly this hash, so what is
// recorded is what was read, whatever happens to the path afterwards.
#pragma once

#include <pugixml.hpp>
#include <stdexcept>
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

// A file that cannot be taken: "No se pudo leer el archivo 'carpeta/nombre': motivo".
class ArchivoIlegible : public std::runtime_error {
public:
    enum class Causa {
        no_esta,       // nothing is there under that name (or a folder of the path is missing)
        no_es_archivo, // a link, a FIFO, a device or a folder: neither followed nor waited on
        no_se_lee,     // a file that could not be opened or read
    };
    ArchivoIlegible(const std::string& ruta, std::string motivo, Causa causa);
    // The reason alone: "es un enlace simbólico, que no se sigue", "no es un archivo (es una
    // tubería)", "no se pudo abrir el archivo (No such file or directory)".
    const std::string& motivo() const { return motivo_; }
    Causa causa() const { return causa_; }
    bool no_esta() const { return causa_ == Causa::no_esta; }

private:
    std::string motivo_;
    Causa causa_;
};

// Opens carpeta/nombre without following a link and without waiting on a FIFO or device
// (O_RDONLY|O_NOFOLLOW|O_NONBLOCK|O_CLOEXEC), refuses what fstat says is not a regular file,
// reads it whole from that descriptor and hashes it. Throws ArchivoIlegible (reason in Spanish,
// naming the file) when it cannot, and LecturaDetenida when a stop is asked while it reads.
// A file longer than `maximo` bytes is refused without being read past that.
ArchivoTomado tomo_archivo(const std::string& carpeta, const std::string& nombre,
                           std::size_t maximo = static_cast<std::size_t>(-1));

// An XML source file parsed into `doc` as its readers read it: the bytes the batch took
// (Trabajo::tomado), or, outside a batch, the file taken now; decoded. A name with nothing there,
// or with a link, a FIFO or a folder in its place, is left alone with a line; a file that cannot
// be taken or is not well-formed is unreadable: "Error al leer el XML" in the log, and with where
// its fault is as the reason.
Lectura documento_xml(Trabajo& w, const std::string& carpeta, const std::string& nombre,
                      pugi::xml_document& doc);

// The batch's file when it is carpeta/nombre, null otherwise.
const ArchivoTomado* tomado_por_el_lote(const Trabajo& w, const std::string& carpeta,
                                        const std::string& nombre);

} // namespace rez
