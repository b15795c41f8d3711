/*
 * Checks how guides are found, changed one column at a time, loaded, initialised, keyed and
 * deleted, through both the full guide class conocimiento and the import class conocImport. The
 * fixture seeds two manifests of different tipo_manif and four guides, two of them on manifests
 * that have no MANIFIESTOS row, and each test reads these rows back through one of the classes'
 * methods. Direct SQL through exec prepares each case, and rows, value and count read the tables
 * back. REZ_ON_BOTH_ENGINES runs every test once per database engine.
 */
#include "model/cou_conocimiento.h"
#include "model/cou_conocimiento_importacion.h"
#include "model_fixture.h"

using namespace rez;
using namespace rez::test;

// Manifest 10 has tipo_manif 0 and manifest 11 has tipo_manif 1. Guides 3 and 4 point at manifests
// 999999 and 999998, which have no row. Guide 4 repeats the number E1 and has padre 3, so guide 3
// counts as the result of a grouping.
class GuideLookupTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        // A skipped engine has no database to seed, so the inserts are not run.
        if (IsSkipped()) return;
        exec(db, "insert into MANIFIESTOS (id, numero_manif, fecha, tipo_manif) values (10, 'JR1', "
                 "'20240311', 0)");
        exec(db, "insert into MANIFIESTOS (id, numero_manif, fecha, tipo_manif) values (11, 'JR2', "
                 "'20240311', 1)");
        exec(db, "insert into CONOCIMIENTOS (id, numero, manifiesto, Bultos) values (1, 'E1', 10, 2)");
        exec(db, "insert into CONOCIMIENTOS (id, numero, manifiesto) values (2, 'X1', 11)");
        exec(db, "insert into CONOCIMIENTOS (id, numero, manifiesto) values (3, 'Y1', 999999)");
        exec(db, "insert into CONOCIMIENTOS (id, numero, manifiesto, padre) values (4, 'E1', 999998, 3)");
    }
};

TEST_P(GuideLookupTest, FindsGuidesByNumberManifestAndDirection) {
    conocimiento c(db, entorno(), false);
    // With manifest 0 the search spans every manifest of the given direction. Only guide 1 holds
    // E1 on an existing manifest of tipo 0, so guide 4 is not returned.
    EXPECT_EQ(c.doy_id_conoc(0, "E1", 0), 1);
    EXPECT_EQ(c.doy_id_conoc(0, "X1", 0), 0); // only on an exit manifest
    EXPECT_EQ(c.doy_id_conoc(0, "X1", 1), 2);
    EXPECT_EQ(c.doy_id_conoc(11, "X1", 1), 2);
    // A manifest is given and it does not hold X1, so the result is 0 even though the direction
    // matches guide 2.
    EXPECT_EQ(c.doy_id_conoc(10, "X1", 1), 0);
    EXPECT_EQ(c.doy_id_conoc(0, "Y1", 0), 0); // its manifest has no row
    // Searching by manifest finds Y1 without a MANIFIESTOS row. With 999998 the same number gives
    // 0, and E1 gives guide 4 rather than guide 1.
    EXPECT_EQ(c.doy_id_conoc_por_manif(0, "Y1", 0), 3);
    EXPECT_EQ(c.doy_id_conoc_por_manif(999999, "Y1", 0), 3);
    EXPECT_EQ(c.doy_id_conoc_por_manif(999998, "Y1", 0), 0);
    EXPECT_EQ(c.doy_id_conoc_por_manif(999998, "E1", 0), 4);
    // The third argument is an id left out of the search. Leaving out guide 1 leaves no other E1
    // on manifest 10.
    EXPECT_EQ(c.existe_conocimiento("E1", 10, 0), 1);
    EXPECT_EQ(c.existe_conocimiento("E1", 10, 1), 0);
    // The text 1 is not the whole number Y1, yet this search still returns guide 3.
    EXPECT_EQ(c.doy_id_conoc_busqueda(999999, "1"), 3);
    EXPECT_EQ(c.manifiestoSegunGuia("X"), 11);
    EXPECT_TRUE(c.es_guia_resultante_de_agrupar(3));
    EXPECT_FALSE(c.es_guia_resultante_de_agrupar(1));
    conocImport i(db, entorno());
    EXPECT_EQ(i.doy_id_conoc(999999, "Y1"), 3);
    // The ids taken are 1 to 4, so both classes offer 5 as the next one.
    EXPECT_EQ(i.nuevo_numero(), 5);
    EXPECT_EQ(c.nuevo_numero(), 5);
}

TEST_P(GuideLookupTest, SingleColumnUpdatesAndTheGroupedState) {
    conocimiento c(db, entorno(), false);
    // Setting the parent also stores state 10, and cambio_estado leaves that state in place while
    // padre is set.
    c.seteo_padre(1, 3);
    c.cambio_estado(1, 9); // a grouped guide keeps its state
    EXPECT_EQ(rows(db, "select padre, estado from CONOCIMIENTOS where id=1"),
              (std::vector<std::vector<std::string>>{{"3", "10"}}));
    // Once padre is back to 0, the same change of state to 9 takes effect.
    c.desagrupar_guia(1);
    c.cambio_estado(1, 9);
    c.cambio_operacion(1, "M");
    EXPECT_EQ(rows(db, "select padre, estado, tipo_registro from CONOCIMIENTOS where id=1"),
              (std::vector<std::vector<std::string>>{{"0", "9", "M"}}));
    c.salvoDatosCedula("ANA PEREZ", "1234567", "19800131", "CALLE 1", 1);
    exec(db, "update CONOCIMIENTOS set CodDocCons=2 where id=1");
    // After the direct update of CodDocCons the check is false. It becomes true once
    // seteoGuiasCedulaValidada has run for the same name, number and birth date.
    EXPECT_FALSE(c.tieneLaCedulaValidada("ANA PEREZ", "1234567", "19800131"));
    c.seteoGuiasCedulaValidada("ANA PEREZ", "1234567", "19800131");
    EXPECT_TRUE(c.tieneLaCedulaValidada("ANA PEREZ", "1234567", "19800131"));
    c.seteoCantidadEncomiendas(1, 2);
    EXPECT_EQ(value(db, "select cantEncomiendas from CONOCIMIENTOS where id=1"), "2");
}

TEST_P(GuideLookupTest, LoadReadsTheRowAndItsDetailsAndCleansMarkupForMessages) {
    exec(db, "update CONOCIMIENTOS set nombrecons='<b>ANA</b>', obsequio=1, Numerado=2 where id=1");
    exec(db, "insert into CONOC_PAGOS values (1, 1, 'C', 'VISA', '1234', 'A', 9, 0)");
    exec(db, "insert into PARTIDAS_ARANC values (1, 1, '0101', 840, 'A', 2, 9)");
    exec(db, "insert into CONOC_MERCADERIAS values (1, 1, '0001', 'x', 'A', 9, 2, 840, 1, 5.5, 3)");
    conocImport c(db, entorno());
    // An id with no row loads nothing and returns false.
    EXPECT_FALSE(c.cargo(99, false));
    ASSERT_TRUE(c.cargo(1, true));
    // The markup brackets are stripped and the slash stays, so <b>ANA</b> reads bANA/b.
    EXPECT_EQ(c.NombreCons, "bANA/b");
    EXPECT_TRUE(c.obsequio);
    EXPECT_FALSE(c.Numerado); // only exactly 1 counts
    EXPECT_EQ(c.Bultos, 2);
    EXPECT_TRUE(c.pagos.existe("C", "VISA", "1234"));
    EXPECT_TRUE(c.partidas.get_item(0).numerado); // tariff items count any positive value
    // The goods line was inserted with 2 in its numbered column, and like the guide it only counts
    // exactly 1.
    EXPECT_FALSE(c.mercaderias.get_item(0).numerado);
    EXPECT_EQ(c.mercaderias.get_item(0).valor, 5.5);
}

TEST_P(GuideLookupTest, StartUpCleansKeylessGuidesAndAllowsSeveralLinesPerGuide) {
    // Built with true, the class runs its start-up work on the database. grabar then keeps every
    // later statement in sentencias until db.observer is cleared.
    conocimiento primera(db, entorno(), true);
    auto& sentencias = grabar();
    // The indexes are there and no row lacks its key: a second start only looks.
    conocimiento segunda(db, entorno(), true);
    ASSERT_FALSE(sentencias.empty());
    // A statement counts as a query only when it starts with select, so a second start-up must not
    // create indexes or change rows.
    for (const std::string& sql : sentencias)
        EXPECT_EQ(sql.rfind("select ", 0), 0u) << "no es una consulta: " << sql;
    db.observer = nullptr;
    // Two goods lines and two payments of one guide are accepted; a repeated position is not.
    exec(db, "insert into CONOC_MERCADERIAS (idCono, orden) values (1, 1)");
    exec(db, "insert into CONOC_MERCADERIAS (idCono, orden) values (1, 2)");
    exec(db, "insert into CONOC_PAGOS (idCono, orden) values (1, 1)");
    exec(db, "insert into CONOC_PAGOS (idCono, orden) values (1, 2)");
    // Each guide's lines are unique by position: a second position 2 for payments, or position 1
    // for goods, is refused by the database.
    EXPECT_THROW(exec(db, "insert into CONOC_PAGOS (idCono, orden) values (1, 2)"), DBError);
    EXPECT_THROW(exec(db, "insert into CONOC_MERCADERIAS (idCono, orden) values (1, 1)"), DBError);
}

TEST_P(GuideLookupTest, AddingAKeySkipsTakenOnes) {
    exec(db, "insert into CONOCIMIENTOS (id) values (10)");
    exec(db, "insert into CONOCIMIENTOS (id) values (11)");
    conocimiento c(db, entorno(), false);
    // Starting from 10, the ids 10 and 11 are taken, so the first free one, 12, is returned and
    // its row is inserted.
    EXPECT_EQ(c.agrego_ID(10), 12);
    EXPECT_EQ(count(db, "CONOCIMIENTOS", "id=12"), 1);
}

TEST_P(GuideLookupTest, DeletingAFullGuideTakesItsDetailsToo) {
    exec(db, "insert into CONOC_PAGOS (idCono, orden) values (1, 1)");
    exec(db, "insert into CONOC_ASOC (idcono, orden) values (1, 0)");
    conocimiento c(db, entorno(), false);
    c.baja(1);
    EXPECT_EQ(count(db, "CONOCIMIENTOS", "id=1"), 0);
    EXPECT_EQ(count(db, "CONOC_PAGOS", "idCono=1"), 0);
    EXPECT_EQ(count(db, "CONOC_ASOC", "idcono=1"), 0);
    conocImport i(db, entorno());
    exec(db, "insert into CONOC_PAGOS (idCono, orden) values (2, 1)");
    // Guide 2's payment line was inserted just before this baja and is still there afterwards.
    i.baja(2); // the import guide leaves the details
    EXPECT_EQ(count(db, "CONOC_PAGOS", "idCono=2"), 1);
}

TEST_P(GuideLookupTest, InitialisingKeepsWhatTheImportersNeverFill) {
    exec(db, "update CONFIGURACION set agrega_prefijo=1, prefijo='UY'");
    // The configuration is read again, so inicializo sees the prefix setting.
    conf->cargo();
    conocImport c(db, entorno());
    c.Asoc.add();
    c.padre = 7;
    c.MailAgente = "m";
    c.mercaderias.add();
    c.inicializo();
    // With agrega_prefijo set, the number starts out as the prefix alone.
    EXPECT_EQ(c.numero, "UY");
    EXPECT_EQ(c.tipo, -1);
    EXPECT_EQ(c.CodDocCons, -1);
    EXPECT_EQ(c.tipo_registro, "A");
    EXPECT_EQ(c.TipoBulto, "PCS");
    // inicializo empties the goods lines but leaves the associations, padre and MailAgente as they
    // were set before the call.
    EXPECT_EQ(c.mercaderias.Count(), 0);
    EXPECT_EQ(c.Asoc.Count(), 1);
    EXPECT_EQ(c.padre, 7);
    EXPECT_EQ(c.MailAgente, "m");
    c.tipo = 0;
    c.seteo_tipo_envio(0);
    // With tipo 0, a shipment type of 0 becomes 1 and the state becomes 2. With tipo 1 it becomes
    // 5, and an argument of 3 also leaves 5.
    EXPECT_EQ(c.TipoEnvio, 1);
    EXPECT_EQ(c.estado, 2);
    c.tipo = 1;
    c.seteo_tipo_envio(0);
    EXPECT_EQ(c.TipoEnvio, 5);
    c.seteo_tipo_envio(3);
    EXPECT_EQ(c.TipoEnvio, 5);
    // Spaces are removed wherever they are, but the tab stays.
    EXPECT_EQ(quitar_espacios(" A B\tC "), "AB\tC");
}

// The look-up of a whole file's numbers answers for each number what the one-number look-up
// answers, across statements of a few hundred numbers and with the same quoting.
TEST_P(GuideLookupTest, NumbersLookedUpTogetherMatchTheOneByOneLookUp) {
    // The list holds a padded number, an apostrophe, the same text with a blank in its place, a
    // number with no guide and a repeated E1.
    std::vector<std::string> numeros = {"E1", " E1 ", "X1", "NO-ESTA", "O'NEIL", "O NEIL", "E1"};
    // Guide 5 is stored as O NEIL and guide 6 gives E1 a second id on manifest 10.
    exec(db, "insert into CONOCIMIENTOS (id, numero, manifiesto) values (5, 'O NEIL', 10)");
    exec(db, "insert into CONOCIMIENTOS (id, numero, manifiesto) values (6, 'E1', 10)");
    for (int i = 0; i < 450; ++i) {
        const std::string n = "M" + std::to_string(i);
        // Only every third number gets a row, under id 100+i. So M447 is guide 547 and M1 has
        // none.
        if (i % 3 == 0)
            exec(db, "insert into CONOCIMIENTOS (id, numero, manifiesto) values (" + std::to_string(100 + i) +
                         ", '" + n + "', 10)");
        numeros.push_back(n);
    }
    conocimiento c(db, entorno(), false);
    const auto ids = c.ids_por_numero(10, numeros);
    for (const std::string& n : numeros) {
        SCOPED_TRACE(n);
        const auto it = ids.find(n);
        // A number absent from the map has no ids.
        const std::vector<int> suyos = it == ids.end() ? std::vector<int>{} : it->second;
        // Excluding each of its ids in turn, the one-number look-up still finds the others.
        EXPECT_EQ(c.existe_conocimiento(n, 10, 0) > 0, !suyos.empty());
        for (int id : suyos)
            EXPECT_EQ(c.existe_conocimiento(n, 10, id) > 0, suyos.size() > 1);
    }
    // E1 has guides 1 and 6 on manifest 10; guide 4 is on another manifest.
    EXPECT_EQ(ids.at("E1").size(), 2u);
    // The apostrophe look-up finds the row stored with a blank in its place, as the one-number
    // look-up does.
    EXPECT_EQ(ids.at("O'NEIL"), std::vector<int>{5});
    EXPECT_EQ(ids.count("NO-ESTA"), 0u);
    EXPECT_EQ(ids.count("M1"), 0u);
    EXPECT_EQ(ids.at("M447"), std::vector<int>{547});
}

REZ_ON_BOTH_ENGINES(GuideLookupTest);
