// Single-window document lines of a guide (CONOC_VUCE).
#pragma once

#include "db/ImpQuery.h"
#include "model/lista_detalle.h"

#include <string>

namespace rez {

// One CONOC_VUCE row. codigo, numero and linea identify it for look-ups, and cantidad, valor and
// peso are stored as written.
struct vuce {
    int idConoc = 0;
    std::string codigo;
    std::string numero;
    int linea = 0;
    double cantidad = 0;
    double valor = 0;
    double peso = 0;
    std::string tipo_registro;
    int estado = 0;
    bool numerado = false;
};

// Document lines of a guide, in the order the database or the caller gave them.
class vuces : public lista_detalle<vuce> {
public:
    void cargo(int idConoc, TImpQuery& cons);
    void salvo(int idConoc, TImpQuery& cons);
    void cambio_operacion(int cod, int estado, int numerado, TImpQuery& cons);
    const vuce* get_vuce(const std::string& codigo, const std::string& numero, int linea) const;
    // True when get_vuce finds an item with that code, number and line.
    bool existe(const std::string& codigo, const std::string& numero, int linea) const {
        return get_vuce(codigo, numero, linea) != nullptr;
    }
};

} // namespace rez
