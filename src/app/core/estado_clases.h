// What the unattended side left for the operator, per kind, read without the database and
// without taking or changing anything: the files waiting in Pendientes and in Rechazados, the
// last run found in the daily logs and the run holding the kind now. The status line of the
// window and `rezadavede --estado` show it.
#pragma once

#include "app/core/clases.h"
#include "app/core/resumen_corrida.h"

#include <ctime>
#include <ostream>
#include <string>
#include <vector>

namespace rez {

struct EstadoClase {
    ClaseArchivo clase = ClaseArchivo::JRX;
    // Files in TEMP/Pendientes/<kind>; -1 when a run holds the kind (its pending files are
    // its own work in progress, not counted).
    int pendientes = 0;
    int rechazados = 0; // files in TEMP/Rechazados
    bool hay_corrida = false;
    std::string fecha; // AAAA-MM-DD of the last run's summary, when there is one
    ResumenCorrida ultima;
    long en_curso = 0; // process id holding the kind's lock, 0 when none
};

// The five kinds, in the order of the window's buttons, as the files and logs show them now.
// The last run is looked for in today's log first, then in earlier days' (those named by date).
std::vector<EstadoClase> estado_de_clases();

// `rezadavede --estado`'s line of a kind:
// clase<TAB>pendientes<TAB>rechazados<TAB>ultima corrida<TAB>estado<TAB>en curso.
std::string linea_estado(const EstadoClase& e);
// Whether a kind needs someone: rejected files, pending files without a run, or a last run
// whose status was not 0.
bool necesita_atencion(const EstadoClase& e);
// The window's status line: each kind with anything to report, those that need someone first,
// joined; "" when none has.
// `hoy` is AAAA-MM-DD: a last run of another day carries its date.
std::string texto_estado(const std::vector<EstadoClase>& estados, const std::string& hoy);

// `rezadavede --estado`: a line per kind on `out`; 0 when no kind needs someone, 4 otherwise,
// so that a monitoring check or a desktop notifier can run it every minute.
int corro_estado(std::ostream& out);

} // namespace rez
