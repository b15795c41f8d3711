// The reference tables answered from memory against the statements they replace, case by case
// on both engines: the same first row among duplicates, the same dates, the same "not found",
// and the engines' own rules (SQLite's affinity, PostgreSQL's padded char(n)) where memory
// must either follow them or leave the answer to the statement.
#include "catalog_support.h"
#include "catalogs/dex.h"
#include "catalogs/lugares.h"
#include "catalogs/monedas.h"
#include "catalogs/tabla_en_memoria.h"
#include "catalogs/tipos_envio.h"
#include "catalogs/transportista.h"
#include "util/fechas.h"

#include <optional>

using namespace rez;
using namespace rez::test;

namespace {

// Whether memory must answer a case, or leave it to the statement.
enum class Memoria { responde, no_responde, solo_sqlite };

class TablasEnMemoriaTest : public CourierDbTest {
protected:
    void SetUp() override {
        CourierDbTest::SetUp();
        if (IsSkipped()) return;
        vigencia = std::make_unique<catalogo::VigenciaTablas>();
    }
    // Query objects must go before the connection closes.
    void TearDown() override {
        tipos.reset();
        lug.reset();
        mon.reset();
        transp.reset();
        dex.reset();
        vigencia.reset();
        CourierDbTest::TearDown();
    }

    bool memoria_debe(Memoria m) const {
        return m == Memoria::responde || (m == Memoria::solo_sqlite && engine() == Engine::SQLite);
    }

    // Memory's answer against the statement's: equal when memory answers; and memory answers
    // exactly when the case says so. A case left to the statement may make the statement fail
    // (PostgreSQL refusing a comparison): it is not run then.
    template <class T, class Sentencia>
    void comparo(const std::optional<T>& en_memoria, Sentencia sentencia, Memoria m, const T& esperado,
                 const std::string& caso) {
        if (!memoria_debe(m)) {
            EXPECT_FALSE(en_memoria.has_value()) << caso << ": memory must leave it to the statement";
            return;
        }
        ASSERT_TRUE(en_memoria.has_value()) << caso << ": memory did not answer";
        EXPECT_EQ(*en_memoria, sentencia()) << caso;
        EXPECT_EQ(*en_memoria, esperado) << caso;
    }

    std::unique_ptr<catalogo::VigenciaTablas> vigencia;
    std::unique_ptr<tipos_envio> tipos;
    std::unique_ptr<lugares> lug;
    std::unique_ptr<monedas> mon;
    std::unique_ptr<transportista> transp;
    std::unique_ptr<DEX> dex;
    const TDateTime marzo = EncodeDate(2024, 3, 1);
};

// Shipment types: the reference ones plus, for kind 2, two with the same upper bound and the
// same letter (the higher code inserted first) and one in force from 1 March 2024; a third with
// that letter, of kind 6, with the lowest code and the highest upper bound; for kind 3
// a weight band; for kind 4 an upper bound of 0.3 that 0.1 + 0.2 reaches only as the statement
// writes it; for kind 5 a start date written with dashes, which PostgreSQL orders by its
// collation.
class TiposEnvioEnMemoria : public TablasEnMemoriaTest {
protected:
    void SetUp() override {
        TablasEnMemoriaTest::SetUp();
        if (IsSkipped()) return;
        tipos = std::make_unique<tipos_envio>(db);
        const char* filas[] = {
            "(21, 2, 'B21', 'K', 0, 100, '20000101', '20991231', 0, 0, 999999)",
            "(20, 2, 'B20', 'K', 0, 100, '20000101', '20991231', 0, 0, 999999)",
            "(19, 6, 'K DE OTRA CLASE', 'K', 0, 500, '20000101', '20991231', 0, 0, 999999)",
            "(23, 2, 'DESDE MARZO', 'L', 0, 300, '20240301', '20991231', 0, 0, 999999)",
            "(24, 3, 'PESO 5 A 10', 'P', 0, 100, '20000101', '20991231', 0, 5, 10)",
            "(25, 4, 'TRES DECIMOS', 'T', 0, 0.3, '20000101', '20991231', 0, 0, 999999)",
            "(26, 5, 'CON GUIONES', 'Q', 0, 100, '2024-3-1', '20991231', 0, 0, 999999)",
        };
        for (const char* f : filas)
            exec(db, std::string("insert into TIPO_ENVIOS (codigo, tipo, texto, codigoDNA, minimo, maximo, "
                                 "desde, hasta, aplica_cliente, minpeso, maxpeso) values ") +
                         f);
    }
};

TEST_P(TiposEnvioEnMemoria, TipoPorValorIgualAlDeLaSentencia) {
    struct Caso {
        double valor;
        int tipo;
        double peso;
        TDateTime fecha;
        int esperado;
        Memoria memoria;
    };
    const TDateTime fin_2019 = EncodeDate(2019, 12, 31), inicio_2020 = EncodeDate(2020, 1, 1);
    const Caso casos[] = {
        {50, 0, 0, marzo, 2, Memoria::responde},         // the smaller upper bound wins
        {100, 0, 0, marzo, 2, Memoria::responde},        // the upper bound is included
        {100.5, 0, 0, marzo, 3, Memoria::responde},      //
        {0, 0, 0, marzo, 2, Memoria::responde},          // maximo 0 never matches
        {50, 0, 0, fin_2019, 7, Memoria::responde},      // in force up to its last day
        {50, 0, 0, inicio_2020, 2, Memoria::responde},   // and not one day later
        {1000000, 0, 0, marzo, -1, Memoria::responde},   // not found
        {3000, 1, 20, marzo, 11, Memoria::responde},     // the weight band ends at 20
        {3000, 1, 20.5, marzo, -1, Memoria::responde},   //
        {50, 2, 0, marzo, 20, Memoria::responde},        // equal upper bounds: the lower code
        {150, 2, 0, marzo, 23, Memoria::responde},       // a date equal to desde is included
        {150, 2, 0, marzo - 1, -1, Memoria::responde},   //
        {50, 3, 5, marzo, -1, Memoria::responde},        // a weight equal to minpeso is outside
        {50, 3, 10, marzo, 24, Memoria::responde},       // one equal to maxpeso inside
        {0.1 + 0.2, 4, 0, marzo, 25, Memoria::responde}, // compared as written: 0.3
        {-1, 0, 0, marzo, -1, Memoria::responde},        //
        {50, 5, 0, marzo, 26, Memoria::solo_sqlite},     // "2024-3-1" <= "20240301" byte by byte
    };
    for (const Caso& c : casos)
        comparo(
            tipos->tipo_envio_en_memoria(c.valor, c.tipo, c.peso, c.fecha),
            [&] { return tipos->tipo_envio_por_sentencia(c.valor, c.tipo, c.peso, c.fecha); }, c.memoria,
            c.esperado,
            std::to_string(c.valor) + " tipo " + std::to_string(c.tipo) + " peso " + std::to_string(c.peso) +
                " " + FormatDateTime("yyyyMMdd", c.fecha));
}

TEST_P(TiposEnvioEnMemoria, TipoPorLetraIgualAlDeLaSentencia) {
    struct Caso {
        const char* letra;
        TDateTime fecha;
        int esperado;
        Memoria memoria;
    };
    const Caso casos[] = {
        {"K", marzo, 19, Memoria::responde},     // the same letter three times: the lowest code
        {" K ", marzo, 19, Memoria::responde},   // trimmed as the statement's literal
        {"k", marzo, -1, Memoria::responde},     // letter case counts
        {"L", marzo, 23, Memoria::responde},     //
        {"L", marzo - 1, -1, Memoria::responde}, // not yet in force
        {"L", 0, 23, Memoria::responde},         // no date: any
        {"ZZ", marzo, -1, Memoria::responde},    //
        {"", marzo, -1, Memoria::responde},      //
        {"Q", 0, 26, Memoria::responde},         // no date compared
        {"Q", marzo, 26, Memoria::solo_sqlite},  // a dashed date under a collation
    };
    for (const Caso& c : casos)
        comparo(
            tipos->codigo_por_letra_fecha_en_memoria(c.letra, c.fecha),
            [&] { return tipos->codigo_por_letra_fecha_por_sentencia(c.letra, c.fecha); }, c.memoria,
            c.esperado, std::string("'") + c.letra + "' " + FormatDateTime("yyyyMMdd", c.fecha));
}

// Places: a city name in two countries (Brazil's inserted first).
class LugaresEnMemoria : public TablasEnMemoriaTest {
protected:
    void SetUp() override {
        TablasEnMemoriaTest::SetUp();
        if (IsSkipped()) return;
        exec(
            db,
            "insert into LUGARES (pais, lugar, nombre, CodPais, codigo) values ('BR', 'CDB', 'CIUDAD DOBLE', "
            "76, 76)");
        exec(
            db,
            "insert into LUGARES (pais, lugar, nombre, CodPais, codigo) values ('AR', 'CDB', 'CIUDAD DOBLE', "
            "32, 32)");
        lug = std::make_unique<lugares>(db, db);
    }
};

TEST_P(LugaresEnMemoria, PaisYCiudadIgualesALaSentencia) {
    const std::pair<const char*, int> paises[] = {
        {"UY", 858}, {"uy mvd", 858}, {"US", 840}, {" UY", 0}, {"XX", 0}, {"", 0}, {"U'Y", 0},
    };
    for (const auto& [iso, esperado] : paises)
        comparo(
            lug->doy_cod_pais_en_memoria(iso), [&] { return lug->doy_cod_pais_por_sentencia(iso); },
            Memoria::responde, esperado, std::string("pais '") + iso + "'");
    const std::pair<const char*, std::string> ciudades[] = {
        {"CIUDAD DOBLE", "AR CDB"}, // the first by country and place code
        {"URUGUAY", "UY 000"},
        {" URUGUAY ", "UY 000"}, // trimmed as the statement's literal
        {"uruguay", ""},         // letter case counts
        {"NINGUNA", ""},
    };
    for (const auto& [nombre, esperado] : ciudades)
        comparo(
            lug->doy_iso_por_ciudad_en_memoria(nombre),
            [&] { return lug->doy_iso_por_ciudad_por_sentencia(nombre); }, Memoria::responde, esperado,
            std::string("ciudad '") + nombre + "'");
}

// Currencies: a second row with the outside code "USD" and a lower code.
TEST_P(TablasEnMemoriaTest, MonedaPorCodigoExternoIgualALaSentencia) {
    exec(db, "insert into MONEDAS (codigo, Moneda, signo, CodExterno) values (5, 'DOLAR BIS', 'U$', 'USD')");
    mon = std::make_unique<monedas>(db);
    const std::pair<const char*, int> casos[] = {
        {"USD", 5}, // two rows: the lower code
        {"EUR", 978}, {" EUR", 978}, {"eur", 0}, {"XXX", 0}, {"", 0}, {"E'UR", 0},
    };
    for (const auto& [externo, esperado] : casos)
        comparo(
            mon->codigo_segun_externo_en_memoria(externo),
            [&] { return mon->codigo_segun_externo_por_sentencia(externo); }, Memoria::responde, esperado,
            std::string("'") + externo + "'");
}

// Carriers: a second one with the prefix "JR" whose name sorts first; names with an apostrophe
// and a backslash, matched exactly.
TEST_P(TablasEnMemoriaTest, TransportistaIgualALaSentencia) {
    exec(db, "insert into TRANSPORTISTAS (nombre, ruc, prefijo) values ('ALFA AEREA SA', '111', 'JR')");
    exec(db, "insert into TRANSPORTISTAS (nombre, ruc, prefijo) values ('O''HARA CARGO', '222', 'OH')");
    exec(db, "insert into TRANSPORTISTAS (nombre, ruc, prefijo) values ('BARRA\\ SA', '333', 'BS')");
    transp = std::make_unique<transportista>(db);
    const std::pair<const char*, std::string> prefijos[] = {
        {"JR", "ALFA AEREA SA"}, {" JR", "ALFA AEREA SA"}, {"jr", ""}, {"ZZ", ""}, {"OH", "O'HARA CARGO"},
    };
    for (const auto& [prefijo, esperado] : prefijos)
        comparo(
            transp->nombre_por_prefijo_en_memoria(prefijo),
            [&] { return transp->nombre_por_prefijo_por_sentencia(prefijo); }, Memoria::responde, esperado,
            std::string("prefijo '") + prefijo + "'");
    struct Caso {
        const char* nombre;
        std::string esperado;
        Memoria memoria;
    };
    const Caso nombres[] = {
        {"JRX URUGUAY SA", "214455660018", Memoria::responde},
        {"JRX URUGUAY SA ", "", Memoria::responde}, // not trimmed: matched as stored
        {"O'HARA CARGO", "222", Memoria::responde},
        {"BARRA\\ SA", "333", Memoria::solo_sqlite}, // PostgreSQL reads it as its session says
        {"NADIE", "", Memoria::responde},
    };
    for (const Caso& c : nombres)
        comparo(
            transp->codigo_en_memoria(c.nombre), [&] { return transp->codigo_por_sentencia(c.nombre); },
            c.memoria, c.esperado, std::string("nombre '") + c.nombre + "'");
}

// Export declarations: one guide number declared twice (the higher code inserted first).
TEST_P(TablasEnMemoriaTest, DexPorGuiaIgualALaSentencia) {
    dex = std::make_unique<DEX>(db);
    exec(db, "insert into DEX00001 (codigo, numeroguia) values (7, 'G100')");
    exec(db, "insert into DEX00001 (codigo, numeroguia) values (3, 'G100')");
    exec(db, "insert into DEX00001 (codigo, numeroguia) values (4, 'G200')");
    const std::pair<const char*, int> casos[] = {
        {"G100", 3}, {" G200 ", 4}, {"g200", 0}, {"G300", 0}, {"", 0},
    };
    for (const auto& [numero, esperado] : casos)
        comparo(
            dex->dex_por_guia_en_memoria(numero), [&] { return dex->dex_por_guia_por_sentencia(numero); },
            Memoria::responde, esperado, std::string("'") + numero + "'");
}

// A database whose guide numbers of the declarations are integers: '01234' is 1234 on both
// engines (SQLite's affinity, PostgreSQL's cast of the literal); a text that is no integer is
// compared as text by SQLite and refused by PostgreSQL, so memory leaves it to the statement.
TEST_P(TablasEnMemoriaTest, ColumnaEnteraComparadaConTexto) {
    exec(db, "create table DEX00001 (codigo integer, numeroguia integer)");
    dex = std::make_unique<DEX>(db);
    exec(db, "insert into DEX00001 (codigo, numeroguia) values (9, 1234)");
    exec(db, "insert into DEX00001 (codigo, numeroguia) values (2, 1234)");
    struct Caso {
        const char* numero;
        int esperado;
        Memoria memoria;
    };
    const Caso casos[] = {
        {"01234", 2, Memoria::responde},     {"1234", 2, Memoria::responde},
        {"+1234", 2, Memoria::responde},     {"999", 0, Memoria::responde},
        {"1234.0", 0, Memoria::no_responde}, // a number to SQLite, refused by PostgreSQL
        {"G1234", 0, Memoria::no_responde},
    };
    for (const Caso& c : casos)
        comparo(
            dex->dex_por_guia_en_memoria(c.numero), [&] { return dex->dex_por_guia_por_sentencia(c.numero); },
            c.memoria, c.esperado, std::string("'") + c.numero + "'");
    // Left to the statement, SQLite reads the text as a number.
    if (engine() == Engine::SQLite) {
        EXPECT_EQ(dex->existe_dex_por_guia("1234.0"), 2);
    }
}

// Carriers in char(n) columns: PostgreSQL pads the values it returns and ignores trailing
// blanks when it compares them; SQLite keeps what was written and compares it as it is.
TEST_P(TablasEnMemoriaTest, TextosDeLargoFijo) {
    exec(db, "drop table TRANSPORTISTAS");
    exec(db, "create table TRANSPORTISTAS (nombre char(20), ruc char(15), prefijo char(4))");
    exec(db,
         "insert into TRANSPORTISTAS (nombre, ruc, prefijo) values ('JRX URUGUAY SA', '214455660018', 'JR')");
    transp = std::make_unique<transportista>(db);
    const bool pg = engine() == Engine::PostgreSQL;
    const std::string nombre = pg ? "JRX URUGUAY SA      " : "JRX URUGUAY SA";
    const std::string ruc = pg ? "214455660018   " : "214455660018";
    comparo(
        transp->nombre_por_prefijo_en_memoria("JR"),
        [&] { return transp->nombre_por_prefijo_por_sentencia("JR"); }, Memoria::responde, nombre, "prefijo");
    // The name as the carrier look-up gives it, padded on PostgreSQL, finds its RUC there.
    const struct {
        std::string nombre, esperado;
    } casos[] = {
        {nombre, ruc},
        {"JRX URUGUAY SA", ruc},
        {"JRX URUGUAY SA  ", pg ? ruc : ""},
        {" JRX URUGUAY SA", ""},
    };
    for (const auto& c : casos)
        comparo(
            transp->codigo_en_memoria(c.nombre), [&] { return transp->codigo_por_sentencia(c.nombre); },
            Memoria::responde, c.esperado, "nombre '" + c.nombre + "'");
}

// Memory answers only while a run holds the tables, and a new run reads them again: an edit
// made after the first reading is seen by the next run, and at once outside runs.
TEST_P(TablasEnMemoriaTest, CadaCorridaLeeLaTablaDeNuevo) {
    mon = std::make_unique<monedas>(db);
    ASSERT_EQ(mon->codigo_segun_externo_en_memoria("EUR"), std::optional<int>(978));
    exec(db, "update MONEDAS set CodExterno='EUX' where codigo=978");
    // Still the reading of this run.
    EXPECT_EQ(mon->codigo_segun_externo_en_memoria("EUR"), std::optional<int>(978));
    vigencia.reset();
    EXPECT_EQ(mon->codigo_segun_externo_en_memoria("EUR"), std::nullopt);
    EXPECT_EQ(mon->doy_codigo_segun_externo("EUR"), 0);
    EXPECT_EQ(mon->doy_codigo_segun_externo("EUX"), 978);
    vigencia = std::make_unique<catalogo::VigenciaTablas>();
    EXPECT_EQ(mon->codigo_segun_externo_en_memoria("EUR"), std::optional<int>(0));
    EXPECT_EQ(mon->codigo_segun_externo_en_memoria("EUX"), std::optional<int>(978));
    // The program's own change of a code is seen at once.
    mon->set_codigo_externo(978, "EUR");
    EXPECT_EQ(mon->codigo_segun_externo_en_memoria("EUR"), std::optional<int>(978));
}

// One reading per run: the look-ups of many guides send no statement after the first.
TEST_P(TablasEnMemoriaTest, UnaLecturaPorCorrida) {
    lug = std::make_unique<lugares>(db, db);
    mon = std::make_unique<monedas>(db);
    Registro registro(db);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(lug->doy_cod_pais("UY"), 858);
        EXPECT_EQ(mon->doy_codigo_segun_externo("USD"), 840);
    }
    EXPECT_EQ(registro.consultas().size(), 2u);
    vigencia = std::make_unique<catalogo::VigenciaTablas>();
    registro.limpio();
    EXPECT_EQ(lug->doy_cod_pais("US"), 840);
    EXPECT_EQ(registro.consultas().size(), 1u);
}

REZ_ON_BOTH_ENGINES(TablasEnMemoriaTest);
REZ_ON_BOTH_ENGINES(TiposEnvioEnMemoria);
REZ_ON_BOTH_ENGINES(LugaresEnMemoria);

} // namespace
