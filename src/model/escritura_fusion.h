// The detail lines of a guide saved over its recorded row: only the lists its source replaces,
// appends to or takes as new are written; every recorded line the source does not concern keeps
// its values and its position.
#pragma once

#include "db/ImpQuery.h"
#include "model/fusion_guia.h"

namespace rez {

class conoc_base;

// Writes the payments and goods lines of `guia`, laid over `registrada` (the row as read inside
// the save, with its lines) by the rules of `f`. The source's lines are made to fit their
// columns first, their cuts noted in the guide's `cortes`; the recorded lines are not touched.
void escribo_lineas_fusionadas(TImpQuery& q, const conoc_base& registrada, conoc_base& guia,
                               const fusion_guia& f);

} // namespace rez
