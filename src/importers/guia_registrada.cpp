/*
 * An id below 1 is never looked up. A row holding a non-finite value is ilegible, with `guardada`
 * emptied except for its id.
 */
#include "importers/guia_registrada.h"

#include "util/text.h"

namespace rez {

Registrada cargo_registrada(conocimiento& guardada, int id) {
    if (id < 1) return Registrada::no;
    try {
        return guardada.cargo(id, false) ? Registrada::leida : Registrada::no;
    } catch (const ValorNoFinito&) {
        guardada.inicializo();
        guardada.id = id;
        return Registrada::ilegible;
    }
}

} // namespace rez
