#include "importers/archivo_tomado.h"

#include "importers/trabajo.h"
#include "importers/xml_archivo.h"
#include "util/funcionesX.h"
#include "util/huella.h"
#include "util/parada.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rez {

namespace {

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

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

} // namespace

ArchivoIlegible::ArchivoIlegible(const std::string& ruta, std::string motivo, Causa causa)
    : std::runtime_error("No se pudo leer el archivo " + StrQuoted(ruta) + ": " + motivo),
      motivo_(std::move(motivo)), causa_(causa) {}

ArchivoTomado tomo_archivo(const std::string& carpeta, const std::string& nombre, std::size_t maximo) {
    const std::string ruta = carpeta + "/" + nombre;
    // Not waiting: a FIFO or a device put under the file's name would hold open() forever;
    // not following: a link put there would read whatever it names.
    const Descriptor d(::open(ruta.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (d.fd() < 0) {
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
    if (::fstat(d.fd(), &st) != 0)
        throw ArchivoIlegible(ruta, no_se_pudo("leer", errno), ArchivoIlegible::Causa::no_se_lee);
    if (!S_ISREG(st.st_mode))
        throw ArchivoIlegible(ruta, que_es(st.st_mode), ArchivoIlegible::Causa::no_es_archivo);

    const auto demasiado_grande = [&] {
        return ArchivoIlegible(ruta,
                               "es demasiado grande (se aceptan hasta " + std::to_string(maximo) + " bytes)",
                               ArchivoIlegible::Causa::no_se_lee);
    };
    if (static_cast<unsigned long long>(st.st_size) > maximo) throw demasiado_grande();
    ArchivoTomado t;
    t.carpeta = carpeta;
    t.nombre = nombre;
    // The size is only a hint: the file is read to its end, whatever it holds by then.
    if (st.st_size > 0) t.bytes.reserve(static_cast<std::size_t>(st.st_size));
    char bloque[1 << 16];
    for (;;) {
        atiendo_parada();
        const ssize_t n = ::read(d.fd(), bloque, sizeof bloque);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw ArchivoIlegible(ruta, no_se_pudo("leer", errno), ArchivoIlegible::Causa::no_se_lee);
        if (n == 0) break;
        if (static_cast<std::size_t>(n) > maximo - t.bytes.size()) throw demasiado_grande();
        t.bytes.append(bloque, static_cast<std::size_t>(n));
    }
    t.tamano = static_cast<long long>(t.bytes.size());
    t.sha256 = sha256_hex(t.bytes);
    return t;
}

const ArchivoTomado* tomado_por_el_lote(const Trabajo& w, const std::string& carpeta,
                                        const std::string& nombre) {
    return w.tomado && w.tomado->carpeta == carpeta && w.tomado->nombre == nombre ? w.tomado : nullptr;
}

Lectura documento_xml(Trabajo& w, const std::string& carpeta, const std::string& nombre,
                      pugi::xml_document& doc) {
    const ArchivoTomado* tomado = tomado_por_el_lote(w, carpeta, nombre);
    std::string texto;
    std::string aviso;
    try {
        texto = decodifico_fuente_xml(tomado ? tomado->bytes : tomo_archivo(carpeta, nombre).bytes, aviso);
    } catch (const ArchivoIlegible& e) {
        if (e.no_esta()) {
            w.muestroDato("No se pudo obtener el archivo: " + StrQuoted(nombre));
            return Lectura::omitido("no esta en la carpeta");
        }
        w.muestroDato(e.what());
        if (e.causa() == ArchivoIlegible::Causa::no_es_archivo) return Lectura::omitido(e.motivo());
        w.muestroDato("Error al leer el XML");
        return Lectura::ilegible("Error al leer el XML: " + e.motivo());
    }
    if (!aviso.empty()) w.muestroDato(aviso);
    std::string donde;
    if (!parseo_xml(texto, doc, &donde)) {
        w.muestroDato("Error al leer el XML");
        return Lectura::ilegible("Error al leer el XML (" + donde + ")");
    }
    return {};
}

} // namespace rez
