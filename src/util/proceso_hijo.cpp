#include "util/proceso_hijo.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace rez {

namespace {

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

} // namespace

SalidaHijo corro_en_proceso_hijo(const std::function<void(int fd)>& trabajo, std::size_t maximo,
                                 int espera_segundos) {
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
    char bloque[65536];
    bool cortado = false;
    for (;;) {
        pollfd p{tubo[0], POLLIN, 0};
        int listo = ::poll(&p, 1, espera_segundos * 1000);
        if (listo < 0 && errno == EINTR) continue;
        if (listo == 0) {
            r.motivo =
                "el proceso de lectura no respondió en " + std::to_string(espera_segundos) + " segundos";
            cortado = true;
            break;
        }
        ssize_t n = ::read(tubo[0], bloque, sizeof bloque);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        if (r.datos.size() + static_cast<std::size_t>(n) > maximo) {
            r.motivo =
                "es demasiado grande (más de " + std::to_string(maximo / (1024 * 1024)) + " MB de datos)";
            cortado = true;
            break;
        }
        r.datos.append(bloque, static_cast<std::size_t>(n));
    }
    ::close(tubo[0]);
    if (cortado) ::kill(pid, SIGKILL);
    const int estado = espero(pid);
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
