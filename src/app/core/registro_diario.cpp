#include "app/core/registro_diario.h"

#include "util/escritura.h"
#include "util/state_files.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rez {

namespace {

// Days from 1970-01-01 of a date of the proleptic Gregorian calendar.
long dias_desde_1970(long anio, long mes, long dia) {
    anio -= mes <= 2;
    const long era = (anio >= 0 ? anio : anio - 399) / 400;
    const long anio_era = anio - era * 400;
    const long dia_anio = (153 * (mes + (mes > 2 ? -3 : 9)) + 2) / 5 + dia - 1;
    const long dia_era = anio_era * 365 + anio_era / 4 - anio_era / 100 + dia_anio;
    return era * 146097 + dia_era - 719468;
}

bool bisiesto(long anio) {
    return (anio % 4 == 0 && anio % 100 != 0) || anio % 400 == 0;
}

// The digits of `s` from `desde`, `cuantos` of them; false when one is not a digit.
bool digitos(const std::string& s, std::size_t desde, std::size_t cuantos, long& valor) {
    valor = 0;
    for (std::size_t i = desde; i < desde + cuantos; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        valor = valor * 10 + (s[i] - '0');
    }
    return true;
}

std::tm local(std::time_t t) {
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm;
}

std::string con_formato(const std::tm& tm, const char* formato) {
    char texto[32];
    return std::string(texto, std::strftime(texto, sizeof texto, formato, &tm));
}

} // namespace

std::string carpeta_registro() {
    return state_folder() + "/registro";
}

bool dia_de_archivo(const std::string& nombre, long& dia) {
    static const int dias_mes[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (nombre.size() != 14 || nombre[4] != '-' || nombre[7] != '-' || nombre.compare(10, 4, ".log") != 0)
        return false;
    long a = 0, m = 0, d = 0;
    if (!digitos(nombre, 0, 4, a) || !digitos(nombre, 5, 2, m) || !digitos(nombre, 8, 2, d)) return false;
    if (m < 1 || m > 12 || d < 1) return false;
    if (d > dias_mes[m - 1] + (m == 2 && bisiesto(a) ? 1 : 0)) return false;
    dia = dias_desde_1970(a, m, d);
    return true;
}

RegistroDiario::~RegistroDiario() {
    if (fd_ >= 0) ::close(fd_);
}

void RegistroDiario::escribo(const std::string& texto) {
    const std::tm ahora = local(std::time(nullptr));
    const std::string fecha = con_formato(ahora, "%Y-%m-%d");
    std::string motivo;
    if ((fd_ < 0 || fecha != fecha_abierta_) && !abro(fecha, motivo)) {
        fallo(motivo);
        return;
    }
    // One write per line: another process appending to the same day's file (the window beside
    // an unattended run) never cuts into it.
    const std::string linea = con_formato(ahora, "%H:%M:%S") + " [" + clase_ + "] " + texto + "\n";
    if (!escribo_todo(fd_, linea.data(), linea.size()))
        fallo(carpeta_registro() + "/" + fecha + ".log: " + std::strerror(errno));
}

bool RegistroDiario::abro(const std::string& fecha, std::string& motivo) {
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
    const int fd =
        ::open(ruta.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) {
        motivo = ruta + ": " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || ((st.st_mode & 07777) != 0600 && ::fchmod(fd, 0600) != 0)) {
        motivo = ruta + ": " + std::strerror(errno);
        ::close(fd);
        return false;
    }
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
    if (avisado_) return;
    avisado_ = true;
    if (aviso_) aviso_("No se pudo escribir el registro diario: " + motivo);
}

void RegistroDiario::limpio_viejos(std::time_t ahora, int dias) {
    const std::tm hoy_tm = local(ahora);
    const long hoy = dias_desde_1970(hoy_tm.tm_year + 1900L, hoy_tm.tm_mon + 1L, hoy_tm.tm_mday);
    const std::string carpeta = carpeta_registro();
    DIR* d = ::opendir(carpeta.c_str());
    if (!d) return;
    // Not removed now (a read-only folder): tried again at the next start.
    while (const dirent* e = ::readdir(d)) {
        long dia = 0;
        if (dia_de_archivo(e->d_name, dia) && hoy - dia > dias) ::unlink((carpeta + "/" + e->d_name).c_str());
    }
    ::closedir(d);
}

} // namespace rez
