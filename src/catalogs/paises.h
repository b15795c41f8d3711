// Countries (PAISES), copied into memory once at start for the code and name look-ups.
#pragma once

#include "db/Obj_DataSet.h"

#include <memory>
#include <string>

namespace rez {

class paises {
public:
    explicit paises(DBConn& db);

    // From the copy: name of the code (empty when none) and code of the exact name (0 when none).
    std::string doy_nombre(int codigo);
    int doy_codigo(const std::string& n);

    std::string doy_nombre_latu(int codigo);
    std::string doy_codigo_pais_DGI(int codigo);
    int doy_codigo_latu(const std::string& n);
    int doy_cod_latu_por_cod(int cod);
    // Whether the country belongs to the eastern region (2).
    bool es_oriente(int cod);
    // The country's text code; its DGI code where the table has no "pais" column.
    std::string doy_codigo_pais(int pais);
    int doy_codigo_por_pais(const std::string& pais);
    int doy_codigo_por_prefijo(const std::string& prefijo);
    std::string doy_prefijo(int codigo);

    std::string nombre;

private:
    TImpQuery cons;
    std::unique_ptr<TImpClientDataset> Data;
};

} // namespace rez
