// Dangerous substances (SUST_PELI).
#pragma once

#include "catalogs/filas.h"
#include "db/ImpQuery.h"

#include <string>
#include <vector>

namespace rez {

class sust_peli {
public:
    explicit sust_peli(DBConn& db);

    std::string doy_nombre(const std::string& cod);
    std::string doy_codigo(const std::string& nom);
    std::vector<CodigoNombre> cargo_combo();
    std::vector<CodigoNombre> listoCodigoDescripcion();

private:
    // All four look-ups share this one query, and each call reopens it with its own statement.
    TImpQuery cons;
};

} // namespace rez
