// Package kinds (BULTOS), copied into memory at start. The column uc (1 or 0) tells the kinds
// offered for commercial units from the others; it is added when the table lacks it.
#pragma once

#include "catalogs/filas.h"
#include "db/Obj_DataSet.h"

#include <memory>
#include <string>
#include <vector>

namespace rez {

class Tbultos {
public:
    // `Cod`: the copy's names carry their code in front (start-up passes false).
    Tbultos(DBConn& db, bool Cod);

    bool esta_uc();
    void crear_uc();

    // From the copy taken at start.
    std::string doy_nombre(const std::string& c);
    std::string doy_codigo(const std::string& n);
    bool existe(const std::string& tipoBulto);
    bool es_granel(const std::string& tipo_bulto);
    // Names (or codes) of the kinds with uc 1 when `Uc`, else uc 0, sorted; a list of exactly
    // one entry is the one to select.
    std::vector<std::string> cargo_combo_nombre(bool Uc);
    std::vector<std::string> cargo_combo_codigo(bool Uc);
    std::string doy_codigo_ext(const std::string& nom);

    // From the database.
    std::string doy_nombre_ext(const std::string& cod);
    void grabo_cod_ext(const std::string& cod, const std::string& cod_ext);
    bool EstaDuplicado(const std::string& cod);
    void Elimino(const std::string& cod, const std::string& cod_ext);
    std::vector<FilaBulto> CargoLv();
    std::vector<CodigoNombre> listoCodigoDescripcion();

    std::string codigo;

private:
    std::vector<std::string> combo(bool Uc, const char* campo);

    TImpQuery cons;
    std::unique_ptr<TImpClientDataset> Data;
};

} // namespace rez
