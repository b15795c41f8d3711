// A kind's lock held by the test itself, as another run of that kind would hold it.
#pragma once

#include "app/core/bloqueo_clase.h"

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
        // As a real holder does: whoever looks sees this process at work.
        anoto_pid(fd_);
    }
    ~BloqueoAjeno() { suelto(); }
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
