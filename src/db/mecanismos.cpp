/*
 * Tells whether a named mechanism is on; outside benchmark builds, always on.
 */
#include "db/mecanismos.h"

#include <cstdlib>
#include <string>

namespace rez {

bool mecanismo_activo(const char* nombre) {
#ifndef REZ_BENCH_MECANISMOS
    (void)nombre;
    return true;
#else
    const char* sin = std::getenv("REZ_BENCH_SIN");
    if (sin == nullptr) return true;
    const std::string lista = std::string(",") + sin + ",";
    // Commas on both sides match whole names only, so "fila" does not match "filas".
    return lista.find(std::string(",") + nombre + ",") == std::string::npos;
#endif
}

} // namespace rez
