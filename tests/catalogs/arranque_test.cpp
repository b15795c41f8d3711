// The schema steps that the catalog constructors run at every start.
#include "catalog_support.h"
#include "catalogs/bultos.h"
#include "catalogs/cliente.h"
#include "catalogs/configuracion.h"
#include "catalogs/dex.h"
#include "catalogs/tipos_envio.h"
#include "catalogs/uc.h"

#include <functional>

using namespace rez;
using namespace rez::test;

namespace {

// The objects of a start that run schema steps, in the order the start creates them.
void arranco(DBConn& db) {
    // Order matters because the expected statement list is compared exactly; cliente is built
    // twice, and since the list has only one set of IClientes steps, the second object finds its
    // table and index in place and runs nothing.
    TUc uc(db, false);
    tipos_envio tipos(db);
    configuracion conf(db);
    cliente consignatarios(db);
    DEX dex(db);
    cliente clientes(db);
    Tbultos bultos(db, false);
}

// Shared by the first-start list and the partial IClientes case, where it also follows the column
// that was added.
const std::string kIndiceClientes = "create index IClientesX01 on IClientes (tipodocumento,numerodocumento)";

} // namespace

class ArranqueTest : public CourierDbTest {
protected:
    // A fresh courier database within the same test.
    void otra_base() {
        // Drops the connection before the reset and opens a new one after it, so each case of a
        // table-driven test starts from the reference schema.
        db.DeConnect();
        reset_database(engine());
        ASSERT_TRUE(db.Connect(parameters_for(engine()), ""));
    }
};

TEST_P(ArranqueTest, FirstStartCreatesEveryMissingTableColumnAndIndexInOrder) {
    // Each probe names one table or column the start is expected to add; all must fail before the
    // start, or the list below would not hold.
    const char* faltan[] = {"select codigo from DUA00023",     "select minpeso from TIPO_ENVIOS",
                            "select email from CONFIGURACION", "select codigo from IClientes",
                            "select codigo from DEX00001",     "select uc from BULTOS"};
    for (const char* sql : faltan)
        ASSERT_FALSE(abre(db, sql)) << sql << " ya existe en la base de referencia";

    // Made just before the start, so its record is compared against the start's steps alone.
    Registro registro(db);
    ASSERT_NO_THROW(arranco(db));

    const std::vector<std::string> esperadas = {
        "create table DUA00023( \ncodigo int, \nnombre varchar(200))",
        "alter table TIPO_ENVIOS add minpeso float",
        "alter table TIPO_ENVIOS add maxpeso float",
        "update TIPO_ENVIOS set maxpeso=999999",
        "update TIPO_ENVIOS set minpeso=0",
        "update TIPO_ENVIOS set maxpeso=20 where codigo=11",
        "alter table CONFIGURACION add email varchar(240)",
        "create table IClientes(\ncodigo integer,\nnombre varchar(240),\ndireccion varchar(240),\n"
        "tipodocumento integer,\ntipodocumentoDGI integer,\nnumerodocumento varchar(100),\n"
        "numerodocumentoefact varchar(100),\npais integer,\ninactivo integer)",
        "create unique index IClientesPX on IClientes (codigo)",
        "alter table IClientes add telefono varchar(200)",
        kIndiceClientes,
        "create table DEX00001 (codigo integer, \nnombre varchar(100),\nnumeroguia varchar(100),\n"
        "numerado varchar(8),\nremitente integer,\npaisdestinomercaderia integer,\n"
        "destinatarionombre varchar(100),\ndestinatariodireccion varchar(100),\noperacion varchar(3),\n"
        "pesobruto float,\nbultos float,\ntipobulto varchar(3),\ndeclaracionano integer,\n"
        "declaracionnumero integer,\nestado integer,\ncanal varchar(100),\nfechacreado varchar(8),\n"
        "destinatariotelefono varchar(100))",
        "create unique index DEX00001PX on DEX00001 (codigo)",
        "create table DEX00003 (codigo integer, \norden integer,\nidsaca varchar(100))",
        "create unique index DEX00003PX on DEX00003 (codigo,orden)",
        "create table DEX00002 (codigo integer, \norden integer,\ntipomercaderia varchar(10),\n"
        "descripcion varchar(240),\ncantidad float,\nunidad integer,\nmoneda integer,\nvalor float)",
        "create unique index DEX00002PX on DEX00002 (codigo,orden)",
        "create table DEX00004 (codigo integer, \nfecha varchar(20))",
        "create unique index DEX00004PX on DEX00004 (codigo)",
        "alter table BULTOS add uc integer",
    };
    // Exact comparison: an extra, missing or reordered statement fails here.
    EXPECT_EQ(registro.ejecutadas(), esperadas);

    const char* presentes[] = {
        "select codigo, nombre from DUA00023",
        "select minpeso, maxpeso from TIPO_ENVIOS",
        "select email from CONFIGURACION",
        "select codigo, nombre, direccion, tipodocumento, tipodocumentoDGI, numerodocumento, "
        "numerodocumentoefact, pais, inactivo, telefono from IClientes",
        "select codigo, nombre, numeroguia, numerado, remitente, paisdestinomercaderia, destinatarionombre, "
        "destinatariodireccion, operacion, pesobruto, bultos, tipobulto, declaracionano, declaracionnumero, "
        "estado, canal, fechacreado, destinatariotelefono from DEX00001",
        "select codigo, orden, tipomercaderia, descripcion, cantidad, unidad, moneda, valor from DEX00002",
        "select codigo, orden, idsaca from DEX00003",
        "select codigo, fecha from DEX00004",
        "select uc from BULTOS",
    };
    for (const char* sql : presentes)
        EXPECT_TRUE(abre(db, sql)) << sql;
    for (const char* indice :
         {"IClientesPX", "IClientesX01", "DEX00001PX", "DEX00002PX", "DEX00003PX", "DEX00004PX"})
        EXPECT_TRUE(indice_existe(db, engine(), indice)) << indice;

    // Every type admits weights up to 999999, except 11, whose band ends at 20.
    EXPECT_EQ(count(db, "TIPO_ENVIOS", "minpeso = 0 and maxpeso = 999999"), count(db, "TIPO_ENVIOS") - 1);
    // The update to 20 for code 11 runs after the blanket 999999, so it wins; with N rows in
    // TIPO_ENVIOS, N-1 keep 0 and 999999.
    EXPECT_EQ(value(db, "select maxpeso from TIPO_ENVIOS where codigo=11"), "20");
    // The unique indexes hold.
    exec(db, "insert into DEX00002 (codigo, orden) values (1, 1)");
    // DEX00002PX is unique on (codigo, orden), so the same pair a second time is refused.
    EXPECT_THROW(exec(db, "insert into DEX00002 (codigo, orden) values (1, 1)"), DBError);
    exec(db, "insert into IClientes (codigo) values (1)");
    // IClientesPX makes codigo unique on its own.
    EXPECT_THROW(exec(db, "insert into IClientes (codigo) values (1)"), DBError);
}

// An index is looked for before it is created: a CREATE that fails would still wait for, and
// then hold, a lock on its table behind which every other program's save waits.
TEST_P(ArranqueTest, SecondStartChangesNothingAndRunsOnlyTests) {
    // The first start builds the whole schema, so the second one below has nothing missing.
    arranco(db);
    // Data set after the first start must survive the second one.
    exec(db, "update TIPO_ENVIOS set maxpeso=30 where codigo=11");
    exec(db, "insert into IClientes (codigo, telefono) values (5, '099 123 456')");

    Registro registro(db);
    ASSERT_NO_THROW(arranco(db));
    // No statement at all is executed on a complete schema, not even an update.
    EXPECT_EQ(registro.ejecutadas(), std::vector<std::string>{});
    // What the start still does is look: every recorded query must begin with "select ".
    for (const std::string& sql : registro.consultas())
        EXPECT_EQ(sql.rfind("select ", 0), 0u) << "no es una consulta: " << sql;

    EXPECT_EQ(value(db, "select maxpeso from TIPO_ENVIOS where codigo=11"), "30");
    EXPECT_EQ(value(db, "select telefono from IClientes where codigo=5"), "099 123 456");
    // Two starts leave CONFIGURACION with a single row.
    EXPECT_EQ(count(db, "CONFIGURACION"), 1);
}

TEST_P(ArranqueTest, PartialSchemasGetOnlyWhatTheTestedTableOrColumnLacks) {
    // previo shapes the schema, creo builds one catalog object, esperadas is the exact statement
    // list, presentes must open and return a row, ausentes must fail to open.
    struct Caso {
        const char* nombre;
        std::vector<std::string> previo;
        std::function<void(DBConn&)> creo;
        std::vector<std::string> esperadas;
        std::vector<std::string> presentes;
        std::vector<std::string> ausentes;
    };
    // The third and fourth cases show that TIPO_ENVIOS is judged by minpeso alone: with minpeso
    // present nothing runs and maxpeso stays absent; without it every step runs, the recorded
    // maxpeso ALTER is refused, and the updates still leave code 11 at 0 and 20.
    const std::vector<Caso> casos = {
        {"IClientes con telefono y sin tipoDocumentoDGI",
         {"create table IClientes (codigo integer, nombre varchar(240), telefono varchar(200))"},
         [](DBConn& d) { cliente c(d); },
         {"alter table IClientes add tipoDocumentoDGI integer", kIndiceClientes},
         {"select count(tipoDocumentoDGI), count(telefono) from IClientes"},
         {}},
        {"DEX00001 presente y DEX00004 ausente",
         {"create table DEX00001 (codigo integer, numeroguia varchar(100))"},
         [](DBConn& d) { DEX x(d); },
         {},
         {},
         {"select codigo from DEX00004", "select codigo from DEX00002"}},
        {"TIPO_ENVIOS con minpeso y sin maxpeso",
         {"alter table TIPO_ENVIOS add minpeso float"},
         [](DBConn& d) { tipos_envio t(d); },
         {},
         {},
         {"select maxpeso from TIPO_ENVIOS"}},
        {"TIPO_ENVIOS con maxpeso y sin minpeso: el segundo ALTER falla y los demas pasos siguen",
         {"alter table TIPO_ENVIOS add maxpeso float"},
         [](DBConn& d) { tipos_envio t(d); },
         {"alter table TIPO_ENVIOS add minpeso float", "alter table TIPO_ENVIOS add maxpeso float",
          "update TIPO_ENVIOS set maxpeso=999999", "update TIPO_ENVIOS set minpeso=0",
          "update TIPO_ENVIOS set maxpeso=20 where codigo=11"},
         {"select minpeso from TIPO_ENVIOS where codigo=11 and minpeso=0 and maxpeso=20"},
         {}},
        {"DUA00023 presente",
         {"create table DUA00023 (codigo int, nombre varchar(200))"},
         [](DBConn& d) { TUc u(d, false); },
         {},
         {},
         {}},
    };
    // SCOPED_TRACE puts the case name on every failure inside the loop.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Each case gets its own fresh base, so one case's tables never reach the next.
        otra_base();
        for (const std::string& sql : c.previo)
            exec(db, sql);
        Registro registro(db);
        ASSERT_NO_THROW(c.creo(db));
        EXPECT_EQ(registro.ejecutadas(), c.esperadas);
        // Each check opens and returns a row.
        for (const std::string& sql : c.presentes) {
            EXPECT_TRUE(abre(db, sql)) << sql;
            // count() always yields a row, so the content is what matters: in the TIPO_ENVIOS case
            // the where clause must match code 11 for a row to come back.
            EXPECT_FALSE(rows(db, sql).empty()) << sql;
        }
        // In the DEX case the tables built after DEX00001 stay absent, since the test looks only
        // at DEX00001.
        for (const std::string& sql : c.ausentes)
            EXPECT_FALSE(abre(db, sql)) << sql;
    }
}

// Steps without a guard let the database's refusal out as DBError from the constructor.
TEST_P(ArranqueTest, RefusedUnguardedStepsReachTheCaller) {
    struct Caso {
        const char* nombre;
        std::vector<std::string> previo;
        std::function<void(DBConn&)> creo;
    };
    const std::vector<Caso> casos = {
        // A view answers the table test but cannot take the telephone column.
        {"IClientes es una vista",
         {"create view IClientes as select 1 as codigo, 2 as tipoDocumentoDGI"},
         [](DBConn& d) { cliente c(d); }},
        {"BULTOS es una vista",
         {"drop table BULTOS", "create view BULTOS as select 'PCS' as codigo, 'PIEZAS' as nombre"},
         [](DBConn& d) { Tbultos b(d, false); }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        otra_base();
        for (const std::string& sql : c.previo)
            exec(db, sql);
        // Only the exception type is checked, not which statement raised it.
        EXPECT_THROW(c.creo(db), DBError);
    }
}

// DUA00023 is created by this constructor, so the copy it loads is empty.
TEST_P(ArranqueTest, UnitCopyStartsEmptyOnANewTableAndKeepsWhatItTookAtStart) {
    TUc al_inicio(db, false);
    EXPECT_TRUE(al_inicio.cargo_combo().empty());
    exec(db, "insert into DUA00023 (codigo, nombre) values (1, 'UNIDAD')");
    exec(db, "insert into DUA00023 (codigo, nombre) values (2, 'KILOGRAMO')");
    // The copy is not reloaded; the statement look-up sees the new rows.
    EXPECT_EQ(al_inicio.doy_nombre(2), "");
    // doy_solo_nombre queries the table each time and sees the new row.
    EXPECT_EQ(al_inicio.doy_solo_nombre(2), "KILOGRAMO");

    // A new object loads both rows into its copy.
    TUc uc(db, false);
    EXPECT_EQ(uc.doy_nombre(2), "KILOGRAMO");
    // An unknown code gives an empty string, not an error.
    EXPECT_EQ(uc.doy_nombre(9), "");
    EXPECT_EQ(uc.doy_codigo("UNIDAD"), 1);
    // Names match with case: "unidad" does not find "UNIDAD" and gives 0.
    EXPECT_EQ(uc.doy_codigo("unidad"), 0);
    EXPECT_EQ(uc.doy_solo_nombre(9), "");
    EXPECT_EQ(uc.cargo_combo(), (std::vector<CodigoNombre>{{"1", "UNIDAD"}, {"2", "KILOGRAMO"}}));
    // The blank pair comes first, ahead of the rows in code order.
    EXPECT_EQ(uc.cargo_combo_mas_blanco(),
              (std::vector<CodigoNombre>{{"", ""}, {"1", "UNIDAD"}, {"2", "KILOGRAMO"}}));
}

TEST_P(ArranqueTest, ExportDeclarationOfAGuideWithItsGoodsInLineOrder) {
    DEX dex(db);
    exec(db, "insert into DEX00001 (codigo, numeroguia, pesobruto, bultos, destinatarionombre) "
             "values (7, 'G-100', 2.5, 3, 'ANA')");
    // Goods inserted with orden 2 before orden 1, so the load must sort by orden rather than by
    // insertion.
    exec(db, "insert into DEX00002 (codigo, orden, descripcion, valor) values (7, 2, 'ZAPATOS', 10.25)");
    exec(db, "insert into DEX00002 (codigo, orden, descripcion, valor) values (7, 1, 'LIBROS', 5)");
    // A good of another declaration, which must not join guide 7's list.
    exec(db, "insert into DEX00002 (codigo, orden, descripcion, valor) values (8, 1, 'OTRA', 99)");

    EXPECT_EQ(dex.existe_dex_por_guia("G-100"), 7);
    // A guide with no declaration gives 0.
    EXPECT_EQ(dex.existe_dex_por_guia("G-101"), 0);
    // The whole text, quote included, matches no guide, so the answer is 0.
    EXPECT_EQ(dex.existe_dex_por_guia("G-100' or '1'='1"), 0);

    ASSERT_TRUE(dex.cargo(7));
    EXPECT_EQ(dex.codigo, 7);
    EXPECT_EQ(dex.numeroguia, "G-100");
    EXPECT_DOUBLE_EQ(dex.PesoBruto, 2.5);
    EXPECT_DOUBLE_EQ(dex.bultos, 3);
    EXPECT_EQ(dex.destinatarionombre, "ANA");
    ASSERT_EQ(dex.Mercaderias.size(), 2u);
    // LIBROS comes first because its orden is 1.
    EXPECT_EQ(dex.Mercaderias[0].descripcion, "LIBROS");
    EXPECT_DOUBLE_EQ(dex.Mercaderias[0].Valor, 5);
    EXPECT_DOUBLE_EQ(dex.Mercaderias[1].Valor, 10.25);

    // An unknown code changes nothing.
    EXPECT_FALSE(dex.cargo(99));
    EXPECT_EQ(dex.codigo, 7);
    EXPECT_EQ(dex.Mercaderias.size(), 2u);
}

REZ_ON_BOTH_ENGINES(ArranqueTest);
