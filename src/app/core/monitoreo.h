// `rezadavede --estado=monitoreo` and `--estado=prometheus`: what the unattended side left, as a
// monitoring check reads it. The first is a check in the monitoring-plugin convention (a verdict
// line, then a line per kind; status 0 OK, 1 warning, 2 critical, 3 unknown); the second gives
// the same figures in the text exposition format for a metrics collector. Neither connects to
// the database, takes a lock or changes anything.
#pragma once

#include "app/core/estado_clases.h"

#include <ctime>
#include <ostream>
#include <string>
#include <vector>

namespace rez {

// When a kind needs someone. Each is an option of the command line.
struct LimitesMonitoreo {
    int rechazos_horas = 24;  // --rechazos-horas: a file refused this recently is critical
    int espera_minutos = 30;  // --espera-minutos: a file waiting longer in IN or Pendientes
    int ventana_minutos = 60; // --ventana-minutos: a window keeping unsaved guides longer
    int sin_trabajo_dias = 7; // --sin-trabajo-dias: a kind whose last run with work is older
};

enum NivelMonitoreo { kMonitoreoOk = 0, kMonitoreoAtencion = 1, kMonitoreoCritico = 2, kMonitoreoDesconocido = 3 };

// "OK", "ATENCION", "CRITICO", "DESCONOCIDO".
const char* nombre_nivel(int nivel);

struct VeredictoClase {
    int nivel = kMonitoreoOk;
    std::vector<std::string> motivos; // the worst first
};

// What a kind's state means against the limits, at `ahora`.
VeredictoClase evaluo_clase(const EstadoClase& e, const LimitesMonitoreo& limites, std::time_t ahora);

// The check's text for `estados` at `ahora`; its status (NivelMonitoreo).
int escribo_monitoreo(std::ostream& out, const std::vector<EstadoClase>& estados, const LimitesMonitoreo& limites,
                      std::time_t ahora);
// The exposition text for `estados`.
std::string texto_prometheus(const std::vector<EstadoClase>& estados);

// The two forms on the folders, logs and lock files as they are now.
int corro_monitoreo(std::ostream& out, const LimitesMonitoreo& limites);
int corro_prometheus(std::ostream& out);

} // namespace rez
