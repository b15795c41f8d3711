// Currencies (MONEDAS): outside currency codes to the database's codes, names and symbols.
// The table is copied into memory once at start.
#pragma once

#include "catalogs/tabla_en_memoria.h"
#include "db/Obj_DataSet.h"

#include <memory>
#include <optional>
#include <string>

namespace rez {

class monedas {
public:
    // Copies MONEDAS into memory; its name column then answers to "nombre" like every copy.
    explicit monedas(DBConn& conn);

    // The code of the row with that outside code (a JRX file's "USD"), the smallest when
    // several have it; 0 when none.
    int doy_codigo_segun_externo(const std::string& codExt);
    // The same from MONEDAS read once per batch and save run (nothing when memory cannot tell:
    // the statement answers then), and through its statement alone.
    std::optional<int> codigo_segun_externo_en_memoria(const std::string& codExt);
    int codigo_segun_externo_por_sentencia(const std::string& codExt);
    // Symbol of the code from the copy (the last matching row); empty when none.
    std::string doy_signo_codigo(int cod);
    // Name of the code from the copy; empty when none.
    std::string doy_nombre(int codigo);
    // Code of the exact name from the copy; 0 when none.
    int doy_codigo(const std::string& nombre);

    std::string doy_signo(const std::string& nombre);
    int doy_codigo_latu(const std::string& nom);
    std::string doy_nombre_latu(int codigo);
    int doy_codigo_brou(const std::string& nom);
    std::string doy_codigo_dna(int codigo);
    int doy_codigo_latu_por_cod(int cod);
    std::string doy_codigo_externo(int codigo);
    std::string doy_codigo_dgi(int codigo);
    void set_codigo_externo(int codigo, const std::string& cod_externo);
    void seteoMonedaFact(int codMoneda, bool esFacturacion);
    void importar() {}

private:
    TImpQuery cons;
    TImpQuery cons1;
    std::unique_ptr<TImpClientDataset> Data;
    catalogo::TablaEnMemoria tabla_;
};

} // namespace rez
