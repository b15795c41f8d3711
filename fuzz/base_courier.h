// What the fuzz targets share: a small courier database in a SQLite file, reached through the
// real ODBC driver, with the process-wide objects and the main window's work on it. Every
// statement sent to it passes the statement oracle first; one it refuses ends the process.
#pragma once

#include "app/core/principal.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace rez::fuzz {

// Writes the input to a file of the targets' own folder (created on first use under the
// temporary folder); its name.
std::string archivo_de(const uint8_t* datos, std::size_t tam, const std::string& nombre);
const std::string& carpeta();

// Reads the input as a file of that kind, then runs the save of everything it produced, as
// the operator's " Importar Guias" does, inside a transaction that is rolled back: the
// database is the same for the next input. With REZ_FUZZ_VERBOSO set, a line on standard
// error counts the statements the oracle saw.
void importo_y_grabo(ClaseArchivo clase, const uint8_t* datos, std::size_t tam);

} // namespace rez::fuzz
