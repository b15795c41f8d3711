// Carriers (TRANSPORTISTAS): the first two characters of a manifest number are the carrier's
// prefix, which gives its name and then its tax registration number (RUC).
#pragma once

#include "catalogs/filas.h"
#include "catalogs/tabla_en_memoria.h"
#include "db/ImpQuery.h"

#include <optional>
#include <string>
#include <vector>

namespace rez {

class transportista {
public:
    explicit transportista(DBConn& db);

    // Name of the first carrier with that prefix (by name, RUC and prefix); empty when none.
    std::string doy_nombre_por_prefijo(const std::string& pref);
    // RUC of the carrier with that name (the first by RUC); empty when none.
    std::string doy_codigo(const std::string& nom);
    // The same two from TRANSPORTISTAS read once per batch and save run (nothing when memory
    // cannot tell: the statement answers then), and through their statements alone.
    std::optional<std::string> nombre_por_prefijo_en_memoria(const std::string& pref);
    std::optional<std::string> codigo_en_memoria(const std::string& nom);
    std::string nombre_por_prefijo_por_sentencia(const std::string& pref);
    std::string codigo_por_sentencia(const std::string& nom);

    std::string doy_nombre(const std::string& cod);
    std::string doy_nombre_por_ruc(const std::string& cod);
    std::string doy_prefijo(const std::string& ruc);
    std::string doy_ruc_nombre(const std::string& nom);
    // Adds the carrier, or updates RUC and prefix of the one with that name.
    void salvo(const std::string& nombre, const std::string& ruc, const std::string& prefijo);
    void bajo(const std::string& nom);
    // Carrier names in name order.
    std::vector<std::string> cargo_combo();
    // 0 without carriers; else `nom` gets the first carrier's name and the result is 1 when it
    // is the only one, 2 when there are more.
    int empresas_importacion(std::string& nom);
    bool existe_manifiesto(const std::string& numero);
    // RUC and name of every carrier, in name order.
    std::vector<CodigoNombre> listoCodigoDescripcion();
    void Crear_tablas() {}

private:
    std::string por_ruc(const std::string& ruc, const std::string& campo);

    TImpQuery cons;
    catalogo::TablaEnMemoria tabla_;
};

} // namespace rez
