// What the benchmark's programs share: clocks, the exchange-rate service on the loopback, a
// screen and error boxes that show nothing, and a measurement in a child process of its own.
#pragma once

#include "importers/trabajo.h"
#include "util/dialogs.h"

#include <atomic>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace rez::bench {

// Seconds on the machine's monotonic clock, the same in every process of the run.
double ahora();
// CPU seconds (user and system) of this process so far.
double cpu();

// A fresh working place for one program under `puesto`: its settings folder ("windows"), state
// folder, input and temporary folders, and the environment pointing this process at them.
void preparo_puesto(const std::string& puesto);

// The exchange-rate service on the loopback: every currency is worth the same few dollars.
class ServicioCambio {
public:
    ServicioCambio();
    ~ServicioCambio();
    ServicioCambio(const ServicioCambio&) = delete;
    ServicioCambio& operator=(const ServicioCambio&) = delete;
    std::string base() const { return "http://127.0.0.1:" + std::to_string(puerto_); }

private:
    void sirvo();
    int fd_ = -1;
    int puerto_ = 0;
    std::atomic<bool> fin_{false};
    std::thread hilo_;
};

// The headless screen: every line goes out as the console writes it, to nowhere.
class PantallaMuda : public Pantalla {
public:
    PantallaMuda() : salida_("/dev/null") {}
    void muestroDato(const std::string& texto) override {
        salida_ << texto << std::endl;
        ++lineas;
    }
    void limpio_log() override {}
    void limpio_lista() override {}
    void agrego_fila(const std::string&, const std::string&) override {}
    long lineas = 0;

private:
    std::ofstream salida_;
};

class DialogosContados : public Dialogos {
public:
    void error(const std::string& s) override {
        if (errores++ < 3) std::cerr << "  error mostrado: " << s << std::endl;
    }
    bool confirmacion(const std::string&) override { return true; }
    int errores = 0;
};

// Starts `f` in a child process, so that a measurement starts from a clean heap; its result is
// the child's exit status.
template <class F> pid_t arranco_hijo(F f) {
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        int r = 1;
        try {
            r = f();
        } catch (const std::exception& e) {
            std::cerr << "rez_bench: " << e.what() << std::endl;
        }
        std::fflush(stdout);
        _exit(r);
    }
    return pid;
}
// Whether the child ended with status 0.
bool espero_hijo(pid_t pid);
// Runs `f` in a child process and waits for it.
template <class F> bool en_hijo(F f) {
    return espero_hijo(arranco_hijo(f));
}

} // namespace rez::bench
