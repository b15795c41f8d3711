// Work that may crash or hang on outside input runs in a child process of its own, so that the
// operator gets a message instead of losing the program (and the guides held in memory).
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace rez {

struct SalidaHijo {
    bool completa = false; // the child ended normally and all of its output was taken
    std::string datos;     // what the child wrote
    std::string motivo;    // why it is not complete, in Spanish
};

// Runs `trabajo` in a forked child, which gets the descriptor to write its result to, and
// gathers that result. A child that dies, writes more than `maximo` bytes or writes nothing for
// `espera_segundos` is killed and reported; the child never returns into the caller's code.
SalidaHijo corro_en_proceso_hijo(const std::function<void(int fd)>& trabajo, std::size_t maximo,
                                 int espera_segundos);

} // namespace rez
