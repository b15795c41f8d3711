/*
 * Writes data fully to descriptors and replaces a file so that readers see either the old contents
 * or the new ones, never a partial write. reemplazo_archivo writes a hidden temporary beside the
 * target, syncs it and renames it over the target.
 */
#include "util/escritura.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rez {

bool escribo_todo(int fd, const void* datos, std::size_t largo) {
    const char* p = static_cast<const char*>(datos);
    while (largo > 0) {
        ssize_t n = ::write(fd, p, largo);
        if (n < 0 && errno == EINTR) continue;
        // A write of zero bytes counts as a failure, so the loop cannot spin forever.
        if (n <= 0) return false;
        p += n;
        largo -= static_cast<std::size_t>(n);
    }
    return true;
}

namespace {

// The process's umask, read without setting it: umask() would change it for every thread
// meanwhile. 022 when the kernel does not say.
mode_t mascara_actual() {
    std::FILE* f = std::fopen("/proc/self/status", "re");
    if (!f) return 022;
    char linea[256];
    unsigned int mascara = 022;
    while (std::fgets(linea, sizeof linea, f))
        if (std::sscanf(linea, "Umask: %o", &mascara) == 1) break;
    std::fclose(f);
    return static_cast<mode_t>(mascara);
}

} // namespace

bool reemplazo_archivo(const std::string& ruta, const std::string& contenido) {
    const std::size_t barra = ruta.rfind('/');
    const std::string carpeta = barra == std::string::npos ? "." : barra == 0 ? "/" : ruta.substr(0, barra);
    const std::string nombre = barra == std::string::npos ? ruta : ruta.substr(barra + 1);
    // The temporary sits in the target's folder so the rename stays within one file system;
    // "a.txt" gives "./.a.txt.XXXXXX".
    std::string temporal = carpeta + "/." + nombre + ".XXXXXX";
    const int fd = ::mkostemp(temporal.data(), O_CLOEXEC);
    if (fd < 0) return false;
    struct stat anterior {};
    mode_t modo = 0;
    // mkostemp creates the file with mode 0600, so fchmod below gives it either the replaced
    // file's bits or what a fresh file would get under the umask.
    if (::lstat(ruta.c_str(), &anterior) == 0 && S_ISREG(anterior.st_mode)) {
        modo = anterior.st_mode & 07777;
    } else {
        modo = 0666 & ~mascara_actual();
    }
    bool ok = ::fchmod(fd, modo) == 0 && escribo_todo(fd, contenido.data(), contenido.size()) && ::fsync(fd) == 0;
    // close is checked as well, since a write error can show up only there.
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temporal.c_str(), ruta.c_str()) == 0;
    if (!ok) {
        const int error = errno;
        ::unlink(temporal.c_str());
        errno = error;
        return false;
    }
    // The rename itself lasts once the folder is on disk.
    const int dir = ::open(carpeta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

} // namespace rez
