#include "app/core/bloqueo_clase.h"

#include "app/core/principal.h"
#include "util/state_files.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rez {

namespace {
// The descriptor of `ruta` locked without waiting; -1 when another run holds it.
int bloqueo_archivo(const std::string& ruta, ClaseArchivo clase) {
    const int fd = ::open(ruta.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        throw std::runtime_error("No se pudo abrir el bloqueo de " + std::string(definicion(clase).clave) +
                                 " '" + ruta + "': " + std::strerror(errno));
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
    const int e = errno;
    ::close(fd);
    if (e == EWOULDBLOCK) return -1;
    throw std::runtime_error("No se pudo tomar el bloqueo de " + std::string(definicion(clase).clave) + " '" +
                             ruta + "': " + std::strerror(e));
}
} // namespace

std::string ruta_bloqueo(ClaseArchivo clase) {
    return state_folder() + "/" + definicion(clase).clave + ".bloqueo";
}

BloqueoClases::Resultado BloqueoClases::tomo(const std::set<ClaseArchivo>& clases, ClaseArchivo& ocupada) {
    // Never waits, so that two runs taking several kinds cannot wait for each other.
    std::set<ClaseArchivo> nuevas;
    auto deshago = [&] {
        for (ClaseArchivo c : nuevas)
            suelto(c);
    };
    try {
        for (ClaseArchivo clase : clases) {
            if (tengo(clase)) continue;
            const int fd = bloqueo_archivo(ruta_bloqueo(clase), clase);
            if (fd < 0) {
                deshago();
                ocupada = clase;
                return Ocupado;
            }
            descriptores_[clase].push_back(fd);
            nuevas.insert(clase);
        }
    } catch (...) {
        deshago();
        throw;
    }
    return Tomado;
}

BloqueoClases::Resultado BloqueoClases::tomo_pendientes(ClaseArchivo clase, const std::string& carpeta) {
    // The kind's own lock comes first; a second descriptor is its pending folder's.
    auto it = descriptores_.find(clase);
    if (it == descriptores_.end()) throw std::logic_error("bloqueo de pendientes sin el de su clase");
    if (it->second.size() > 1) return Tomado;
    // Made under an existing temporary folder only; where there is none, nothing can be pending.
    const std::filesystem::path p(carpeta);
    ::mkdir(p.parent_path().c_str(), 0755);
    ::mkdir(p.c_str(), 0755);
    std::error_code ec;
    if (!std::filesystem::is_directory(p, ec)) return Tomado;
    const int fd = bloqueo_archivo(carpeta + "/.bloqueo", clase);
    if (fd < 0) return Ocupado;
    it->second.push_back(fd);
    return Tomado;
}

std::set<ClaseArchivo> BloqueoClases::tomadas() const {
    std::set<ClaseArchivo> r;
    for (const auto& [clase, fds] : descriptores_)
        r.insert(clase);
    return r;
}

void BloqueoClases::suelto(ClaseArchivo clase) {
    auto it = descriptores_.find(clase);
    if (it == descriptores_.end()) return;
    // Closing the descriptor releases its lock.
    for (int fd : it->second)
        ::close(fd);
    descriptores_.erase(it);
}

void BloqueoClases::suelto() {
    while (!descriptores_.empty())
        suelto(descriptores_.begin()->first);
}

} // namespace rez
