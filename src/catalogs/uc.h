// Commercial units (DUA00023); a goods line's uc holds one of their codes. The table is
// created when missing and copied into memory at start.
#pragma once

#include "catalogs/filas.h"
#include "db/Obj_DataSet.h"

#include <memory>
#include <string>
#include <vector>

namespace rez {

class TUc {
public:
    // `Cod`: the copy's names carry their code in front (start-up passes false).
    TUc(DBConn& db, bool Cod);

    bool tabla_existe();
    void crear_tabla_uc();

    // From the database.
    std::string doy_solo_nombre(int cod);
    // From the copy taken at start.
    std::string doy_nombre(int cod);
    int doy_codigo(const std::string& nom);
    std::vector<CodigoNombre> cargo_combo();
    // As cargo_combo with an empty entry first.
    std::vector<CodigoNombre> cargo_combo_mas_blanco();

private:
    TImpQuery cons;
    std::unique_ptr<TImpClientDataset> Data;
};

} // namespace rez
