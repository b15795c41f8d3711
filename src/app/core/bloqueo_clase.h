// One run of a kind at a time, across processes: every batch and save run of a kind, in the
// window, headless or started by the service manager, holds the kind's lock in the state folder
// while its files are read and their guides are unsaved, so that two runs never read and save
// the same files.
#pragma once

#include "app/core/clases.h"

#include <ctime>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace rez {

// The lock file of a kind in the state folder.
std::string ruta_bloqueo(ClaseArchivo clase);

// Who holds a kind, as its lock file says: "<pid> rol=<rol> desde=<AAAA-MM-DDTHH:MM:SS+HH:MM>
// [guias=<n>]". An older holder wrote its process id alone; that still reads, without the rest.
struct TitularBloqueo {
    long pid = 0;        // 0: nobody holds the kind
    std::string rol;     // "ventana" or "corrida"; "" when the file does not say
    std::time_t desde = 0; // when the holder took the kind; 0 when the file does not say
    int guias = -1;      // unsaved guides of the kind the holder keeps; -1 when not said
};

// The lock file's text for a holder (this process), with its line break.
std::string texto_titular(const std::string& rol, std::time_t desde, int guias);
// Reads a lock file's text; false when it names no process.
bool leo_titular(const std::string& texto, TitularBloqueo& t);

// The holder writes who it is into the lock file, so that anyone can tell a run in progress
// without taking the lock (taking it would make that run's own start fail).
void anoto_titular(int fd, const std::string& rol, std::time_t desde, int guias = -1);
// The process id alone, as holders used to write it.
void anoto_pid(int fd);
// Emptied before the lock is let go: a file that names nobody is a kind nobody holds.
void borro_pid(int fd);
// The holder of the lock file `ruta`; pid 0 when none: the file names none, or names a process
// that is gone (killed while it held it).
TitularBloqueo titular_en_curso(const std::string& ruta);
long pid_en_curso(const std::string& ruta);

class BloqueoClases {
public:
    BloqueoClases() = default;
    ~BloqueoClases() { suelto(); }
    BloqueoClases(const BloqueoClases&) = delete;
    BloqueoClases& operator=(const BloqueoClases&) = delete;

    enum Resultado { Tomado, Ocupado };
    // What the lock files taken from now on say this holder is: "corrida" (a run without a
    // window, the default) or "ventana".
    void rol(std::string rol) { rol_ = std::move(rol); }
    // Takes, without waiting, the lock of every kind of `clases` not held yet, or none of
    // those: Ocupado, with `ocupada` set, when another run holds one. The locks already held
    // stay (a lock belongs to one open file: opening it again would refuse itself). A lock file
    // that cannot be opened raises std::runtime_error: without it nothing keeps two runs apart.
    Resultado tomo(const std::set<ClaseArchivo>& clases, ClaseArchivo& ocupada);
    // Adds to a held kind's lock the one of its pending folder, `carpeta`/.bloqueo (the folder
    // is created), so that an account sharing the folders never reads files whose guides are
    // in this program's memory. Ocupado when another run holds it.
    Resultado tomo_pendientes(ClaseArchivo clase, const std::string& carpeta);
    bool tengo(ClaseArchivo clase) const { return descriptores_.count(clase) != 0; }
    std::set<ClaseArchivo> tomadas() const;
    void suelto(ClaseArchivo clase);
    void suelto();
    // Says in a held kind's lock file how many of its guides this holder keeps unsaved.
    void anoto_guias(ClaseArchivo clase, int guias);

private:
    std::map<ClaseArchivo, std::vector<int>> descriptores_;
    std::map<ClaseArchivo, std::time_t> desde_;
    std::string rol_ = "corrida";
};

} // namespace rez
