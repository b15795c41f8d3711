/*
 * Lets a test follow a program started in the background by its pid. It can check whether the
 * program has ended and count how often a text appears in its captured output file in the scratch
 * folder. It can also wait until the program is stopped, and strip "Guías grabadas: " lines from
 * its error text. Both waits poll every 2 ms for at most three minutes.
 */
#include "hijo_en_curso.h"

#include "lote_yumo.h"
#include "proceso.h"

#include <chrono>
#include <fstream>
#include <iterator>
#include <sys/wait.h>
#include <thread>

namespace rez::test {

bool termino(int pid) {
    siginfo_t info{};
    // WNOHANG makes the call return at once, and WNOWAIT leaves the child reapable so its exit
    // status can still be collected later; si_pid stays 0 while it runs.
    return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == pid;
}

int apariciones_hasta_ahora(int pid, const std::string& que) {
    return cuento_apariciones(leo_archivo(scratch_folder() + "/hijo-" + std::to_string(pid) + ".out"), que);
}

int grabadas_hasta_ahora(int pid) {
    return apariciones_hasta_ahora(pid, "ingresada correctamente");
}

// Returns true once que has appeared veces times, and false if the program ended first or three
// minutes passed.
bool espero_salida(int pid, const std::string& que, int veces) {
    const auto limite = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    for (;;) {
        // Ended first, then read: what it wrote before ending is seen.
        const bool termino_ya = termino(pid);
        if (apariciones_hasta_ahora(pid, que) >= veces) return true;
        if (termino_ya || std::chrono::steady_clock::now() > limite) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

bool espero_detenido(int pid) {
    const auto limite = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    for (;;) {
        // The state is the field after the command's closing parenthesis of /proc/PID/stat.
        std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
        const std::string texto((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // rfind is used because the command name inside the parentheses may itself contain ')';
        // 'T' or 't' means stopped, 'Z' or 'X' means gone.
        const std::size_t fin = texto.rfind(')');
        if (fin != std::string::npos && fin + 2 < texto.size()) {
            const char estado = texto[fin + 2];
            if (estado == 'T' || estado == 't') return true;
            if (estado == 'Z' || estado == 'X') return false;
        } else if (texto.empty()) {
            // An empty read means /proc has no entry for the pid, so the process no longer exists.
            return false;
        }
        if (std::chrono::steady_clock::now() > limite) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

std::string errores_mostrados(const std::string& errores) {
    std::string out;
    std::size_t desde = 0;
    while (desde < errores.size()) {
        std::size_t fin = errores.find('\n', desde);
        if (fin == std::string::npos) fin = errores.size();
        const std::string linea = errores.substr(desde, fin - desde);
        // rfind with position 0 acts as a prefix test.
        if (linea.rfind("Guías grabadas: ", 0) != 0) out += linea + "\n";
        desde = fin + 1;
    }
    return out;
}

} // namespace rez::test
