// One stop flag for the whole process: a signal, the window's cancel or a fault asks for it, and
// the readers of source files obey it at their next progress call, so that a long file stops
// within moments and nothing of it is kept.
#pragma once

#include <stdexcept>

namespace rez {

// Asks the readers to stop. Safe inside a signal handler.
void pido_parada();
bool parada_pedida();
// Forgets a stop asked before: for a new batch started after a cancel, and for tests.
void olvido_parada();

// What a reader throws when it stops at a request: not a fault of the file.
class LecturaDetenida : public std::runtime_error {
public:
    LecturaDetenida() : std::runtime_error("Lectura detenida") {}
};

// Throws LecturaDetenida when a stop was asked.
void atiendo_parada();

} // namespace rez
