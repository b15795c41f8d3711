// Signals that ask the program to end (SIGTERM from a logout, a shutdown or the service
// manager; SIGINT; SIGHUP): they are only noted, so that the work in hand stops at a point
// where nothing is half done.
#pragma once

namespace rez {

// Notes SIGTERM, SIGINT and SIGHUP from now on instead of dying of them, and asks the readers
// to stop (util/parada.h) when one comes. Called again, it does nothing.
void atiendo_senales();
// The signal noted since, 0 when none.
int senal_recibida();
// Its name for the operator: "SIGTERM", "SIGINT" or "SIGHUP".
const char* nombre_senal(int senal);
// A descriptor that becomes readable when a signal is noted, for an event loop to watch; -1
// before atiendo_senales.
int aviso_de_senal();

} // namespace rez
