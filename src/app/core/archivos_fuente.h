// File-system steps of a batch: listing the source files of a kind and moving a processed
// file away without ever replacing another.
#pragma once

#include <string>
#include <vector>

namespace rez {

// Plain files of `carpeta` whose extension is `extension` in any letter case ("" means files
// without one), hidden files left out, in the order a case-insensitive file system lists
// them. A folder that does not exist has no files.
std::vector<std::string> listo_archivos(const std::string& carpeta, const std::string& extension);

// Moves `origen` to `destino` unless `destino` exists; false (and nothing changed) otherwise.
bool muevo_sin_reemplazar(const std::string& origen, const std::string& destino);

} // namespace rez
