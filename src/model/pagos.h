// Payments of a guide (CONOC_PAGOS): payment form, card issuer and card digits.
#pragma once

#include "db/ImpQuery.h"
#include "model/lista_detalle.h"
#include "model/textos_cortados.h"

#include <string>

namespace rez {

struct pago {
    int conocimiento = 0;
    int orden = 0;
    std::string formaDePago;
    std::string emisor;
    std::string tarjeta;
    std::string tipo_registro;
    int estado = 0;
    bool numerado = false;
};

class pagos : public lista_detalle<pago> {
public:
    void cargo(int idConoc, TImpQuery& cons);
    // Makes every payment's texts fit their columns, noting each cut in `cortes` when given; the
    // payments keep the texts as cut.
    void ajusto(DBConn& db, textos_cortados* cortes);
    // Positions run from `primera`: lines appended after recorded ones go after them. The texts
    // are made to fit first (ajusto).
    void salvo(int idConoc, TImpQuery& cons, int primera = 1, textos_cortados* cortes = nullptr);
    void cambio_operacion(int cod, int estado, int numerado, TImpQuery& cons);
    const pago* get_Pago(const std::string& tipo, const std::string& emisor,
                         const std::string& digitos) const;
    bool existe(const std::string& tipo, const std::string& emisor, const std::string& digitos) const;
};

} // namespace rez
