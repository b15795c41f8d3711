// Goods lines of a guide (CONOC_MERCADERIAS).
#pragma once

#include "db/ImpQuery.h"
#include "model/lista_detalle.h"
#include "model/textos_cortados.h"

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
    // Makes every line's texts fit their columns, descriptions at most 100 characters, noting
    // each cut in `cortes` when given; the lines keep the texts as cut.
    void ajusto(DBConn& db, textos_cortados* cortes);
    // Inserts one row per item with positions from `primera`, its texts made to fit first
    // (ajusto).
    void salvo(int idConoc, TImpQuery& cons, int primera = 1, textos_cortados* cortes = nullptr);
    void cambio_operacion(int cod, int estado, int numerado, TImpQuery& cons);
    // The last goods line of that goods type, or none.
    const mercaderia* get_merca(const std::string& cod) const;
};

} // namespace rez
