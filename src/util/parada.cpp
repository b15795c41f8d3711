#include "util/parada.h"

#include <atomic>

namespace rez {

namespace {
// Lock-free, so that a signal handler may set it.
std::atomic<bool> g_parada{false};
static_assert(std::atomic<bool>::is_always_lock_free);
} // namespace

void pido_parada() {
    g_parada.store(true, std::memory_order_relaxed);
}

bool parada_pedida() {
    return g_parada.load(std::memory_order_relaxed);
}

void olvido_parada() {
    g_parada.store(false, std::memory_order_relaxed);
}

void atiendo_parada() {
    if (parada_pedida()) throw LecturaDetenida();
}

} // namespace rez
