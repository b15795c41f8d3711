#include "app/core/archivos_fuente.h"

#include "util/escritura.h"
#include "util/text.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace rez {

std::string carpeta_real(const std::string& ruta) {
    std::error_code ec;
    fs::path p = fs::weakly_canonical(fs::path(ruta), ec);
    if (ec) p = fs::path(ruta).lexically_normal();
    std::string s = p.string();
    while (s.size() > 1 && s.back() == '/')
        s.pop_back();
    return s;
}

std::string carpeta_invalida(const std::string& dir_in, const std::string& dir_temp) {
    const std::string in = dir_in.empty() ? "" : carpeta_real(dir_in);
    const std::string temp = dir_temp.empty() ? "" : carpeta_real(dir_temp);
    if (in.empty() || in == "/") return "IN";
    if (temp.empty() || temp == "/" || temp == in) return "TEMP";
    return "";
}

ArchivosFuente listo_archivos(const std::string& carpeta, const std::string& extension) {
    ArchivosFuente r;
    std::error_code ec;
    fs::directory_iterator it(carpeta.empty() ? "/" : carpeta, ec);
    if (ec) {
        r.motivo = ec.message();
        return r;
    }
    const std::string ext = UpperCase(extension);
    for (const fs::directory_entry& e : it) {
        const std::string nombre = e.path().filename().string();
        if (nombre.empty() || nombre[0] == '.') continue;
        std::size_t punto = nombre.rfind('.');
        std::string suya = punto == std::string::npos ? "" : UpperCase(nombre.substr(punto + 1));
        if (ext != "*" && (ext.empty() ? punto != std::string::npos : suya != ext)) continue;
        std::error_code ec2;
        if (e.is_symlink(ec2)) {
            r.enlaces.push_back(nombre);
            continue;
        }
        if (!e.is_regular_file(ec2)) continue;
        r.nombres.push_back(nombre);
    }
    auto orden = [](const std::string& a, const std::string& b) {
        std::string ua = UpperCase(a), ub = UpperCase(b);
        return ua != ub ? ua < ub : a < b;
    };
    std::sort(r.nombres.begin(), r.nombres.end(), orden);
    std::sort(r.enlaces.begin(), r.enlaces.end(), orden);
    return r;
}

namespace {
// Copies the file open as `in` to the new file `destino` with the permission bits `permisos`,
// flushed to disk. 0 when the copy is whole, otherwise the error number (and no copy is left).
int copio_exclusivo(int in, const std::string& destino, mode_t permisos) {
    // Private while it is written: the source may be private too.
    int out = ::open(destino.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0) return errno;
    int e = 0;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(in, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) e = errno;
        if (n <= 0) break;
        if (!escribo_todo(out, buf, static_cast<std::size_t>(n))) {
            e = errno ? errno : EIO;
            break;
        }
    }
    if (e == 0 && ::fchmod(out, permisos) != 0) e = errno;
    if (e == 0 && ::fsync(out) != 0) e = errno;
    if (::close(out) != 0 && e == 0) e = errno;
    if (e != 0) ::unlink(destino.c_str());
    return e;
}

// Flushes a folder's entries, so that a file just created in it survives a power cut.
void sincronizo_carpeta(const std::string& archivo) {
    const std::string carpeta = fs::path(archivo).parent_path().string();
    int fd = ::open(carpeta.empty() ? "." : carpeta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Moves across file systems: copy, then remove the original only once the copy is on disk.
int muevo_copiando(const std::string& origen, const std::string& destino, int* no_borrado) {
    int in = ::open(origen.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (in < 0) return errno;
    struct stat st {};
    int e = ::fstat(in, &st) != 0 ? errno : (S_ISREG(st.st_mode) ? 0 : EINVAL);
    if (e == 0) e = copio_exclusivo(in, destino, st.st_mode & 0777);
    ::close(in);
    if (e != 0) return e;
    sincronizo_carpeta(destino);
    if (::unlink(origen.c_str()) != 0 && no_borrado) *no_borrado = errno;
    return 0;
}
} // namespace

int muevo_sin_reemplazar(const std::string& origen, const std::string& destino, int* no_borrado) {
    if (no_borrado) *no_borrado = 0;
    struct stat st {};
    if (::lstat(origen.c_str(), &st) != 0) return errno;
    if (S_ISLNK(st.st_mode)) return ELOOP;
    if (::renameat2(AT_FDCWD, origen.c_str(), AT_FDCWD, destino.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno == EXDEV) return muevo_copiando(origen, destino, no_borrado);
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // File systems without the no-replace rename: a hard link fails when the target exists.
    if (::link(origen.c_str(), destino.c_str()) != 0) return errno;
    if (::unlink(origen.c_str()) != 0 && no_borrado) *no_borrado = errno;
    return 0;
}

std::string nombre_que_cabe(const std::string& nombre, const std::string& numero, const std::string& sufijo,
                            std::size_t maximo) {
    std::string base = fs::path(nombre).stem().string();
    std::string ext = fs::path(nombre).extension().string();
    // An "extension" as long as a name is part of the name.
    if (ext.size() > 16) {
        base = nombre;
        ext.clear();
    }
    const std::size_t cola = numero.size() + ext.size() + sufijo.size();
    // Nothing sensible to cut: the move says why it cannot.
    if (base.size() + cola <= maximo || cola >= maximo) return base + numero + ext + sufijo;
    std::size_t largo = maximo - cola;
    // Back to the start of a character: never half of one.
    while (largo > 0 && (static_cast<unsigned char>(base[largo]) & 0xC0) == 0x80)
        --largo;
    return base.substr(0, largo) + numero + ext + sufijo;
}

std::string muevo_sin_pisar(const std::string& origen, const std::string& carpeta, const std::string& nombre,
                            int& error, int* no_borrado, const std::string& sufijo) {
    error = 0;
    struct stat st {};
    if (::stat(carpeta.c_str(), &st) != 0 && ::mkdir(carpeta.c_str(), 0755) != 0) {
        error = errno;
        return {};
    }
    const long limite = ::pathconf(carpeta.c_str(), _PC_NAME_MAX);
    const std::size_t maximo = limite > 0 ? static_cast<std::size_t>(limite) : 255;
    for (int n = 0;; ++n) {
        const std::string destino =
            carpeta + "/" + nombre_que_cabe(nombre, n == 0 ? "" : "-" + std::to_string(n), sufijo, maximo);
        error = muevo_sin_reemplazar(origen, destino, no_borrado);
        if (error == 0) return destino;
        if (error != EEXIST) return {};
    }
}

} // namespace rez
