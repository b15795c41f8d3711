// What the unattended side left for the operator, per kind, read without the database and
// without taking or changing anything: the files waiting in Pendientes and in Rechazados, the
// last run found in the daily logs and the run holding the kind now. The status line of the
// window and `rezadavede --estado` show it.
#pragma once

#include "app/core/bloqueo_clase.h"
#include "app/core/clases.h"
#include "app/core/resumen_corrida.h"

#include <ctime>
#include <ostream>
#include <string>
#include <vector>

namespace rez {

struct EstadoClase {
    ClaseArchivo clase = ClaseArchivo::JRX;
    bool configurada = false; // its TEMP is a folder to look in
    // Files in TEMP/Pendientes/<kind>; -1 when a run holds the kind (its pending files are
    // its own work in progress, not counted).
    int pendientes = 0;
    int en_pendientes = 0;            // the files there, also while a run holds the kind
    std::time_t pendientes_desde = 0; // when the oldest got there, nobody holding the kind; 0: none
    int en_entrada = 0;               // source files waiting in the input folder (IN, EXT)
    std::time_t entrada_desde = 0;    // when the oldest of them arrived; 0: none
    int rechazados = 0;               // files in TEMP/Rechazados
    std::vector<std::time_t> rechazados_cuando; // when each got there
    bool hay_corrida = false;
    std::string fecha; // AAAA-MM-DD of the last run's summary, when there is one
    ResumenCorrida ultima;
    std::time_t ultima_instante = 0;
    // The last run that saved, left unsaved or refused anything: idle runs write no summary,
    // and a window's batch that found nothing writes one that does not count here.
    bool hay_con_trabajo = false;
    std::string fecha_con_trabajo;
    ResumenCorrida con_trabajo;
    std::time_t con_trabajo_instante = 0;
    long en_curso = 0; // process id holding the kind's lock, 0 when none
    TitularBloqueo titular; // who that is, as the lock file says
};

// The instant of a daily log's date (AAAA-MM-DD) and time (HH:MM:SS), local time; 0 when they
// are not one.
std::time_t instante_local(const std::string& fecha, const std::string& hora);
// Whether a summary is of a run that had work: it saved, left unsaved or refused something.
bool con_trabajo(const ResumenCorrida& r);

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
