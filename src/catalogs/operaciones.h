// Operation codes (OPER), such as the letters of a guide's tipo_registro.
#pragma once

#include "catalogs/filas.h"
#include "db/ImpQuery.h"

#include <string>
#include <vector>

namespace rez {

class operaciones {
public:
    explicit operaciones(DBConn& db);

    std::string doy_nombre(const std::string& cod);
    std::string doy_codigo(const std::string& nom);
    // Every operation, as the table returns them.
    std::vector<CodigoNombre> cargo_form();

private:
    TImpQuery cons;
};

} // namespace rez
