// What the importer targets share: a small courier database in a SQLite file, reached through
// the real ODBC driver, with the process-wide objects and a run's working state on it.
#pragma once

#include "app/core/objetos.h"
#include "importers/trabajo.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace rez::fuzz {

// Created on first use, in a folder of its own under the temporary folder.
Trabajo& trabajo();
// Writes the input to a file of that folder; its name.
std::string archivo_de(const uint8_t* datos, std::size_t tam, const std::string& nombre);
const std::string& carpeta();
// After each input: the collection emptied, as a batch of another file would leave it.
void limpio();

} // namespace rez::fuzz
