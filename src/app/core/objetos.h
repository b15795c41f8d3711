#pragma once

#include "importers/objetos_proceso.h"

namespace rez {

// Creates the process-wide objects in their start-up order; creating them also brings the
// courier database's schema up to date. An error ends the creation at the object that raised
// it (the ones after it stay empty) and reaches the caller.
void inicializar_objetos(DBConn& dbCourier, ObjetosProceso& o);

} // namespace rez
