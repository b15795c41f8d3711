// Card types (TIPOS_TARJETAS) and card issuers (EMISORES_TARJETAS) of guide payments.
#pragma once

#include "catalogs/filas.h"
#include "db/ImpQuery.h"

#include <string>
#include <vector>

namespace rez {

class tipo_pagos {
public:
    explicit tipo_pagos(DBConn& db);

    std::string doy_nombre_tipo_pago(const std::string& tipo);
    bool existe_tipo_tarjeta(const std::string& codigo);
    std::string doy_nombre_emisor(const std::string& tipo);
    std::string doy_codigo_emisor(const std::string& nombre);
    bool existe_codigo(const std::string& codigo);
    // Selection lists in code order: card types and issuers with their names, or codes alone.
    std::vector<CodigoNombre> cargo_combo();
    std::vector<std::string> cargo_combo_codigo();
    std::vector<CodigoNombre> cargo_combo_emisores();
    std::vector<std::string> cargo_combo_codigo_emisores();

private:
    TImpQuery cons;
};

} // namespace rez
