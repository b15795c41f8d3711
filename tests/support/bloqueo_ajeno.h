// A kind's lock held by the test itself, as another run of that kind would hold it.
#pragma once

#include "app/core/bloqueo_clase.h"

#include <ctime>
#include <fcntl.h>
#include <stdexcept>
#include <sys/file.h>
#include <unistd.h>

namespace rez::test {

class BloqueoAjeno {
public:
    explicit BloqueoAjeno(ClaseArchivo clase)
        : fd_(::open(ruta_bloqueo(clase).c_str(), O_RDWR | O_CREAT, 0600)) {
        if (fd_ < 0 || ::flock(fd_, LOCK_EX | LOCK_NB) != 0) throw std::runtime_error("bloqueo de prueba");
        // As holders used to: whoever looks sees this process at work, and nothing more.
        anoto_pid(fd_);
    }
    ~BloqueoAjeno() { suelto(); }
    // Says who holds it, as a window or a run of today writes it.
    void anoto(const std::string& rol, std::time_t desde, int guias = -1) { anoto_titular(fd_, rol, desde, guias); }
    BloqueoAjeno(const BloqueoAjeno&) = delete;
    BloqueoAjeno& operator=(const BloqueoAjeno&) = delete;
    void suelto() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

} // namespace rez::test
