/*
 * Checks the shipment-type catalog against a database on each engine. SetUp adds four rows to
 * TIPO_ENVIOS on top of the reference types. Each test then runs a table of cases through one kind
 * of call: choosing a type by value, kind, weight and date; the exact SQL text of that choice; the
 * lookups by letter, code and name; and the conversion to dollars in es_codigo_valido. The catalog
 * object is built after the base fixture connects and is released before it disconnects.
 */
#include "catalog_support.h"
#include "catalogs/monedas.h"
#include "catalogs/tipocambio.h"
#include "catalogs/tipos_envio.h"
#include "util/fechas.h"

#include <functional>

using namespace rez;
using namespace rez::test;

// Shipment types after the start-up weight change. Besides the reference types, kind 2 holds
// two types with the same upper bound (inserted higher code first) and one in force from
// 1 March 2024; kind 3 one with a weight band of 5 to 10.
class TiposEnvioTest : public CourierDbTest {
protected:
    void SetUp() override {
        CourierDbTest::SetUp();
        // When the base fixture has skipped this engine, neither the catalog nor the extra rows
        // are created.
        if (IsSkipped()) return;
        tipos = std::make_unique<tipos_envio>(db);
        // The values follow the column list below: codigo, tipo, texto, codigoDNA, minimo, maximo,
        // desde, hasta, aplica_cliente, minpeso, maxpeso. Code 21 goes in before 20, so only the
        // order by codigo can make 20 win the tie between them.
        const char* filas[] = {
            "(21, 2, 'B21', 'K', 0, 100, '20000101', '20991231', 0, 0, 999999)",
            "(20, 2, 'B20', 'K', 0, 100, '20000101', '20991231', 0, 0, 999999)",
            "(23, 2, 'DESDE MARZO', 'L', 0, 300, '20240301', '20991231', 0, 0, 999999)",
            "(24, 3, 'PESO 5 A 10', 'P', 0, 100, '20000101', '20991231', 0, 5, 10)",
        };
        for (const char* f : filas)
            exec(db, std::string(
                         "insert into TIPO_ENVIOS (codigo, tipo, texto, codigoDNA, minimo, maximo, desde, "
                         "hasta, aplica_cliente, minpeso, maxpeso) values ") +
                         f);
    }
    // Query objects must go before the connection closes.
    void TearDown() override {
        tipos.reset();
        CourierDbTest::TearDown();
    }
    std::unique_ptr<tipos_envio> tipos;
    // This is the desde of type 23, so cases at marzo fall inside its period and cases at marzo -
    // 1 fall one day before it.
    const TDateTime marzo = EncodeDate(2024, 3, 1);
};

TEST_P(TiposEnvioTest, TypeOfAValueByKindDateAndWeight) {
    struct Caso {
        double valor;
        int tipo;
        double peso;
        TDateTime fecha;
        // The expected result is -1 when no type matches.
        int esperado;
    };
    // These two dates fall on either side of the last day of type 7.
    const TDateTime fin_2019 = EncodeDate(2019, 12, 31), inicio_2020 = EncodeDate(2020, 1, 1);
    // A weight of 0 adds no weight conditions. For kind 2 at 150, types 20 and 21 end at 100, so
    // only type 23, with maximo 300, is left. For kind 3 the band is minpeso < peso <= maxpeso,
    // which puts 5 outside and 10 inside.
    const Caso casos[] = {
        {50, 0, 0, marzo, 2},       // bands up to 100 and 200: the smaller upper bound wins
        {100, 0, 0, marzo, 2},      // the upper bound is included
        {100.5, 0, 0, marzo, 3},    //
        {0, 0, 0, marzo, 2},        // type 1 (maximo 0) never matches
        {50, 0, 0, fin_2019, 7},    // type 7 in force up to its last day
        {50, 0, 0, inicio_2020, 2}, // and not one day later
        {5000, 0, 0, marzo, 9},     //
        {1000000, 0, 0, marzo, -1}, //
        {50, 1, 0, marzo, 12},      //
        {3000, 1, 20, marzo, 11},   // type 11's weight band ends at 20
        {3000, 1, 20.5, marzo, -1}, //
        {3000, 1, 0, marzo, 11},    // weight 0 ignores the bands
        {50, 2, 0, marzo, 20},      // equal upper bounds: the lower code
        {150, 2, 0, marzo, 23},     // a date equal to desde is included
        {150, 2, 0, marzo - 1, -1}, //
        {50, 3, 5, marzo, -1},      // a weight equal to minpeso is outside
        {50, 3, 5.5, marzo, 24},    //
        {50, 3, 10, marzo, 24},     // a weight equal to maxpeso is inside
        {50, 3, 10.01, marzo, -1},  //
        {-1, 0, 0, marzo, -1},      //
    };
    // A failure message prints the date as yyyyMMdd, so the failing case can be found.
    for (const Caso& c : casos)
        EXPECT_EQ(tipos->tipo_envio(c.valor, c.tipo, c.peso, c.fecha), c.esperado)
            << c.valor << " tipo " << c.tipo << " peso " << c.peso << " fecha "
            << FormatDateTime("yyyyMMdd", c.fecha);
}

// Registro records the text of each statement the connection runs, in the order they run.
TEST_P(TiposEnvioTest, TypeStatementLinesInTheirOrder) {
    Registro registro(db);
    // A nonzero weight adds the minpeso and maxpeso conditions. The value and the weight keep
    // their fractional digits, and the date is written as a quoted yyyyMMdd literal.
    tipos->tipo_envio(50.5, 0, 2.25, marzo);
    // Weight 0 leaves out both weight lines. The value 1234567.125 is written in full, not rounded
    // or in exponent form.
    tipos->tipo_envio(1234567.125, 1, 0, marzo);
    EXPECT_EQ(registro.consultas(),
              (std::vector<std::string>{
                  "select * from TIPO_ENVIOS\nwhere tipo=0\nand minimo<=50.5\nand maximo>=50.5\n"
                  "and maximo<>0\nand desde<='20240301'\nand hasta>='20240301'\n"
                  "and minpeso<2.25\nand maxpeso>=2.25\norder by maximo, codigo",
                  "select * from TIPO_ENVIOS\nwhere tipo=1\nand minimo<=1234567.125\n"
                  "and maximo>=1234567.125\nand maximo<>0\nand desde<='20240301'\n"
                  "and hasta>='20240301'\norder by maximo, codigo"}));
}

TEST_P(TiposEnvioTest, TypeOfALetterInForceOnADate) {
    struct Caso {
        const char* letra;
        TDateTime fecha;
        int esperado;
    };
    // Letter X is type 7: it matches at date 0 and in mid-2019, but not in March 2024, after its
    // period ends. Lowercase c finds nothing, so letters are compared case-sensitively.
    const Caso casos[] = {
        {"C", marzo, 2}, {"X", marzo, -1}, {"X", 0, 7},      {"X", EncodeDate(2019, 6, 1), 7},
        {"Z", 0, -1},    {"c", marzo, -1}, {"L", marzo, 23}, {"L", marzo - 1, -1},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(tipos->doyCodigoPorLetraFecha(c.letra, c.fecha), c.esperado) << c.letra;
}

TEST_P(TiposEnvioTest, LookupsFoundAndNotFound) {
    struct Caso {
        const char* que;
        // Each lookup is wrapped to give a string, so calls with different return types fit in one
        // table.
        std::function<std::string()> pido;
        std::string esperado;
    };
    // Turns a numeric result into text for comparison, for example -1 into "-1".
    auto n = [](auto v) { return std::to_string(v); };
    tipos_envio& t = *tipos;
    // The lookups disagree on what an absent code gives: "" for letters and DNA codes, "NO
    // DETERMINADO" for names, -1 for codes, and 1 for both declara_ checks. valor_en_rango follows
    // the type-2 band up to 100, and never matches type 1, whose maximo is 0.
    const std::vector<Caso> casos = {
        {"doy_codigo_dna", [&] { return t.doy_codigo_dna(2); }, "C"},
        {"doy_codigo_dna ausente", [&] { return t.doy_codigo_dna(99); }, ""},
        {"doy_nombre", [&] { return t.doy_nombre(2); }, "PEQUENAS COMPRAS HASTA USD 100"},
        {"doy_nombre ausente", [&] { return t.doy_nombre(99); }, "NO DETERMINADO"},
        {"doyCodigoPorLetra", [&] { return n(t.doyCodigoPorLetra("B")); }, "9"},
        {"doyCodigoPorLetra ausente", [&] { return n(t.doyCodigoPorLetra("Q")); }, "-1"},
        {"doyLetraPorCodigo", [&] { return t.doyLetraPorCodigo(11); }, "I"},
        {"doyLetraPorCodigo ausente", [&] { return t.doyLetraPorCodigo(99); }, ""},
        {"doyNombrePorLetra", [&] { return t.doyNombrePorLetra("I"); }, "EXPORTACION CON DEX"},
        {"doyNombrePorLetra ausente", [&] { return t.doyNombrePorLetra("Q"); }, "NO DETERMINADO"},
        {"doy_codigo", [&] { return n(t.doy_codigo("DOCUMENTOS", 0)); }, "1"},
        {"doy_codigo de otro tipo", [&] { return n(t.doy_codigo("DOCUMENTOS", 1)); }, "-1"},
        {"declara_importe sin valor", [&] { return n(t.declara_importe(1)); }, "0"},
        {"declara_importe", [&] { return n(t.declara_importe(2)); }, "1"},
        {"declara_importe ausente", [&] { return n(t.declara_importe(99)); }, "1"},
        {"declara_partidas B", [&] { return n(t.declara_partidas(9)); }, "1"},
        {"declara_partidas", [&] { return n(t.declara_partidas(2)); }, "0"},
        {"declara_partidas ausente", [&] { return n(t.declara_partidas(99)); }, "1"},
        {"cambiar_por_cliente_def", [&] { return n(t.cambiar_por_cliente_def("C", 0)); }, "1"},
        {"cambiar_por_cliente_def sin marca", [&] { return n(t.cambiar_por_cliente_def("F", 0)); }, "0"},
        {"cambiar_por_cliente_def otro tipo", [&] { return n(t.cambiar_por_cliente_def("C", 1)); }, "0"},
        {"valor_en_rango", [&] { return n(t.valor_en_rango(100, 2, 0)); }, "1"},
        {"valor_en_rango fuera", [&] { return n(t.valor_en_rango(100.01, 2, 0)); }, "0"},
        {"valor_en_rango maximo 0", [&] { return n(t.valor_en_rango(0, 1, 0)); }, "0"},
        {"tiene_bruto", [&] { return n(t.tiene_bruto()); }, "1"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(c.pido(), c.esperado) << c.que;
}

TEST_P(TiposEnvioTest, ValidCodeConvertsTheValueToDollarsWithTheStoredRates) {
    monedas mon(db);
    tipocambio cambio(db);
    // Only the pound gets a rate dated today. The euro case relies on an earlier stored rate, and
    // the 156 case on none.
    cambio.guardo_valor(Date(), "LIBRA ESTERLINA", 0.8);
    struct Caso {
        const char* que;
        // The moneda values are ISO 4217 numeric codes: 840 dollar, 826 pound, 978 euro, 156 yuan.
        int tipoenvio, moneda;
        double valor;
        int tipo;
        bool valido;
        double dolares;
    };
    // This is a sentinel. A case that expects -7 shows that the call left the out-parameter
    // untouched, as the two document types do.
    const double sin_tocar = -7;
    const Caso casos[] = {
        {"documentos de entrada", 1, 978, 1e9, 0, true, sin_tocar},
        {"documentos de salida", 5, 978, 1e9, 1, true, sin_tocar},
        {"dolares", 2, 840, 80, 0, true, 80},
        {"dolares fuera de la banda", 2, 840, 120, 0, false, 120},
        {"libras: tasa de hoy 0.8, se divide por 1.25", 2, 826, 100, 0, true, 80},
        {"euros: sin tasa de hoy, la ultima (0.92)", 2, 978, 46, 0, true, 50},
        {"sin tasa: 0 dolares", 2, 156, 500, 0, true, 0},
        {"sin tasa: 0 no entra en una banda desde 200.01", 4, 156, 500, 0, false, 0},
        {"valor negativo", 2, 840, -5, 0, false, -5},
    };
    for (const Caso& c : casos) {
        // The sentinel is reset for every case, so one case's result cannot carry over into the
        // next.
        double dolares = sin_tocar;
        EXPECT_EQ(tipos->es_codigo_valido(c.tipoenvio, c.moneda, c.valor, c.tipo, dolares, mon, cambio),
                  c.valido)
            << c.que;
        // The comparison uses a tolerance because conversions such as 46 / 0.92 are not exact in
        // floating point.
        EXPECT_NEAR(dolares, c.dolares, 1e-9) << c.que;
    }
}

REZ_ON_BOTH_ENGINES(TiposEnvioTest);
