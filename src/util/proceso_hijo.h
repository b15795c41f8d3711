// Work that may crash, hang or swell on outside input runs in a child process of its own, so
// that the operator gets a message instead of losing the program (and the guides held in memory).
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

struct LimitesHijo {
    std::size_t maximo_salida;   // bytes the child may write
    int silencio_segundos;       // the longest the child may go without writing
    int total_segundos;          // the longest the child may run, whatever it writes
    // Address space the child may take beyond the size it has when it starts (a copy of the
    // parent's); 0 sets no limit.
    std::size_t memoria_extra = 0;
};

// Whether a child's address space can be limited in this build: AddressSanitizer (and the
// thread and memory sanitizers) reserve terabytes of shadow memory up front, so any limit
// would kill the child at its first allocation.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kLimiteDeMemoriaDelHijo = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
inline constexpr bool kLimiteDeMemoriaDelHijo = false;
#else
inline constexpr bool kLimiteDeMemoriaDelHijo = true;
#endif
#else
inline constexpr bool kLimiteDeMemoriaDelHijo = true;
#endif

// Runs `trabajo` in a forked child, which gets the descriptor to write its result to, and
// gathers that result. A child that dies, writes more than `maximo_salida` bytes, stays silent
// or runs past its limits is killed and reported; the child never returns into the caller's
// code. A stop asked meanwhile (util/parada.h) kills the child within a fraction of a second and
// raises LecturaDetenida once the child is gone.
SalidaHijo corro_en_proceso_hijo(const std::function<void(int fd)>& trabajo, const LimitesHijo& limites);

} // namespace rez
