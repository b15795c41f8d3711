// The program without a window: batches and save runs named on the command line, the log on
// standard output and messages on standard error.
#pragma once

#include "app/core/principal.h"

#include <map>
#include <string>
#include <vector>

namespace rez {

// 3: an error ended a start-up step, a batch or a save run; 4: everything ran, but at least
// one guide was not saved.
enum SalidaConsola {
    kTodoBien = 0,
    kSinConexion = 1,
    kArgumentosMalos = 2,
    kLoteConError = 3,
    kGuiasSinGrabar = 4
};

struct PasoConsola {
    bool importar = false; // the save run, else the batch of `clase`
    ClaseArchivo clase = ClaseArchivo::JRX;
};

// Steps of "--lote=KIND" and "--importar" in the order given; false when a kind is unknown
// (`mensaje` then says which). Other arguments are left to the start-up.
bool pasos_de_linea(const std::vector<std::string>& argumentos, std::vector<PasoConsola>& pasos,
                    std::string& mensaje);

// Refuses (false, `mensaje` saying why) a batch of a kind that empties the collection while
// guides of an earlier batch wait unsaved for an "--importar": they would be dropped silently.
bool sin_guias_descartadas(const std::vector<PasoConsola>& pasos, std::string& mensaje);

// The settle time of "--reposo=SEGUNDOS" (0 without it); false when its value is not a whole
// number of seconds (`mensaje` then says so).
bool reposo_de_linea(const std::vector<std::string>& argumentos, int& segundos, std::string& mensaje);

// Whether a log line tells of a failure: without a window such a line also goes to standard
// error, which a scheduler keeps apart. A guide not saved is left out: the save run's end lists
// each one there in its own form.
bool es_linea_de_error(const std::string& linea);

// Whether none of the kinds of the line's batches has anything to read: no source file in its
// input folder and none left in its Pendientes folder (those of a live run that holds the kind
// are its work, not this one's). Folders a batch must not work on, or an input folder that
// cannot be read, are work: the run says what is wrong. Looked at before connecting or taking
// any lock; `linea` gets the one line such a run writes.
bool nada_que_hacer(const std::vector<PasoConsola>& pasos, std::string& linea);

// The operator's summary of a save run: "Guías grabadas: N - no grabadas: M".
std::string texto_resumen(const ResumenGrabacion& r);
// A guide not saved, for a scheduler: its number, a tab and why, on one line.
std::string linea_no_grabada(const GuiaNoGrabada& g);

// Runs the program headless; the exit status. Each save run's summary and its unsaved guides
// go to standard error; a file with a guide the database refused goes to "Rechazados". A line
// with nothing to do writes one line and ends with 0, without a summary: the last one that had
// work stays the kind's last run. The locks of every kind named are taken before connecting and
// kept to the end; when another run holds one, nothing runs and the status is 0: the other run
// does the work. A run that cannot connect writes each kind's summary with status 1, so that
// monitoring sees the database down. SIGTERM, SIGINT and SIGHUP stop the run after the guide or
// file in hand (status 3).
int corro_en_consola(const std::vector<std::string>& argumentos,
                     std::map<ClaseArchivo, Importador> importadores);

} // namespace rez
