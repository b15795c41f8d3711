// A file another program keeps writing while a run looks at it: its times are set again and
// again (its status-change time to now, its modification time to the one given), so that it
// never settles while this object lives.
#pragma once

#include <atomic>
#include <chrono>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <thread>

namespace rez::test {

class ArchivoCambiante {
public:
    // `modificado`: seconds from now of the modification time it keeps showing.
    ArchivoCambiante(std::string ruta, long modificado)
        : ruta_(std::move(ruta)), modificado_(modificado), hilo_([this] { cambio(); }) {}
    ~ArchivoCambiante() {
        fin_ = true;
        hilo_.join();
    }
    ArchivoCambiante(const ArchivoCambiante&) = delete;
    ArchivoCambiante& operator=(const ArchivoCambiante&) = delete;

private:
    void cambio() {
        while (!fin_) {
            const timespec t{std::time(nullptr) + modificado_, 0};
            const timespec tiempos[2] = {t, t};
            ::utimensat(AT_FDCWD, ruta_.c_str(), tiempos, 0);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }

    std::string ruta_;
    long modificado_;
    std::atomic<bool> fin_{false};
    std::thread hilo_;
};

} // namespace rez::test
