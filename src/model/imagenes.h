// Image references of a guide (CONOC_IMAGENES).
#pragma once

#include "db/ImpQuery.h"
#include "model/lista_detalle.h"

#include <string>

namespace rez {

// One CONOC_IMAGENES row as cargo reads it; numerado holds true only for a stored 1.
struct imagen {
    int idConoc = 0;
    int secuencial = 0;
    int numero = 0;
    std::string tipo_registro;
    int estado = 0;
    bool numerado = false;
};

// Image lines of a guide, kept in load or add order.
class imagenes : public lista_detalle<imagen> {
public:
    void cargo(int idConoc, TImpQuery& cons);
    void salvo(int idConoc, TImpQuery& cons);
    void cambio_operacion(int cod, int estado, int numerado, TImpQuery& cons);
    const imagen* get_imagen(int secuencial, int numero) const;
    // True when any item matches both secuencial and numero.
    bool existe(int secuencial, int numero) const { return get_imagen(secuencial, numero) != nullptr; }
};

} // namespace rez
