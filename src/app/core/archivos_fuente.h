// File-system steps of a batch: listing the source files of a kind and moving a processed
// file away without ever replacing another.
#pragma once

#include <string>
#include <vector>

namespace rez {

// Plain files of `carpeta` whose extension is `extension` in any letter case ("" means files
// without one), hidden files left out, in the order a case-insensitive file system lists
// them. A folder that does not exist or cannot be read has no files; `motivo` then gets why.
std::vector<std::string> listo_archivos(const std::string& carpeta, const std::string& extension,
                                        std::string* motivo = nullptr);

// Moves `origen` to `destino` unless `destino` exists. Gives 0 when moved, otherwise the
// error number (EEXIST when `destino` exists, ENOENT when `origen` is missing), and nothing
// has changed.
int muevo_sin_reemplazar(const std::string& origen, const std::string& destino);

} // namespace rez
