#include "util/corte_prueba.h"

#ifdef REZ_CORTES_PRUEBA
#include "util/escritura.h"

#include <charconv>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace rez {

#ifndef REZ_CORTES_PRUEBA

void punto_de_corte(const char*, const std::string&) {}

#else

namespace {

struct Corte {
    bool activo = false;
    std::string evento; // empty: only the trace
    long vez = 0;
    std::string pausa; // REZ_CORTE_PAUSA's event: stops (SIGSTOP) instead of dying
    long vez_pausa = 0;
    std::string traza;
};

// "evento:n" into its parts; a malformed request must not pass for no request: the test would
// wait for a kill that never comes and read the uninterrupted run as a rerun.
void leo_pedido(const char* texto, std::string& evento, long& vez) {
    const std::string t = texto;
    const std::size_t dos = t.rfind(':');
    const char* fin = t.data() + t.size();
    if (dos == std::string::npos || dos == 0 || std::from_chars(t.data() + dos + 1, fin, vez).ptr != fin ||
        vez < 1)
        std::abort();
    evento = t.substr(0, dos);
}

// REZ_CORTES_PRUEBA names the program as built. A copy elsewhere (installed, packaged) is
// another file: it ignores the variables, so that nobody can stop a real run with them.
bool soy_el_programa_de_prueba() {
    struct stat propio {};
    struct stat construido {};
    return ::stat("/proc/self/exe", &propio) == 0 && ::stat(REZ_CORTES_PRUEBA, &construido) == 0 &&
           propio.st_dev == construido.st_dev && propio.st_ino == construido.st_ino;
}

Corte leo_corte() {
    Corte c;
    const char* corte = std::getenv("REZ_CORTE");
    const char* pausa = std::getenv("REZ_CORTE_PAUSA");
    const char* traza = std::getenv("REZ_CORTE_TRAZA");
    auto hay = [](const char* v) { return v != nullptr && *v != '\0'; };
    if (!hay(corte) && !hay(pausa) && !hay(traza)) return c;
    if (!soy_el_programa_de_prueba()) return c;
    if (hay(traza)) c.traza = traza;
    if (hay(corte)) leo_pedido(corte, c.evento, c.vez);
    if (hay(pausa)) leo_pedido(pausa, c.pausa, c.vez_pausa);
    c.activo = true;
    return c;
}

// One line per occurrence, on disk before anything else happens: the kill that may follow
// must not lose it.
void anoto(const std::string& ruta, const std::string& linea) {
    const int fd = ::open(ruta.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0 || !escribo_todo(fd, linea.data(), linea.size()) || ::fsync(fd) != 0) std::abort();
    ::close(fd);
}

} // namespace

void punto_de_corte(const char* evento, const std::string& detalle) {
    static const Corte corte = leo_corte();
    if (!corte.activo) return;
    static std::mutex m;
    static std::map<std::string, long> veces;
    std::lock_guard<std::mutex> l(m);
    const long n = ++veces[evento];
    if (!corte.traza.empty()) {
        std::string linea = std::string(evento) + "\t" + std::to_string(n) + "\t";
        for (char ch : detalle)
            linea += ch == '\n' ? ' ' : ch;
        anoto(corte.traza, linea + "\n");
    }
    // Held there, as a lock would hold it, until the test lets it go on (SIGCONT).
    if (n == corte.vez_pausa && corte.pausa == evento) ::raise(SIGSTOP);
    if (n != corte.vez || corte.evento != evento) return;
    ::kill(::getpid(), SIGKILL);
    for (;;)
        ::pause();
}

#endif

} // namespace rez
