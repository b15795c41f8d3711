// What the command line asks for, decided before anything else runs (no display, no database):
// the window, a headless run, a status check, the usage or the version, or a refusal.
#pragma once

#include "app/core/monitoreo.h"

#include <string>
#include <vector>

namespace rez {

enum class ModoLinea { ventana, consola, estado, ayuda, version, rechazo };
enum class FormaEstado { lineas, monitoreo, prometheus };

struct LineaOrdenes {
    ModoLinea modo = ModoLinea::ventana;
    FormaEstado forma = FormaEstado::lineas; // of --estado
    LimitesMonitoreo limites;                // of --estado=monitoreo
    std::string motivo;                      // why the line is refused
};

// A line with --lote=, --importar, --estado, --help or --version runs without a window: there
// an option ("--...") the program does not know is refused rather than ignored, so that a
// mistyped scheduler line never "succeeds" doing nothing. A bare --lote or --lote= is refused
// everywhere. Anything else (/ALIAS=, the toolkit's own options of a window start) is left to
// the start-up.
LineaOrdenes leo_linea_ordenes(const std::vector<std::string>& argumentos);

// What --help prints, and what a refusal prints after its reason.
std::string texto_uso();
// "rezadavede <version>".
std::string texto_version();

} // namespace rez
