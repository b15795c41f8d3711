#include "retencion.h"

#include "hijo_en_curso.h"
#include "proceso.h"

#include <chrono>
#include <sstream>
#include <stdexcept>
#include <sys/syscall.h>
#include <thread>

namespace rez::test {

void Retencion::tomo(const std::string& sentencia) {
    if (!db_.Connect(parameters_for(motor_), "")) throw std::runtime_error("no conecta");
    db_.BeginTransaction();
    if (!sentencia.empty()) exec(db_, sentencia);
}

void Retencion::suelto() {
    if (!db_.IsConnected()) return;
    db_.Rollback();
    db_.DeConnect();
}

namespace {

// Whether the process is inside a system call that only waits for time to pass.
bool duerme(int pid) {
    std::istringstream linea(leo_archivo("/proc/" + std::to_string(pid) + "/syscall"));
    long numero = -1;
    if (!(linea >> numero)) return false; // "running"
    return numero == SYS_nanosleep || numero == SYS_clock_nanosleep || numero == SYS_select ||
           numero == SYS_pselect6 || numero == SYS_poll || numero == SYS_ppoll;
}

} // namespace

bool Retencion::espero_que_esperen(const std::vector<int>& pids) {
    const auto limite = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    int seguidas = 0;
    while (std::chrono::steady_clock::now() < limite) {
        for (int pid : pids)
            if (termino(pid)) return false;
        bool esperan = true;
        if (motor_ == Engine::PostgreSQL) {
            esperan = std::stoll(value(db_, "select count(distinct pid) from pg_locks where not granted")) >=
                      static_cast<long long>(pids.size());
        } else {
            for (int pid : pids)
                esperan = esperan && duerme(pid);
        }
        // A busy handler wakes up to try again: several looks in a row tell it from a pause.
        seguidas = esperan ? seguidas + 1 : 0;
        if (seguidas >= (motor_ == Engine::PostgreSQL ? 1 : 5)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

} // namespace rez::test
