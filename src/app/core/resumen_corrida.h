// The line that closes every batch and save run in the daily log, one per kind the step
// touched: "Resumen pid=<n> estado=<s> grabadas=<g> no_grabadas=<m> rechazados=<r>", tagged
// with the kind. Several processes write the same day's file, so the line carries its kind and
// its process; the status line and --estado find a kind's last run by it.
#pragma once

#include <string>

namespace rez {

struct ResumenCorrida {
    std::string hora;  // HH:MM:SS of the log line
    std::string clase; // the kind as --lote writes it
    long pid = 0;
    int estado = 0; // as the headless exit status: 0, 3 or 4
    int grabadas = 0;
    int no_grabadas = 0;
    int rechazados = 0;
};

// The text after the line's time and kind.
std::string texto_resumen_corrida(long pid, int estado, int grabadas, int no_grabadas, int rechazados);
// Reads a daily log line "HH:MM:SS [<clase>] Resumen pid=..." into `r`; false for any other line.
bool leo_resumen_corrida(const std::string& linea, ResumenCorrida& r);

} // namespace rez
