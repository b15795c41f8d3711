#include "app/core/bloqueo_clase.h"

#include "app/core/principal.h"
#include "util/digitos.h"
#include "util/escritura.h"
#include "util/state_files.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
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
        anoto_pid(fd);
        descriptores_.insert(fd);
    }
    return Tomado;
}

void BloqueoClases::suelto() {
    // Closing the descriptor releases its lock.
    for (int fd : descriptores_) {
        borro_pid(fd);
        ::close(fd);
    }
    descriptores_.clear();
}

void anoto_pid(int fd) {
    // Best effort: the lock itself is the flock, the id only tells who holds it.
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) == 0 && ::lseek(fd, 0, SEEK_SET) == 0) escribo_todo(fd, pid.data(), pid.size());
}

void borro_pid(int fd) {
    // Nothing more to do when it cannot be emptied: a reader also checks that the lock is held.
    if (::ftruncate(fd, 0) != 0) return;
}

namespace {
// Whether the kernel's list of file locks holds a lock on the file of `st`; true when the list
// cannot be read (the process id alone then decides).
bool flock_tomado(const struct stat& st) {
    std::FILE* f = std::fopen("/proc/locks", "re");
    if (!f) return true;
    char buscado[64];
    std::snprintf(buscado, sizeof buscado, " %02x:%02x:%lu ", major(st.st_dev), minor(st.st_dev),
                  static_cast<unsigned long>(st.st_ino));
    char linea[256];
    bool hay = false;
    while (!hay && std::fgets(linea, sizeof linea, f))
        hay = std::strstr(linea, " FLOCK ") && std::strstr(linea, buscado);
    std::fclose(f);
    return hay;
}
} // namespace

long pid_en_curso(const std::string& ruta) {
    const int fd = ::open(ruta.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return 0;
    char texto[32];
    struct stat st {};
    const ssize_t n = ::fstat(fd, &st) == 0 ? ::read(fd, texto, sizeof texto - 1) : -1;
    ::close(fd);
    // A process id left by a run that was killed may belong to another process by now.
    if (n <= 0 || !flock_tomado(st)) return 0;
    std::string_view leido(texto, static_cast<std::size_t>(n));
    if (leido.back() == '\n') leido.remove_suffix(1);
    long long pid = 0;
    if (!entero_acotado(leido, 1LL << 31, pid) || pid <= 0) return 0;
    // Alive, also when it belongs to someone this process may not signal.
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno != EPERM) return 0;
    return static_cast<long>(pid);
}

} // namespace rez
