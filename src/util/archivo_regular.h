// Files named by someone else (an input folder, a settings or state folder) are opened without
// following a link and without waiting on a FIFO or a device, and read only when they are plain
// files: a name swapped after it was looked at must not make the program read another file or
// block for ever.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace rez {

// A file that cannot be read: "No se pudo leer el archivo 'ruta': motivo".
class ArchivoIlegible : public std::runtime_error {
public:
    enum class Causa {
        no_esta,       // nothing is there under that name (or a folder of the path is missing)
        no_es_archivo, // a link, a FIFO, a device or a folder: neither followed nor waited on
        no_se_lee,     // a file that could not be opened or read
        demasiado_grande, // over the size limit of its reader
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

// An open descriptor, closed when it goes.
class DescriptorLectura {
public:
    explicit DescriptorLectura(int fd) : fd_(fd) {}
    ~DescriptorLectura();
    DescriptorLectura(DescriptorLectura&& otro) noexcept : fd_(otro.suelto()) {}
    DescriptorLectura(const DescriptorLectura&) = delete;
    DescriptorLectura& operator=(const DescriptorLectura&) = delete;
    DescriptorLectura& operator=(DescriptorLectura&&) = delete;
    int fd() const { return fd_; }
    // Hands the descriptor over: this one no longer closes it.
    int suelto() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

// Opens `ruta` for reading (O_RDONLY|O_NOFOLLOW|O_NONBLOCK|O_CLOEXEC) and refuses what fstat
// says is not a regular file. Throws ArchivoIlegible.
DescriptorLectura abro_archivo_regular(const std::string& ruta);

// Reads a descriptor to its end, at most `maximo` bytes (a longer file is refused, however it
// grows while read). `ruta` names it in the refusal. With `detenible`, a stop asked while it
// reads throws LecturaDetenida: source files can be long; settings are read during a stop too.
std::string leo_hasta_el_final(const DescriptorLectura& d, const std::string& ruta, std::size_t maximo,
                               bool detenible);

// Both, for a small file read whole whatever is asked meanwhile (settings, reference lists).
std::string leo_archivo_regular(const std::string& ruta, std::size_t maximo);

} // namespace rez
