// A source file taken once: its bytes read from one descriptor and their SHA-256. The readers
// parse exactly these bytes and the import journal records exactly this hash, so what is
// recorded is what was read, whatever happens to the path afterwards.
#pragma once

#include <stdexcept>
#include <string>

namespace rez {

struct Trabajo;

struct ArchivoTomado {
    std::string carpeta, nombre; // where it was taken from
    std::string bytes;           // exactly what was read from the descriptor
    std::string sha256;          // of bytes
    long long tamano = 0;
};

// A file that cannot be taken: "No se pudo leer el archivo 'carpeta/nombre': motivo".
class ArchivoIlegible : public std::runtime_error {
public:
    ArchivoIlegible(const std::string& ruta, std::string motivo, bool no_esta);
    // The reason alone: "es un enlace simbólico, que no se sigue", "no es un archivo (es una
    // tubería)", "no se pudo abrir el archivo (No such file or directory)".
    const std::string& motivo() const { return motivo_; }
    // Nothing is there under that name (or a folder of the path is missing).
    bool no_esta() const { return no_esta_; }

private:
    std::string motivo_;
    bool no_esta_;
};

// Opens carpeta/nombre without following a link and without waiting on a FIFO or device
// (O_RDONLY|O_NOFOLLOW|O_NONBLOCK|O_CLOEXEC), refuses what fstat says is not a regular file,
// reads it whole from that descriptor and hashes it. Throws ArchivoIlegible (reason in Spanish,
// naming the file) when it cannot, and LecturaDetenida when a stop is asked while it reads.
ArchivoTomado tomo_archivo(const std::string& carpeta, const std::string& nombre);

// The text of an XML source file as its readers parse it: `tomado`'s bytes, or (null) the file
// taken now; decoded. False, with the reason and "Error al leer el XML" in the log, when it
// cannot be taken.
bool texto_xml_tomado(Trabajo& w, const ArchivoTomado* tomado, const std::string& carpeta,
                      const std::string& nombre, std::string& texto);

// The batch's file when it is carpeta/nombre, null otherwise.
const ArchivoTomado* tomado_por_el_lote(const Trabajo& w, const std::string& carpeta, const std::string& nombre);

} // namespace rez
