#include "util/escritura.h"

#include <cerrno>
#include <unistd.h>

namespace rez {

bool escribo_todo(int fd, const void* datos, std::size_t largo) {
    const char* p = static_cast<const char*>(datos);
    while (largo > 0) {
        ssize_t n = ::write(fd, p, largo);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        largo -= static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace rez
