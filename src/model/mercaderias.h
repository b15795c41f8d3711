// Goods lines of a guide (CONOC_MERCADERIAS).
#pragma once

#include "db/ImpQuery.h"
#include "model/lista_detalle.h"

#include <string>

namespace rez {

struct mercaderia {
    int conocimiento = 0;
    int orden = 0;
    std::string tipoDeMercaderia;
    std::string descripcion;
    int moneda = 0;
    int uc = 0;
    double valor = 0;
    int cantidad = 0;
    std::string tipo_registro;
    int estado = 0;
    bool numerado = false;
};

class mercaderias : public lista_detalle<mercaderia> {
public:
    void cargo(int idConoc, TImpQuery& cons);
    // Inserts one row per item with positions from `primera`; descriptions are cut to 100
    // characters.
    void salvo(int idConoc, TImpQuery& cons, int primera = 1);
    void cambio_operacion(int cod, int estado, int numerado, TImpQuery& cons);
    // The last goods line of that goods type, or none.
    const mercaderia* get_merca(const std::string& cod) const;
};

} // namespace rez
