#include "app/core/senales.h"

#include "util/parada.h"

#include <csignal>
#include <fcntl.h>
#include <initializer_list>
#include <unistd.h>

namespace rez {

namespace {
volatile std::sig_atomic_t g_senal = 0;
int g_tubo[2] = {-1, -1};
bool g_atendidas = false;

void anoto(int senal) {
    g_senal = senal;
    // The readers stop at their next step; the batch and the save stop on g_senal.
    pido_parada();
    if (g_tubo[1] >= 0) {
        const char c = 1;
        [[maybe_unused]] const ssize_t n = ::write(g_tubo[1], &c, 1);
    }
}
} // namespace

void atiendo_senales() {
    // main installs them before anything else runs; a later call (the headless run's) has
    // nothing left to do.
    if (g_atendidas) return;
    g_atendidas = true;
    if (g_tubo[0] < 0 && ::pipe2(g_tubo, O_CLOEXEC | O_NONBLOCK) != 0) g_tubo[0] = g_tubo[1] = -1;
    struct sigaction sa {};
    sa.sa_handler = anoto;
    sigemptyset(&sa.sa_mask);
    // A database call under way goes on to its end: the run stops after it.
    sa.sa_flags = SA_RESTART;
    for (int s : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(s, &sa, nullptr);
}

int senal_recibida() {
    return g_senal;
}

const char* nombre_senal(int senal) {
    switch (senal) {
    case SIGTERM:
        return "SIGTERM";
    case SIGINT:
        return "SIGINT";
    case SIGHUP:
        return "SIGHUP";
    default:
        return "una senal";
    }
}

int aviso_de_senal() {
    return g_tubo[0];
}

} // namespace rez
