// The importer of each source kind.
#pragma once

#include "app/core/principal.h"

namespace rez {

std::map<ClaseArchivo, Importador> importadores_del_sistema();

} // namespace rez
