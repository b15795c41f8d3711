// The save of one guide as one unit of work: its number's lock, the look-up of a row saved
// meanwhile, the key, the row and its detail lines, and whatever must land with them (the
// journal's rows), all in one transaction that lands whole or not at all.
#pragma once

#include "model/conoc_base.h"

#include <functional>
#include <string>

namespace rez {

enum class ResultadoGuia {
    grabada,   // in the database, whole
    rechazada, // the database refused one of its statements: nothing of it was written
    en_espera, // another saver kept it waiting, or the database broke the transaction off to
               // let another go on: nothing of it was written, a later try may succeed
};

struct GrabacionGuia {
    ResultadoGuia resultado = ResultadoGuia::grabada;
    std::string motivo; // why it was not written, as the operator reads it
};

// Saves `guia` with `q`; `tambien` writes inside the guide's transaction, once its rows are
// written (the guide has its key and manifest by then), what must land with it. A lost database rolls back and is raised (nothing more can be saved);
// so is any failure that is not the database's.
GrabacionGuia grabo_guia(conoc_base& guia, TImpQuery& q, const EnLaMismaTransaccion& tambien = {});

} // namespace rez
