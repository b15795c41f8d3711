#include "app/core/bloqueo_clase.h"

#include "app/core/principal.h"
#include "util/digitos.h"
#include "util/escritura.h"
#include "util/hora_local.h"
#include "util/state_files.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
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
            desde_[clase] = std::time(nullptr);
            anoto_titular(fd, rol_, desde_[clase]);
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
    desde_.erase(clase);
}

void BloqueoClases::anoto_guias(ClaseArchivo clase, int guias) {
    auto it = descriptores_.find(clase);
    if (it == descriptores_.end() || it->second.empty()) return;
    anoto_titular(it->second.front(), rol_, desde_[clase], guias);
}

void BloqueoClases::suelto() {
    while (!descriptores_.empty())
        suelto(descriptores_.begin()->first);
}

namespace {
// Best effort: the lock itself is the flock, the text only tells who holds it. One write, so
// that a reader sees the old text or the new one (or none), never half of one.
void escribo_titular(int fd, const std::string& texto) {
    if (::ftruncate(fd, 0) == 0 && ::lseek(fd, 0, SEEK_SET) == 0) escribo_todo(fd, texto.data(), texto.size());
}

// "2024-03-11T10:35:12-03:00": the local time with its offset, so that any reader gets the instant.
std::string iso_local(std::time_t t) {
    const std::tm tm = hora_local(t);
    const std::string fecha = con_formato(tm, "%Y-%m-%dT%H:%M:%S");
    const long desplazamiento = tm.tm_gmtoff;
    const long minutos = (desplazamiento < 0 ? -desplazamiento : desplazamiento) / 60;
    char zona[8];
    std::snprintf(zona, sizeof zona, "%c%02ld:%02ld", desplazamiento < 0 ? '-' : '+', minutos / 60, minutos % 60);
    return fecha + zona;
}

bool leo_iso(std::string_view s, std::time_t& t) {
    int anio = 0, mes = 0, dia = 0, h = 0, m = 0, seg = 0, zh = 0, zm = 0;
    if (s.size() != 25 || s[4] != '-' || s[7] != '-' || s[10] != 'T' || s[13] != ':' || s[16] != ':' ||
        (s[19] != '+' && s[19] != '-') || s[22] != ':' || !digitos(s, 0, 4, anio) || !digitos(s, 5, 2, mes) ||
        !digitos(s, 8, 2, dia) || !digitos(s, 11, 2, h) || !digitos(s, 14, 2, m) || !digitos(s, 17, 2, seg) ||
        !digitos(s, 20, 2, zh) || !digitos(s, 23, 2, zm))
        return false;
    if (mes < 1 || mes > 12 || dia < 1 || dia > 31 || h > 23 || m > 59 || seg > 60 || zh > 23 || zm > 59)
        return false;
    std::tm tm{};
    tm.tm_year = anio - 1900;
    tm.tm_mon = mes - 1;
    tm.tm_mday = dia;
    tm.tm_hour = h;
    tm.tm_min = m;
    tm.tm_sec = seg;
    const long zona = (zh * 3600L + zm * 60L) * (s[19] == '-' ? -1 : 1);
    const std::time_t utc = ::timegm(&tm);
    // A day the month does not have (timegm would carry it into the next) is no date.
    std::tm leido{};
    if (!::gmtime_r(&utc, &leido) || leido.tm_mday != dia || leido.tm_mon != mes - 1) return false;
    t = utc - zona;
    return true;
}
} // namespace

std::string texto_titular(const std::string& rol, std::time_t desde, int guias) {
    std::string texto = std::to_string(::getpid()) + " rol=" + rol + " desde=" + iso_local(desde);
    if (guias >= 0) texto += " guias=" + std::to_string(guias);
    return texto + "\n";
}

bool leo_titular(const std::string& texto, TitularBloqueo& t) {
    t = TitularBloqueo{};
    std::string_view resto(texto);
    if (!resto.empty() && resto.back() == '\n') resto.remove_suffix(1);
    bool primero = true;
    while (!resto.empty()) {
        const std::size_t blanco = resto.find(' ');
        const std::string_view campo = resto.substr(0, blanco);
        resto.remove_prefix(blanco == std::string_view::npos ? resto.size() : blanco + 1);
        long long n = 0;
        if (primero) {
            if (!entero_acotado(campo, 1LL << 31, n) || n <= 0 || n >= (1LL << 31)) return false;
            t.pid = static_cast<long>(n);
            primero = false;
        } else if (campo.rfind("rol=", 0) == 0) {
            t.rol = std::string(campo.substr(4));
        } else if (campo.rfind("desde=", 0) == 0) {
            if (!leo_iso(campo.substr(6), t.desde)) t.desde = 0;
        } else if (campo.rfind("guias=", 0) == 0 && entero_acotado(campo.substr(6), 1LL << 30, n)) {
            t.guias = static_cast<int>(n);
        }
        // A field this reader does not know is skipped: a newer holder may say more.
    }
    return t.pid != 0;
}

void anoto_titular(int fd, const std::string& rol, std::time_t desde, int guias) {
    escribo_titular(fd, texto_titular(rol, desde, guias));
}

void anoto_pid(int fd) {
    escribo_titular(fd, std::to_string(::getpid()) + "\n");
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

TitularBloqueo titular_en_curso(const std::string& ruta) {
    const int fd = ::open(ruta.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return {};
    char texto[160];
    struct stat st {};
    const ssize_t n = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? ::read(fd, texto, sizeof texto) : -1;
    ::close(fd);
    // A process id left by a run that was killed may belong to another process by now; a text
    // longer than any holder writes is not one.
    if (n <= 0 || n == static_cast<ssize_t>(sizeof texto) || !flock_tomado(st)) return {};
    TitularBloqueo t;
    if (!leo_titular(std::string(texto, static_cast<std::size_t>(n)), t)) return {};
    // Alive, also when it belongs to someone this process may not signal.
    if (::kill(static_cast<pid_t>(t.pid), 0) != 0 && errno != EPERM) return {};
    return t;
}

long pid_en_curso(const std::string& ruta) {
    return titular_en_curso(ruta).pid;
}

} // namespace rez
