// The shipment type look-ups of every guide, answered from TIPO_ENVIOS read once per batch and
// save run, with the same conditions as their statements.
#include "catalogs/tipos_envio.h"

#include "util/text.h"

#include <cmath>

namespace rez {

using namespace catalogo;

namespace {
// A day as the statements write it: "yyyyMMdd" between apostrophes, compared as text.
Literal dia(TDateTime f) {
    return Literal::texto(texto_de_literal(FormatDateTime("yyyyMMdd", f)));
}
} // namespace

std::optional<int> tipos_envio::tipo_envio_en_memoria(double valor, int tipo, double Peso, TDateTime fecha) {
    if (!std::isfinite(valor) || !std::isfinite(Peso)) return -1;
    if (!tabla_.disponible()) return std::nullopt;
    auto col = [this](const char* nombre) { return tabla_.columna(nombre); };
    const Literal v = Literal::numero(FloatToStr(valor));
    const Literal d = dia(fecha);
    std::vector<Condicion> condiciones{{col("tipo"), Op::igual, Literal::numero(IntToStr(tipo))},
                                       {col("minimo"), Op::menor_igual, v},
                                       {col("maximo"), Op::mayor_igual, v},
                                       {col("maximo"), Op::distinto, Literal::numero("0")},
                                       {col("desde"), Op::menor_igual, d},
                                       {col("hasta"), Op::mayor_igual, d}};
    if (Peso > 0) {
        const Literal p = Literal::numero(FloatToStr(Peso));
        condiciones.push_back({col("minpeso"), Op::menor, p});
        condiciones.push_back({col("maxpeso"), Op::mayor_igual, p});
    }
    const int codigo = col("codigo");
    if (codigo < 0) return std::nullopt;
    // Read in the statement's order (maximo, codigo): its first row is the first that fits.
    const std::optional<long> fila = tabla_.primera(condiciones);
    if (!fila) return std::nullopt;
    if (*fila < 0) return -1;
    return static_cast<int>(tabla_.campo(static_cast<std::size_t>(*fila), codigo).AsInteger());
}

std::optional<int> tipos_envio::codigo_por_letra_fecha_en_memoria(const std::string& nombre, TDateTime f) {
    if (!tabla_.disponible()) return std::nullopt;
    auto col = [this](const char* n) { return tabla_.columna(n); };
    std::vector<Condicion> condiciones{
        {col("codigoDNA"), Op::igual, Literal::texto(texto_de_literal(nombre))}};
    if (f > 0) {
        const Literal d = dia(f);
        condiciones.push_back({col("desde"), Op::menor_igual, d});
        condiciones.push_back({col("hasta"), Op::mayor_igual, d});
    }
    const int codigo = col("codigo");
    if (codigo < 0 || tabla_.clase(codigo) != ClaseColumna::Entera || !tabla_.comparables(condiciones))
        return std::nullopt;
    // The smallest code: the statement orders by it. A null code sorts first on one engine and
    // last on the other: the statement decides then.
    long elegida = -1;
    for (std::size_t fila = 0; fila < tabla_.filas(); ++fila) {
        const Cumple r = tabla_.cumple_fila(fila, condiciones);
        if (r == Cumple::no_se) return std::nullopt;
        if (r == Cumple::no) continue;
        const Celda& c = tabla_.celda_de(fila, codigo);
        if (c.nula) return std::nullopt;
        if (elegida < 0 || c.numero < tabla_.celda_de(static_cast<std::size_t>(elegida), codigo).numero)
            elegida = static_cast<long>(fila);
    }
    if (elegida < 0) return -1;
    return static_cast<int>(tabla_.campo(static_cast<std::size_t>(elegida), codigo).AsInteger());
}

} // namespace rez
