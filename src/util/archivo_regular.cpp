/*
 * Opens a file only when it turns out to be a plain file, and reads it whole within a size limit.
 * Every refusal becomes an ArchivoIlegible whose message names the path and whose cause says why.
 * abro_archivo_regular opens the file without following a final link or waiting on a FIFO, then
 * checks the open descriptor. leo_hasta_el_final reads that descriptor in blocks until end of
 * file. leo_archivo_regular chains the two, and DescriptorLectura closes the descriptor when it
 * goes out of scope.
 */
#include "util/archivo_regular.h"

#include "util/funcionesX.h"
#include "util/parada.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rez {

namespace {

std::string no_se_pudo(const char* que, int error) {
    return std::string("no se pudo ") + que + " el archivo (" + std::strerror(error) + ")";
}

// What a name that is not a regular file is, for the operator.
std::string que_es(mode_t modo) {
    if (S_ISDIR(modo)) return "no es un archivo (es una carpeta)";
    if (S_ISFIFO(modo)) return "no es un archivo (es una tubería)";
    if (S_ISSOCK(modo)) return "no es un archivo (es un socket)";
    if (S_ISCHR(modo) || S_ISBLK(modo)) return "no es un archivo (es un dispositivo)";
    return "no es un archivo";
}

// `tamano` is what fstat gave; 0 when the file grew past the limit while it was read.
ArchivoIlegible demasiado_grande(const std::string& ruta, std::size_t maximo, unsigned long long tamano) {
    const std::string cuanto = tamano > 0 ? "tiene " + std::to_string(tamano) + " bytes"
                                          : "tiene más de " + std::to_string(maximo) + " bytes";
    return ArchivoIlegible(ruta,
                           "es demasiado grande (" + cuanto + "; se aceptan hasta " + std::to_string(maximo) +
                               " bytes)",
                           ArchivoIlegible::Causa::demasiado_grande);
}

} // namespace

// what() carries the whole sentence with the quoted path, while motivo_ keeps the reason alone for
// callers that build their own message.
ArchivoIlegible::ArchivoIlegible(const std::string& ruta, std::string motivo, Causa causa)
    : std::runtime_error("No se pudo leer el archivo " + StrQuoted(ruta) + ": " + motivo),
      motivo_(std::move(motivo)), causa_(causa) {}

DescriptorLectura::~DescriptorLectura() {
    if (fd_ >= 0) ::close(fd_);
}

DescriptorLectura abro_archivo_regular(const std::string& ruta) {
    // O_NOFOLLOW makes a final symbolic link fail the open, and O_NONBLOCK keeps a FIFO without a
    // writer from blocking it.
    DescriptorLectura d(::open(ruta.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (d.fd() < 0) {
        // errno is saved first because lstat below may overwrite it. ELOOP alone can also mean a
        // loop among the folders of the path, so lstat confirms that the name itself is a link.
        const int error = errno;
        struct stat st {};
        if (error == ELOOP && ::lstat(ruta.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
            throw ArchivoIlegible(ruta, "es un enlace simbólico, que no se sigue",
                                  ArchivoIlegible::Causa::no_es_archivo);
        throw ArchivoIlegible(ruta, no_se_pudo("abrir", error),
                              error == ENOENT || error == ENOTDIR ? ArchivoIlegible::Causa::no_esta
                                                                  : ArchivoIlegible::Causa::no_se_lee);
    }
    struct stat st {};
    // The type is checked on the open descriptor, not on the name, so it describes the very file
    // that will be read.
    if (::fstat(d.fd(), &st) != 0)
        throw ArchivoIlegible(ruta, no_se_pudo("leer", errno), ArchivoIlegible::Causa::no_se_lee);
    if (!S_ISREG(st.st_mode)) throw ArchivoIlegible(ruta, que_es(st.st_mode), ArchivoIlegible::Causa::no_es_archivo);
    return d;
}

std::string leo_hasta_el_final(const DescriptorLectura& d, const std::string& ruta, std::size_t maximo,
                               bool detenible) {
    struct stat st {};
    std::string bytes;
    if (::fstat(d.fd(), &st) == 0 && st.st_size > 0) {
        if (static_cast<unsigned long long>(st.st_size) > maximo)
            throw demasiado_grande(ruta, maximo, static_cast<unsigned long long>(st.st_size));
        // The size is only a hint: the file is read to its end, whatever it holds by then.
        bytes.reserve(static_cast<std::size_t>(st.st_size));
    }
    char bloque[1 << 16];
    for (;;) {
        if (detenible) atiendo_parada();
        const ssize_t n = ::read(d.fd(), bloque, sizeof bloque);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw ArchivoIlegible(ruta, no_se_pudo("leer", errno), ArchivoIlegible::Causa::no_se_lee);
        if (n == 0) break;
        // bytes.size() never exceeds maximo, so the subtraction cannot wrap. With maximo 100, 90
        // bytes held and a 20-byte block, 20 > 10 and the file is refused.
        if (static_cast<std::size_t>(n) > maximo - bytes.size()) throw demasiado_grande(ruta, maximo, 0);
        bytes.append(bloque, static_cast<std::size_t>(n));
    }
    return bytes;
}

std::string leo_archivo_regular(const std::string& ruta, std::size_t maximo) {
    return leo_hasta_el_final(abro_archivo_regular(ruta), ruta, maximo, false);
}

} // namespace rez
