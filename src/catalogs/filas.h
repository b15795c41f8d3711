// Rows that the catalogs hand to screens and reports: the operations that filled combo boxes
// and list views return their rows instead, so the core needs no widget.
#pragma once

#include <string>

namespace rez {

// One entry of a code table: its code (integer codes written in decimal) and its name.
struct CodigoNombre {
    std::string codigo;
    std::string nombre;
    bool operator==(const CodigoNombre&) const = default;
};

// One package kind as its management list shows it.
struct FilaBulto {
    std::string codigo;
    std::string nombre;
    std::string cod_externo;
    bool granel = false;
};

} // namespace rez
