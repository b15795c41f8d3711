// Customs document types (DOCDNA).
#pragma once

#include "catalogs/filas.h"
#include "db/ImpQuery.h"

#include <string>
#include <vector>

namespace rez {

class tipo_doc_dna {
public:
    explicit tipo_doc_dna(DBConn& db);

    std::string doy_nombre(int cod);
    int doy_codigo(const std::string& nom);
    std::vector<CodigoNombre> cargo_combo();
    // Adds the DSMRA document type (code 34).
    void agrego_doc_dsmra();

private:
    TImpQuery cons;
};

} // namespace rez
