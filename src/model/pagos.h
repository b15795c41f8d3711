// Payments of a guide (CONOC_PAGOS): payment form, card issuer and card digits.
#pragma once

#include "db/ImpQuery.h"
#include "model/lista_detalle.h"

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
    // Positions run from `primera`: lines appended after recorded ones go after them.
    void salvo(int idConoc, TImpQuery& cons, int primera = 1);
    void cambio_operacion(int cod, int estado, int numerado, TImpQuery& cons);
    const pago* get_Pago(const std::string& tipo, const std::string& emisor,
                         const std::string& digitos) const;
    bool existe(const std::string& tipo, const std::string& emisor, const std::string& digitos) const;
};

} // namespace rez
