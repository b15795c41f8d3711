// The program without a window: batches and save runs named on the command line, the log on
// standard output and messages on standard error.
#pragma once

#include "app/core/principal.h"

#include <map>
#include <string>
#include <vector>

namespace rez {

enum SalidaConsola { kTodoBien = 0, kSinConexion = 1, kArgumentosMalos = 2, kLoteConError = 3 };

struct PasoConsola {
    bool importar = false; // the save run, else the batch of `clase`
    ClaseArchivo clase = ClaseArchivo::JRX;
};

// Steps of "--lote=KIND" and "--importar" in the order given; false when a kind is unknown
// (`mensaje` then says which). Other arguments are left to the start-up.
bool pasos_de_linea(const std::vector<std::string>& argumentos, std::vector<PasoConsola>& pasos,
                    std::string& mensaje);

// The operator's summary of a save run: "Guías grabadas: N - no grabadas: M".
std::string texto_resumen(const ResumenGrabacion& r);

// Runs the program headless; the exit status; each save run's summary goes to standard error.
int corro_en_consola(const std::vector<std::string>& argumentos,
                     std::map<ClaseArchivo, Importador> importadores);

} // namespace rez
