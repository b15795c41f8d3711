/*
 * Keeps the daily run log: names, lists, opens, appends to and prunes registro/AAAA-MM-DD.log
 * files. escribo_como opens the file of the current local date whenever that date changes or no
 * file is open, and writes each line in one call. fallo reports only the first failure of an
 * object's lifetime.
 */
#include "app/core/registro_diario.h"

#include "util/digitos.h"
#include "util/escritura.h"
#include "util/fechas.h"
#include "util/hora_local.h"
#include "util/state_files.h"
#include "util/text.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rez {

std::string carpeta_registro() {
    return state_folder() + "/registro";
}

bool dia_de_archivo(const std::string& nombre, long& dia) {
    // AAAA-MM-DD.log
    int anio = 0, mes = 0, d = 0;
    // Checks the exact shape first. TryEncodeDate then refuses digits that form no real date, such
    // as month 13.
    if (nombre.size() != 14 || nombre[4] != '-' || nombre[7] != '-' || nombre.compare(10, 4, ".log") != 0 ||
        !digitos(nombre, 0, 4, anio) || !digitos(nombre, 5, 2, mes) || !digitos(nombre, 8, 2, d))
        return false;
    TDateTime fecha = 0;
    if (!TryEncodeDate(anio, mes, d, fecha)) return false;
    // The integer part of the TDateTime is used as the day number.
    dia = static_cast<long>(fecha);
    return true;
}

std::vector<std::string> archivos_de_registro(const std::string& carpeta) {
    std::vector<std::pair<long, std::string>> dias;
    if (DIR* d = ::opendir(carpeta.c_str())) {
        while (const dirent* e = ::readdir(d)) {
            long dia = 0;
            if (dia_de_archivo(e->d_name, dia)) dias.push_back({dia, e->d_name});
        }
        ::closedir(d);
    }
    // Sorting the pairs in reverse puts the newest day first.
    std::sort(dias.rbegin(), dias.rend());
    std::vector<std::string> nombres;
    for (const auto& [dia, nombre] : dias)
        nombres.push_back(nombre);
    return nombres;
}

RegistroDiario::~RegistroDiario() {
    if (fd_ >= 0) ::close(fd_);
}

void RegistroDiario::escribo_como(const std::string& clase, const std::string& texto) {
    // The date is taken for each line, so a run that crosses midnight moves into the next day's
    // file.
    const std::tm ahora = hora_local(std::time(nullptr));
    const std::string fecha = con_formato(ahora, "%Y-%m-%d");
    std::string motivo;
    // After a failed open fd_ is -1, so every later line tries again, while fallo still speaks
    // only once.
    if ((fd_ < 0 || fecha != fecha_abierta_) && !abro(fecha, motivo)) {
        fallo(motivo);
        return;
    }
    // One write per line: another process appending to the same day's file (the window beside
    // an unattended run) never cuts into it.
    const std::string linea = con_formato(ahora, "%H:%M:%S") + " [" + clase + "] " + texto + "\n";
    if (!escribo_todo(fd_, linea.data(), linea.size()))
        fallo(carpeta_registro() + "/" + fecha + ".log: " + std::strerror(errno));
}

bool RegistroDiario::abro(const std::string& fecha, std::string& motivo) {
    // The old file is closed first, so any failure below leaves no file open.
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    const std::string carpeta = carpeta_registro();
    // A folder made here is the user's alone; one that exists is left as the user set it.
    if (::mkdir(carpeta.c_str(), 0700) == 0)
        ::chmod(carpeta.c_str(), 0700);
    else if (errno != EEXIST) {
        motivo = carpeta + ": " + std::strerror(errno);
        return false;
    }
    const std::string ruta = carpeta + "/" + fecha + ".log";
    // O_APPEND lets other processes append to the same file safely. O_NOFOLLOW refuses a link at
    // the path. O_NONBLOCK keeps the open from waiting for a reader if a FIFO sits there.
    const int fd =
        ::open(ruta.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) {
        motivo = ruta + ": " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    // An existing file with any other mode is narrowed to 0600.
    if (::fstat(fd, &st) != 0 || ((st.st_mode & 07777) != 0600 && ::fchmod(fd, 0600) != 0)) {
        motivo = ruta + ": " + std::strerror(errno);
        ::close(fd);
        return false;
    }
    // A directory or device at the path is refused after opening, because O_CREAT alone does not
    // reject one.
    if (!S_ISREG(st.st_mode)) {
        motivo = ruta + ": no es un archivo comun";
        ::close(fd);
        return false;
    }
    fd_ = fd;
    fecha_abierta_ = fecha;
    return true;
}

void RegistroDiario::fallo(const std::string& motivo) {
    // avisado_ is never reset, so one notice per object.
    if (avisado_) return;
    avisado_ = true;
    if (aviso_) aviso_("No se pudo escribir el registro diario: " + motivo);
}

void RegistroDiario::limpio_viejos(std::time_t ahora, int dias) {
    const std::tm hoy_tm = hora_local(ahora);
    const long hoy = static_cast<long>(EncodeDate(hoy_tm.tm_year + 1900, hoy_tm.tm_mon + 1, hoy_tm.tm_mday));
    const std::string carpeta = carpeta_registro();
    DIR* d = ::opendir(carpeta.c_str());
    if (!d) return;
    // Not removed now (a read-only folder): tried again at the next start.
    while (const dirent* e = ::readdir(d)) {
        long dia = 0;
        // With dias 90, a file 91 days old is removed and one 90 days old is kept. A failed unlink
        // is ignored.
        if (dia_de_archivo(e->d_name, dia) && hoy - dia > dias) ::unlink((carpeta + "/" + e->d_name).c_str());
    }
    ::closedir(d);
}

} // namespace rez
