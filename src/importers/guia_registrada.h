// Loading the guide the courier database already holds under a number, for an importer that
// takes it over.
#pragma once

#include "model/cou_conocimiento.h"

namespace rez {

enum class Registrada {
    no,       // no row under that key
    leida,    // loaded whole
    ilegible, // the row holds a value no number can be (infinity, written by another program)
};

// Loads the row `id` into `guardada`. An unreadable row is still that guide: it is taken over,
// nothing of it is copied (`guardada` is left empty but for its id), and its save, which reads
// the row again, refuses it with the reason. The batch and the file go on.
Registrada cargo_registrada(conocimiento& guardada, int id);

} // namespace rez
