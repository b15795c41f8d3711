// Exchange rates of D0000008, one per rate series and day, and the conversion between the
// local currency and US dollars with the selling rate.
#pragma once

#include "db/ImpQuery.h"
#include "util/fechas.h"

#include <string>

namespace rez {

class tipocambio {
public:
    explicit tipocambio(DBConn& conn);

    // The rate of the series on that day; 0 when none is stored.
    double doy_valor(TDateTime fecha, const std::string& moneda);
    // The rate of the series' latest day; 0 when none is stored.
    double doy_ultimo_valor(const std::string& moneda);
    // Stores the rate of the day, replacing one already stored.
    void guardo_valor(TDateTime fecha, const std::string& moneda, double valor);
    // Converts between the local currency (0 or 858) and US dollars (840) with the selling rate
    // `rCambio`; 0 takes today's "Venta" rate, else the latest one, else leaves the amount as is.
    double cambio_carpeta(int iMonIni, int iMonFin, double rCambio, double rVal);

private:
    TImpQuery cons;
};

} // namespace rez
