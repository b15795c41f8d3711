/*
 * Runs the program with standard output in a 4096-byte pipe and standard error in the per-pid
 * errores_de file. The child writes on only while the pipe is read, and each chunk read goes to
 * leido_ and to the salida_de file. suelto_y_espero drains the pipe before espero_programa
 * collects the end.
 */
#include "salida_retenida.h"

#include "lote_yumo.h"

#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <unistd.h>

namespace rez::test {

SalidaRetenida::SalidaRetenida(const std::vector<std::string>& argumentos) {
    std::vector<char*> argv = argv_del_programa(argumentos);
    int t[2];
    if (::pipe2(t, O_CLOEXEC) != 0) return;
    // The smallest pipe: a few dozen lines fill it.
    ::fcntl(t[1], F_SETPIPE_SZ, 4096);
    const pid_t pid = fork();
    if (pid == 0) {
        // In the child, exit 126 means the error file could not be opened and 127 means execv
        // failed.
        int fe = ::open(errores_de(getpid()).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fe < 0) _exit(126);
        dup2(t[1], 1);
        dup2(fe, 2);
        execv(programa().c_str(), argv.data());
        _exit(127);
    }
    ::close(t[1]);
    pid_ = static_cast<int>(pid);
    // tubo_ stays -1 when pipe2 failed, and both public methods check for that.
    tubo_ = t[0];
}

SalidaRetenida::~SalidaRetenida() {
    if (tubo_ >= 0) ::close(tubo_);
}

bool SalidaRetenida::leo(int ms) {
    pollfd p{tubo_, POLLIN, 0};
    // A timeout or a poll error counts as still running; only a read of zero or less ends the
    // output.
    if (::poll(&p, 1, ms) <= 0) return true;
    char buf[4096];
    const ssize_t n = ::read(tubo_, buf, sizeof buf);
    if (n <= 0) return false;
    leido_.append(buf, static_cast<std::size_t>(n));
    std::ofstream(salida_de(pid_), std::ios::binary | std::ios::app).write(buf, n);
    return true;
}

bool SalidaRetenida::retengo_tras(const std::string& que, int veces) {
    if (tubo_ < 0) return false;
    const auto limite = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    while (cuento_apariciones(leido_, que) < veces) {
        if (!leo(1000) || std::chrono::steady_clock::now() > limite) return false;
    }
    return true;
}

Corrida SalidaRetenida::suelto_y_espero(int segundos) {
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(segundos);
    while (tubo_ >= 0 && leo(1000) && std::chrono::steady_clock::now() < limite) {
    }
    return espero_programa(pid_, segundos);
}

} // namespace rez::test
