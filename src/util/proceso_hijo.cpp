#include "util/proceso_hijo.h"

#include "util/parada.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace rez {

namespace {

// How often the parent looks at the stop flag while the child is silent.
constexpr int kMirarParadaMs = 200;

// The status of the ended child, waiting through interruptions.
int espero(pid_t pid) {
    int estado = 0;
    while (::waitpid(pid, &estado, 0) < 0 && errno == EINTR) {
    }
    return estado;
}

std::string motivo_de_fin(int estado) {
    if (WIFSIGNALED(estado))
        return "el proceso de lectura terminó con la señal " + std::to_string(WTERMSIG(estado)) + " (" +
               strsignal(WTERMSIG(estado)) + ")";
    return "el proceso de lectura terminó con el código " + std::to_string(WEXITSTATUS(estado));
}

// In the child: its address space may grow by `extra` bytes over what it has now. Read before
// anything is allocated for the work, so the copy of the parent is what it starts from.
void limito_memoria(std::size_t extra) {
    if (extra == 0 || !kLimiteDeMemoriaDelHijo) return;
    unsigned long paginas = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "re")) {
        if (std::fscanf(f, "%lu", &paginas) != 1) paginas = 0;
        std::fclose(f);
    }
    const long pagina = ::sysconf(_SC_PAGESIZE);
    if (paginas == 0 || pagina <= 0) return;
    const rlim_t tope = static_cast<rlim_t>(paginas) * static_cast<rlim_t>(pagina) + extra;
    const rlimit limite{tope, tope};
    ::setrlimit(RLIMIT_AS, &limite);
}

} // namespace

SalidaHijo corro_en_proceso_hijo(const std::function<void(int fd)>& trabajo, const LimitesHijo& limites) {
    atiendo_parada();
    SalidaHijo r;
    int tubo[2];
    if (::pipe2(tubo, O_CLOEXEC) != 0) {
        r.motivo = std::string("no se pudo crear el proceso de lectura (") + std::strerror(errno) + ")";
        return r;
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
        r.motivo = std::string("no se pudo crear el proceso de lectura (") + std::strerror(errno) + ")";
        ::close(tubo[0]);
        ::close(tubo[1]);
        return r;
    }
    if (pid == 0) {
        // The child: nothing of the parent's state is flushed or released on the way out.
        ::close(tubo[0]);
        ::signal(SIGPIPE, SIG_DFL);
        limito_memoria(limites.memoria_extra);
        int codigo = 0;
        try {
            trabajo(tubo[1]);
        } catch (...) {
            codigo = 70;
        }
        ::close(tubo[1]);
        ::_exit(codigo);
    }

    ::close(tubo[1]);
    using reloj = std::chrono::steady_clock;
    const reloj::time_point fin_total = reloj::now() + std::chrono::seconds(limites.total_segundos);
    reloj::time_point fin_silencio = reloj::now() + std::chrono::seconds(limites.silencio_segundos);
    char bloque[65536];
    bool cortado = false;
    bool detenido = false;
    for (;;) {
        if (parada_pedida()) {
            detenido = cortado = true;
            break;
        }
        const reloj::time_point ahora = reloj::now();
        if (ahora >= fin_total) {
            r.motivo = "el proceso de lectura no terminó en " + std::to_string(limites.total_segundos) + " segundos";
            cortado = true;
            break;
        }
        if (ahora >= fin_silencio) {
            r.motivo = "el proceso de lectura no respondió en " + std::to_string(limites.silencio_segundos) +
                       " segundos";
            cortado = true;
            break;
        }
        const auto falta = std::min(fin_total, fin_silencio) - ahora;
        const int espera = static_cast<int>(std::clamp<long long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(falta).count() + 1, 1, kMirarParadaMs));
        pollfd p{tubo[0], POLLIN, 0};
        const int listo = ::poll(&p, 1, espera);
        if (listo <= 0) continue; // nothing yet, or interrupted: the limits and the stop are looked at again
        ssize_t n = ::read(tubo[0], bloque, sizeof bloque);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        fin_silencio = reloj::now() + std::chrono::seconds(limites.silencio_segundos);
        if (r.datos.size() + static_cast<std::size_t>(n) > limites.maximo_salida) {
            r.motivo = "es demasiado grande (más de " + std::to_string(limites.maximo_salida / (1024 * 1024)) +
                       " MB de datos)";
            cortado = true;
            break;
        }
        r.datos.append(bloque, static_cast<std::size_t>(n));
    }
    ::close(tubo[0]);
    if (cortado) ::kill(pid, SIGKILL);
    const int estado = espero(pid);
    if (detenido) throw LecturaDetenida();
    if (cortado) {
        r.datos.clear();
        return r;
    }
    if (WIFEXITED(estado) && WEXITSTATUS(estado) == 0) {
        r.completa = true;
    } else {
        r.motivo = motivo_de_fin(estado);
        r.datos.clear();
    }
    return r;
}

} // namespace rez
