// What the tests of the systemd user units share: the operator's unit folder, the helper that
// writes the path units, and the data sources the services reach.
#pragma once

#include "courier_db.h"

#include <string>

namespace rez::test {

extern const char* const kClasesUnidades[5];

// The operator's unit folder: systemd/user under XDG_CONFIG_HOME.
std::string carpeta_unidades();
// Runs `orden` through the shell; its exit status, with both outputs in `salida`.
int corro_shell(const std::string& orden, std::string& salida);
// Runs rezadavede-unidades from the source tree.
int corro_ayudante(std::string& salida);
// The tests' data sources with one more, the default alias the units start with, naming the
// engine's test database: the operator's own odbc.ini holds that entry. The file's path.
std::string odbc_con_dbcourier(Engine motor);
// The template, its timer and the notice of a failed run as installed, the services starting
// the program just built, in a fresh unit folder; each kind's input folder `entrada`_<kind> in
// IMPORTACION.INI.
void preparo_unidades(const std::string& entrada);

} // namespace rez::test
