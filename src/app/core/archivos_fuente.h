// File-system steps of a batch: checking a kind's folders, listing its source files and moving
// a file away (processed or refused) without ever replacing another.
#pragma once

#include <string>
#include <vector>

namespace rez {

// The folder a path names once links, "." and ".." are resolved, without a trailing separator.
std::string carpeta_real(const std::string& ruta);

// The key ("IN" or "TEMP") of the first folder a batch must not work on: an empty one, the
// root, or a temporary folder that is the input folder itself. "" when both can be used.
std::string carpeta_invalida(const std::string& dir_in, const std::string& dir_temp);

// What a batch checks before it changes anything: why the kind of section `seccion` of
// IMPORTACION.INI must not work on its folders, given its own keys, the other kinds' and the
// folders that are not the program's to empty; "" when it can. The rules and their messages
// are in carpetas_lote.h.
std::string motivo_carpetas(const std::string& seccion);

// What a scan of the input folder found.
struct ArchivosFuente {
    // Plain files whose extension is the kind's, in the order a case-insensitive file system
    // lists them.
    std::vector<std::string> nombres;
    // Symbolic links that would have matched: never read, moved or copied.
    std::vector<std::string> enlaces;
    // Why the folder could not be read; "" when it could.
    std::string motivo;
};

// The files of `carpeta` whose extension is `extension` in any letter case ("" means files
// without one, "*" any), hidden files left out. A folder that does not exist or cannot be read has
// no files.
ArchivosFuente listo_archivos(const std::string& carpeta, const std::string& extension);

// Moves `origen` to `destino` unless `destino` exists; a symbolic link is never moved. Gives
// 0 when the file is at `destino`, otherwise the error number (EEXIST when `destino` exists,
// ENOENT when `origen` is missing, ELOOP when it is a link) and nothing has changed. Across
// file systems the file is copied with its permission bits and flushed to disk before the
// original is removed; when the original cannot be removed the result is still 0 and
// `no_borrado` gets the reason.
int muevo_sin_reemplazar(const std::string& origen, const std::string& destino, int* no_borrado = nullptr);

// `nombre` with `numero` before its extension and `sufijo` after it, within `maximo` bytes: when
// it would be longer, the part before the extension is cut at a character's start.
std::string nombre_que_cabe(const std::string& nombre, const std::string& numero, const std::string& sufijo,
                            std::size_t maximo);

// Moves `origen` into the folder `carpeta` as `nombre` + `sufijo`, or with "-1", "-2", ... before
// the extension when that name is taken (a file there is never replaced), shortened when the
// folder's names cannot be that long; `carpeta` is created when missing (one level). The path
// it got, or "" with `error` set.
std::string muevo_sin_pisar(const std::string& origen, const std::string& carpeta, const std::string& nombre,
                            int& error, int* no_borrado = nullptr, const std::string& sufijo = "");

} // namespace rez
