/*
 * Reads and writes exchange rates in D0000008, keyed by day and rate series, and converts amounts
 * between the local currency and dollars. When no rate is passed, cambio_carpeta falls back first
 * to doy_valor for today and then to doy_ultimo_valor. All methods share the cons query.
 */
#include "catalogs/tipocambio.h"

#include "catalogs/consulta.h"
#include "util/text.h"

namespace rez {

using namespace catalogo;

namespace {
constexpr int kPesos = 858;
constexpr int kDolar = 840;
const char* const kVenta = "Venta";
} // namespace

tipocambio::tipocambio(DBConn& conn) : cons(conn) {}

double tipocambio::doy_valor(TDateTime fecha, const std::string& moneda) {
    abro(cons, {"select * from D0000008", "where fecha=" + cons.fecha_sql(fecha),
                "and moneda=" + cons.StrQuoted(moneda)});
    return primer_real(cons, "valor");
}

double tipocambio::doy_ultimo_valor(const std::string& moneda) {
    // Sorting by date descending puts the latest day in the first row, which is the one read.
    abro(cons, {"select * from D0000008", "where moneda=" + cons.StrQuoted(moneda), "order by fecha desc"});
    return primer_real(cons, "valor");
}

void tipocambio::guardo_valor(TDateTime fecha, const std::string& moneda, double valor) {
    const std::string dia = cons.fecha_sql(fecha);
    const std::string serie = cons.StrQuoted(moneda);
    // Looks for an existing row of that day and series, to choose between insert and update.
    abro(cons, {"select * from D0000008 where fecha=" + dia, "and moneda=" + serie});
    if (cons.Eof())
        ejecuto(cons, {"insert into D0000008", "(fecha,moneda,valor)",
                       "values (" + dia + "," + serie + "," + FloatToStr(valor) + ")"});
    else
        ejecuto(cons, {"update D0000008", " set valor=" + FloatToStr(valor), "where fecha=" + dia,
                       " and moneda=" + serie});
    cons.Close();
}

double tipocambio::cambio_carpeta(int iMonIni, int iMonFin, double rCambio, double rVal) {
    // Currency 0 counts as local, so a conversion from 0 to 858 returns the amount unchanged.
    if (iMonIni == 0) iMonIni = kPesos;
    if (iMonFin == iMonIni) return rVal;
    if (rCambio == 0) {
        rCambio = doy_valor(Date(), kVenta);
        if (rCambio == 0) rCambio = doy_ultimo_valor(kVenta);
        if (rCambio == 0) rCambio = 1;
    }
    // Example: 100 dollars to local at a rate of 40 gives 4000, and 4000 local to dollars gives
    // 100. Any starting currency other than 840 divides.
    return iMonIni == kDolar ? rVal * rCambio : rVal / rCambio;
}

} // namespace rez
