#include "app/core/bloqueo_clase.h"

#include "app/core/principal.h"
#include "util/state_files.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/file.h>
#include <unistd.h>

namespace rez {

std::string ruta_bloqueo(ClaseArchivo clase) {
    return state_folder() + "/" + definicion(clase).clave + ".bloqueo";
}

BloqueoClases::Resultado BloqueoClases::tomo(const std::set<ClaseArchivo>& clases, ClaseArchivo& ocupada) {
    suelto();
    // Never waits, so that two runs taking several kinds cannot wait for each other.
    for (ClaseArchivo clase : clases) {
        const std::string ruta = ruta_bloqueo(clase);
        const int fd = ::open(ruta.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            const int e = errno;
            suelto();
            throw std::runtime_error("No se pudo abrir el bloqueo de " +
                                     std::string(definicion(clase).clave) + " '" + ruta +
                                     "': " + std::strerror(e));
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int e = errno;
            ::close(fd);
            suelto();
            if (e == EWOULDBLOCK) {
                ocupada = clase;
                return Ocupado;
            }
            throw std::runtime_error("No se pudo tomar el bloqueo de " +
                                     std::string(definicion(clase).clave) + " '" + ruta +
                                     "': " + std::strerror(e));
        }
        descriptores_.insert(fd);
    }
    return Tomado;
}

void BloqueoClases::suelto() {
    // Closing the descriptor releases its lock.
    for (int fd : descriptores_)
        ::close(fd);
    descriptores_.clear();
}

} // namespace rez
