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
#include <filesystem>
#include <stdexcept>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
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
            anoto_pid(fd);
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
    for (int fd : it->second) {
        borro_pid(fd);
        ::close(fd);
    }
    descriptores_.erase(it);
}

void BloqueoClases::suelto() {
    while (!descriptores_.empty())
        suelto(descriptores_.begin()->first);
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
