// A headless program started with arranco_programa, watched while it runs, and what it said.
#pragma once

#include <string>

namespace rez::test {

// Whether the child has ended (it is not reaped: espero_programa still collects it).
bool termino(int pid);
// How many times `que` occurs in what the running child has written so far to standard output.
int apariciones_hasta_ahora(int pid, const std::string& que);
// Lines "... ingresada correctamente" the running child has written so far.
int grabadas_hasta_ahora(int pid);
// Waits until the child has written `que` `veces` times or has ended (or minutes went by, so
// that a fault shows as a failure and not as a hang); true when it was written.
bool espero_salida(int pid, const std::string& que, int veces = 1);
// Waits until the child stopped itself (REZ_CORTE_PAUSA); false when it ended first.
bool espero_detenido(int pid);

// Its standard error without the save run's closing count ("Guías grabadas: ..."): what is left
// are the errors it showed.
std::string errores_mostrados(const std::string& errores);

} // namespace rez::test
