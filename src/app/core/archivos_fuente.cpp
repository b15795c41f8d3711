#include "app/core/archivos_fuente.h"

#include "util/text.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace rez {

std::vector<std::string> listo_archivos(const std::string& carpeta, const std::string& extension,
                                        std::string* motivo) {
    std::vector<std::string> nombres;
    std::error_code ec;
    fs::directory_iterator it(carpeta.empty() ? "/" : carpeta, ec);
    if (ec) {
        if (motivo) *motivo = std::strerror(ec.value());
        return nombres;
    }
    const std::string ext = UpperCase(extension);
    for (const fs::directory_entry& e : it) {
        std::error_code ec2;
        if (!e.is_regular_file(ec2)) continue;
        const std::string nombre = e.path().filename().string();
        if (nombre.empty() || nombre[0] == '.') continue;
        std::size_t punto = nombre.rfind('.');
        std::string suya = punto == std::string::npos ? "" : UpperCase(nombre.substr(punto + 1));
        if (ext.empty() ? punto != std::string::npos : suya != ext) continue;
        nombres.push_back(nombre);
    }
    std::sort(nombres.begin(), nombres.end(), [](const std::string& a, const std::string& b) {
        std::string ua = UpperCase(a), ub = UpperCase(b);
        return ua != ub ? ua < ub : a < b;
    });
    return nombres;
}

namespace {
// 0 when the copy is whole, otherwise the error number (and no copy is left).
int copio_exclusivo(const std::string& origen, const std::string& destino) {
    int out = ::open(destino.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (out < 0) return errno;
    std::ifstream in(origen, std::ios::binary);
    char buf[65536];
    bool ok = static_cast<bool>(in);
    while (ok && in) {
        in.read(buf, sizeof buf);
        std::streamsize n = in.gcount();
        if (n > 0 && ::write(out, buf, static_cast<size_t>(n)) != n) ok = false;
    }
    ok = ::close(out) == 0 && ok && !in.bad();
    if (ok) return 0;
    const int e = errno ? errno : EIO;
    ::unlink(destino.c_str());
    return e;
}
} // namespace

int muevo_sin_reemplazar(const std::string& origen, const std::string& destino) {
    struct stat st {};
    if (::stat(origen.c_str(), &st) != 0) return errno;
    if (::renameat2(AT_FDCWD, origen.c_str(), AT_FDCWD, destino.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno == EXDEV) {
        // Another file system: copy, then remove the original only once the copy is whole.
        if (const int e = copio_exclusivo(origen, destino)) return e;
        ::unlink(origen.c_str());
        return 0;
    }
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // File systems without the no-replace rename: a hard link fails when the target exists.
    if (::link(origen.c_str(), destino.c_str()) != 0) return errno;
    ::unlink(origen.c_str());
    return 0;
}

} // namespace rez
