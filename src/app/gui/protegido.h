// Runs a window slot so that no error leaves it: an error that escaped into the event loop
// would end the program and lose the guides collected and not yet saved.
#pragma once

#include "util/dialogs.h"

#include <exception>
#include <utility>

namespace rez {

template <class F> void protegido(F&& paso) {
    try {
        std::forward<F>(paso)();
    } catch (const std::exception& e) {
        error(e.what());
    } catch (...) {
        error("Error inesperado");
    }
}

} // namespace rez
