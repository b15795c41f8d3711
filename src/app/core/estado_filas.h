// The validation state of the guides of one file, for a screen that shows it in its list.
#pragma once

#include "importers/trabajo.h"

#include <string>

namespace rez {

// Tells the screen, once per guide number read from `archivo`, the guide's own validation and
// whether the courier database already holds that number under the same manifest. Nothing of
// the guides changes; a screen that does not show states costs nothing.
void marco_filas_del_archivo(Trabajo& w, const std::string& archivo);

} // namespace rez
