// A headless program started with arranco_programa, watched while it runs, and what it said.
#pragma once

#include <string>

namespace rez::test {

// Whether the child has ended (it is not reaped: espero_programa still collects it).
bool termino(int pid);
// Lines "... ingresada correctamente" the running child has written so far.
int grabadas_hasta_ahora(int pid);

// Its standard error without the save run's closing count ("Guías grabadas: ..."): what is left
// are the errors it showed.
std::string errores_mostrados(const std::string& errores);

} // namespace rez::test
