// Shipment types (TIPO_ENVIOS): which type a guide gets from its declared value, manifest
// kind, weight and date, and the names and customs letters of the types.
#pragma once

#include "catalogs/tabla_en_memoria.h"
#include "db/ImpQuery.h"
#include "util/fechas.h"

#include <optional>
#include <string>

namespace rez {

class monedas;
class tipocambio;

class tipos_envio {
public:
    // Adds the weight band columns when the table lacks them.
    explicit tipos_envio(DBConn& db);

    // The type of that manifest kind whose value band holds `valor` (US dollars), in force on
    // `fecha` and, when `Peso` > 0, whose weight band holds it; the smallest upper bound wins,
    // then the smallest code. -1 when none.
    int tipo_envio(double valor, int tipo, double Peso, TDateTime fecha);
    // The type of a customs letter in force on `f` (any date when f <= 0), the smallest code
    // when several; -1 when none.
    int doyCodigoPorLetraFecha(const std::string& nombre, TDateTime f);

    // The two look-ups each guide makes, answered from the table read once per batch and save
    // run (nothing when memory cannot tell: the statement answers then), and through their
    // statements alone.
    std::optional<int> tipo_envio_en_memoria(double valor, int tipo, double Peso, TDateTime fecha);
    std::optional<int> codigo_por_letra_fecha_en_memoria(const std::string& nombre, TDateTime f);
    int tipo_envio_por_sentencia(double valor, int tipo, double Peso, TDateTime fecha);
    int codigo_por_letra_fecha_por_sentencia(const std::string& nombre, TDateTime f);
    std::string doy_codigo_dna(int Cod);
    // "NO DETERMINADO" when the code is unknown.
    std::string doy_nombre(int cod);
    // Whether the type fits the declared value in that currency; `Dolares` gets the value in
    // US dollars (0 when no rate is known), except for the types that always fit.
    bool es_codigo_valido(int tipoenvio, int moneda, double ValorFOB, int tipo, double& Dolares, monedas& mon,
                          tipocambio& cambio);
    bool valor_en_rango(double dolares, int tipoenvio, int tipo);

    int doyCodigoPorLetra(const std::string& nombre);
    std::string doyLetraPorCodigo(int codigo);
    std::string doyNombrePorLetra(const std::string& letra);
    int doy_codigo(const std::string& nombre, int tipo);
    // True when the type is unknown or declares a value (maximo > 0).
    bool declara_importe(int Cod);
    // True when the type is unknown or is the tariff-item type (letter "B").
    bool declara_partidas(int Cod);
    bool cambiar_por_cliente_def(const std::string& codigo, int tipo);

    bool tiene_bruto();
    void agrego_bruto();

private:
    TImpQuery cons;
    catalogo::TablaEnMemoria tabla_;
};

} // namespace rez
