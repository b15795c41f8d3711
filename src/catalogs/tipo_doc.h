// Document types of people and companies (TIPO_DOC_EMP); code 0 is the agency's internal one.
#pragma once

#include "catalogs/filas.h"
#include "db/ImpQuery.h"

#include <string>
#include <vector>

namespace rez {

class tipo_doc {
public:
    explicit tipo_doc(DBConn& db);

    std::string doy_nombre(int cod);
    std::string doy_nombre(const std::string& cod);
    int doy_codigo(const std::string& nom);
    std::string doy_codigo_DGI(int cod);
    std::vector<CodigoNombre> cargo_combo();
    // As cargo_combo, without the internal type.
    std::vector<CodigoNombre> cargo_combo_sin_interno();
    std::vector<CodigoNombre> listoCodigoDescripcion();

private:
    TImpQuery cons;
};

} // namespace rez
