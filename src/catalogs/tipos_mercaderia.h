// Goods types (TIPOS_MERCADERIAS); a goods line's IdMercaderia holds one of their codes.
#pragma once

#include "db/ImpQuery.h"

#include <string>
#include <vector>

namespace rez {

class tipos_mercaderia {
public:
    explicit tipos_mercaderia(DBConn& db);

    std::string doy_nombre(const std::string& cod);
    std::string doy_codigo(const std::string& nom);
    // Codes in code order; descriptions in description order.
    std::vector<std::string> CargoComboCodigo();
    std::vector<std::string> CargoComboNombre();

private:
    TImpQuery cons;
};

} // namespace rez
