/*
 * Tests the currency catalog monedas and the exchange-rate store tipocambio. monedas answers most
 * lookups from rows read at construction, but the external-code lookup queries the table, sees
 * later rows and throws when the table is gone. tipocambio keeps one value per day and name in
 * D0000008. Each save selects first, then updates or inserts. cambio_carpeta converts amounts
 * between 858 and other codes, using the given rate or, when that is 0, a stored one.
 */
#include "catalog_support.h"
#include "catalogs/monedas.h"
#include "catalogs/tipocambio.h"
#include "db/ImpQuery.h"
#include "util/fechas.h"

#include <functional>

using namespace rez;
using namespace rez::test;

class MonedasTest : public CourierDbTest {};

TEST_P(MonedasTest, LookupsFromTheCopyAndFromStatements) {
    monedas m(db);
    // Added after the copy was taken: the statements see it, the copy does not.
    exec(db, "insert into MONEDAS (codigo, Moneda, signo, CodExterno, cod_latu) values (999, 'NUEVA', 'N$', "
             "'NEW', 9)");
    struct Caso {
        const char* que;
        std::function<std::string()> pido;
        std::string esperado;
    };
    auto n = [](auto v) { return std::to_string(v); };
    // Only the external-code lookup finds 999, and it matches with exact case. doy_codigo_dna pads
    // to three digits, so 32 becomes "032".
    const std::vector<Caso> casos = {
        {"externo USD", [&] { return n(m.doy_codigo_segun_externo("USD")); }, "840"},
        {"externo EUR", [&] { return n(m.doy_codigo_segun_externo("EUR")); }, "978"},
        {"externo nuevo", [&] { return n(m.doy_codigo_segun_externo("NEW")); }, "999"},
        {"externo ausente", [&] { return n(m.doy_codigo_segun_externo("XXX")); }, "0"},
        {"externo en minusculas", [&] { return n(m.doy_codigo_segun_externo("usd")); }, "0"},
        {"signo", [&] { return m.doy_signo_codigo(840); }, "U$S"},
        {"signo ausente", [&] { return m.doy_signo_codigo(1); }, ""},
        {"signo fuera de la copia", [&] { return m.doy_signo_codigo(999); }, ""},
        // The copy answers to "nombre" for the column Moneda.
        {"nombre", [&] { return m.doy_nombre(978); }, "EURO"},
        {"nombre ausente", [&] { return m.doy_nombre(1); }, ""},
        {"nombre fuera de la copia", [&] { return m.doy_nombre(999); }, ""},
        {"codigo", [&] { return n(m.doy_codigo("LIBRA ESTERLINA")); }, "826"},
        {"codigo exacto", [&] { return n(m.doy_codigo("euro")); }, "0"},
        {"doy_signo", [&] { return m.doy_signo("EURO"); }, "€"},
        {"doy_signo ausente", [&] { return m.doy_signo("NADA"); }, ""},
        {"doy_codigo_latu", [&] { return n(m.doy_codigo_latu("REAL")); }, "5"},
        {"doy_codigo_latu ausente", [&] { return n(m.doy_codigo_latu("NADA")); }, "0"},
        {"doy_nombre_latu", [&] { return m.doy_nombre_latu(2); }, "DOLAR USA"},
        {"doy_nombre_latu ausente", [&] { return m.doy_nombre_latu(77); }, ""},
        {"doy_codigo_brou", [&] { return n(m.doy_codigo_brou("EURO")); }, "1111"},
        {"doy_codigo_dna", [&] { return m.doy_codigo_dna(32); }, "032"},
        {"doy_codigo_latu_por_cod", [&] { return n(m.doy_codigo_latu_por_cod(986)); }, "5"},
        {"doy_codigo_latu_por_cod ausente", [&] { return n(m.doy_codigo_latu_por_cod(1)); }, "0"},
        {"doy_codigo_externo", [&] { return m.doy_codigo_externo(826); }, "GBP"},
        {"doy_codigo_dgi", [&] { return m.doy_codigo_dgi(986); }, "BRL"},
        {"doy_codigo_dgi ausente", [&] { return m.doy_codigo_dgi(1); }, ""},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(c.pido(), c.esperado) << c.que;
}

TEST_P(MonedasTest, ExternalCodeAndInvoicingFlagAreWritten) {
    monedas m(db);
    m.set_codigo_externo(156, "RMB");
    EXPECT_EQ(m.doy_codigo_segun_externo("RMB"), 156);
    // The external code of 156 is now RMB, and CNY gives 0.
    EXPECT_EQ(m.doy_codigo_segun_externo("CNY"), 0);
    m.seteoMonedaFact(978, true);
    m.seteoMonedaFact(858, false);
    EXPECT_EQ(value(db, "select Mone_fact from MONEDAS where codigo=978"), "1");
    EXPECT_EQ(value(db, "select Mone_fact from MONEDAS where codigo=858"), "0");
    // The count of 2 is 978 plus one row already flagged in the seed.
    EXPECT_EQ(count(db, "MONEDAS", "Mone_fact = 1"), 2);
}

// Saving the same day and name twice keeps one row with the later value, 42.25. Another day or
// another name gives 0.
TEST_P(MonedasTest, RatesAreStoredOncePerDayAndTheLatestDayAnswers) {
    tipocambio tc(db);
    const TDateTime dia = EncodeDate(2024, 5, 10);
    tc.guardo_valor(dia, "PRUEBA", 41.5);
    tc.guardo_valor(dia, "PRUEBA", 42.25);
    EXPECT_EQ(count(db, "D0000008", "moneda = 'PRUEBA'"), 1);
    EXPECT_DOUBLE_EQ(tc.doy_valor(dia, "PRUEBA"), 42.25);
    EXPECT_EQ(tc.doy_valor(dia + 1, "PRUEBA"), 0);
    EXPECT_EQ(tc.doy_valor(dia, "OTRA"), 0);

    // Inserted out of order: the latest day wins.
    tc.guardo_valor(EncodeDate(2024, 12, 31), "SERIE", 3);
    tc.guardo_valor(EncodeDate(2023, 1, 1), "SERIE", 1);
    tc.guardo_valor(EncodeDate(2024, 2, 29), "SERIE", 2);
    // The latest day answers, 3, not the last value inserted, 2.
    EXPECT_EQ(tc.doy_ultimo_valor("SERIE"), 3);
    EXPECT_EQ(tc.doy_ultimo_valor("NINGUNA"), 0);

    // Each save runs a select first, then an update for an existing day or an insert for a new
    // one. 1e-7 is written as "1E-7".
    Registro registro(db);
    tc.guardo_valor(dia, "PRUEBA", 0.125);
    tc.guardo_valor(dia, "NUEVA", 1e-7);
    // The date literal is taken from the engine, so the expected texts hold on both engines.
    const std::string d = TImpQuery(db).fecha_sql(dia); // the engine's date literal
    EXPECT_EQ(registro.todas(),
              (std::vector<std::string>{
                  "select * from D0000008 where fecha=" + d + "\nand moneda='PRUEBA'",
                  "update D0000008\n set valor=0.125\nwhere fecha=" + d + "\n and moneda='PRUEBA'",
                  "select * from D0000008 where fecha=" + d + "\nand moneda='NUEVA'",
                  "insert into D0000008\n(fecha,moneda,valor)\nvalues (" + d + ",'NUEVA',1E-7)"}));
}

TEST_P(MonedasTest, ConversionBetweenPesosAndDollars) {
    tipocambio tc(db);
    struct Caso {
        const char* que;
        int ini, fin;
        double cambio, valor, esperado;
    };
    // Code 0 is treated as 858. Only 840 to 858 multiplies (10 x 40 = 400). Every other pair
    // divides, so 400 / 40 = 10 and 10 / 2 = 5.
    const Caso con_tasa[] = {
        {"0 es 858: misma moneda", 0, 858, 40, 10, 10},
        {"misma moneda", 840, 840, 40, 10, 10},
        {"dolares a pesos multiplica", 840, 858, 40, 10, 400},
        {"pesos a dolares divide", 858, 840, 40, 400, 10},
        {"0 es 858: divide", 0, 840, 40, 400, 10},
        {"otra moneda divide", 978, 858, 2, 10, 5},
    };
    for (const Caso& c : con_tasa)
        EXPECT_DOUBLE_EQ(tc.cambio_carpeta(c.ini, c.fin, c.cambio, c.valor), c.esperado) << c.que;

    // Rate 0: the latest selling rate (38.97), then today's once stored, then none at all (1).
    EXPECT_DOUBLE_EQ(tc.cambio_carpeta(840, 858, 0, 10), 10 * 38.97);
    // Stores today's selling rate, which then takes over: 10 x 40 = 400.
    tc.guardo_valor(Date(), "Venta", 40);
    EXPECT_DOUBLE_EQ(tc.cambio_carpeta(840, 858, 0, 10), 400);
    exec(db, "delete from D0000008 where moneda='Venta'");
    // With no rows left, the rate becomes 1, so 10 stays 10 in either direction.
    EXPECT_DOUBLE_EQ(tc.cambio_carpeta(840, 858, 0, 10), 10);
    EXPECT_DOUBLE_EQ(tc.cambio_carpeta(858, 840, 0, 10), 10);
}

// Dropping the table leaves lookups from the construction-time data empty or 0. The external-code
// lookup queries the missing table and throws DBError.
TEST_P(MonedasTest, AnUnreadableTableLeavesAnEmptyCopy) {
    exec(db, "drop table MONEDAS");
    monedas m(db);
    EXPECT_EQ(m.doy_nombre(840), "");
    EXPECT_EQ(m.doy_codigo("DOLAR USA"), 0);
    EXPECT_EQ(m.doy_signo_codigo(840), "");
    EXPECT_THROW(m.doy_codigo_segun_externo("USD"), DBError);
}

// Without this instantiation the TEST_P cases above would not run.
REZ_ON_BOTH_ENGINES(MonedasTest);
