/*
 * Exercises the manifest record against a fresh courier database: saving takes the next key and
 * writes the fields with an update, loading reads them back, and the lookup, state, flight, delete
 * and pending-transaction helpers are judged by the rows they read or leave. Each test builds its
 * own manifiesto on the fixture's db, first seeds any rows it needs with plain SQL, and checks
 * results through rows, value and count queries.
 */
#include "model/cou_manifiesto.h"
#include "model_fixture.h"

using namespace rez;
using namespace rez::test;

class ManifestTest : public ModelTest {};

TEST_P(ManifestTest, NewManifestGetsTheNextKeyAndItsDateWithoutTime) {
    // With id 20 already present, the save is expected to take 21, one above it.
    exec(db, "insert into MANIFIESTOS (id) values (20)");
    manifiesto m(db);
    m.tipo_transp = 4;
    m.tipo_manif = 1;
    // The apostrophe is expected to reach the database as a blank, so 'JR 77' appears in both the
    // statement and the row.
    m.numero_manif = "JR'77";
    m.recinto = "2081";
    // Arrival carries 14:30, but only the date part, 20240311, is stored and read back.
    m.arribo = EncodeDate(2024, 3, 11) + EncodeTime(14, 30, 0);
    m.partida = "UY MVD";
    m.destino = "BR GRU";
    m.RUCTransp = "214455660018";
    m.numerado = true;
    m.operacion = "A";
    m.estado = 9;
    // Recording starts just before the save so the list holds only its statements, and it is cut
    // off right after, before the checks query the database.
    auto& sentencias = grabar();
    m.salvo();
    db.observer = nullptr;
    EXPECT_EQ(m.id, 21);
    ASSERT_GE(sentencias.size(), 2u);
    // The next-to-last statement is the field update on the new key, so the key comes from an
    // earlier statement and the fields are written afterwards.
    EXPECT_EQ(sentencias[sentencias.size() - 2],
              "update MANIFIESTOS\nset tipo_transporte=4,\ntipo_manif=1,\nnumero_manif='JR 77',\n"
              "recinto='2081',\nfecha='20240311',\npartida='UY MVD',\ndestino='BR GRU',\n"
              "observacion='',\ntransportista='214455660018',\nnumerado=1,\noperacion='A',\n"
              "estado=9\nwhere id=21");
    EXPECT_EQ(rows(db, "select numero_manif, fecha, estado from MANIFIESTOS where id=21"),
              (std::vector<std::vector<std::string>>{{"JR 77", "20240311", "9"}}));
    // A second save of the same object keeps id 21 and adds no row: the two rows are the seeded
    // one plus this one.
    m.estado = 2;
    m.salvo();
    EXPECT_EQ(m.id, 21);
    EXPECT_EQ(count(db, "MANIFIESTOS"), 2);

    manifiesto leido(db);
    ASSERT_TRUE(leido.cargo(21));
    EXPECT_EQ(leido.arribo, EncodeDate(2024, 3, 11));
    EXPECT_EQ(leido.tipo_manif, 1);
    EXPECT_TRUE(leido.numerado);
    // An id with no row makes cargo return false.
    EXPECT_FALSE(leido.cargo(99));
}

// A 41-character number makes the save throw DBError, the key stays 0, and no row is left, not
// even one holding only the key.
TEST_P(ManifestTest, FailedManifestSaveLeavesNoKeyOnlyRow) {
    manifiesto m(db);
    m.numero_manif = std::string(41, 'X');
    EXPECT_THROW(m.salvo(), DBError);
    EXPECT_EQ(m.id, 0);
    EXPECT_EQ(count(db, "MANIFIESTOS"), 0);
}

TEST_P(ManifestTest, LookupsByNumberDateAndId) {
    exec(db, "insert into MANIFIESTOS (id, numero_manif, fecha, tipo_manif, numerado) values (5, 'JR1', "
             "'20240311', "
             "1, 1)");
    manifiesto m(db);
    // The direction is not part of the search.
    EXPECT_EQ(m.doy_codigo_manifiesto("JR1", EncodeDate(2024, 3, 11)), 5);
    EXPECT_EQ(m.doy_codigo_manifiesto("JR1", EncodeDate(2024, 3, 12)), 0);
    EXPECT_EQ(m.doyNumeroSegunId(5), "JR1");
    EXPECT_EQ(m.doyNumeroSegunId(6), "");
    // Id 0 gives 0, while -1 and the seeded 5 both give 1.
    EXPECT_EQ(m.doy_tipo(0), 0);
    EXPECT_EQ(m.doy_tipo(-1), 1);
    EXPECT_EQ(m.doy_tipo(5), 1);
    EXPECT_TRUE(m.esta_numerado(5));
    EXPECT_TRUE(m.existe_manifiesto("JR1", EncodeDate(2024, 3, 11), 1, 0));
    // The last argument excludes that id, so the only match, 5 itself, no longer counts.
    EXPECT_FALSE(m.existe_manifiesto("JR1", EncodeDate(2024, 3, 11), 1, 5));
    m.modifico_estado(0, 7); // nothing for id 0
    m.modifico_estado(5, 7);
    m.modifico_operacion(5, "B");
    m.marco_archivado(true, 5);
    EXPECT_EQ(rows(db, "select estado, operacion, archivado from MANIFIESTOS where id=5"),
              (std::vector<std::vector<std::string>>{{"7", "B", "1"}}));
}

TEST_P(ManifestTest, RegisteringAFlightCreatesEntryAndExitOnce) {
    manifiesto m(db);
    m.alta_manifiesto("UX900", "11/03/2024");
    // A repeat for the same flight and day adds nothing, and neither does an unreadable date: two
    // rows remain, tipo_manif 0 and 1, both dated from the dd/mm/yyyy text.
    m.alta_manifiesto("UX900", "11/03/2024");
    m.alta_manifiesto("UX901", "no es fecha");
    EXPECT_EQ(
        rows(db, "select tipo_manif, tipo_transporte, recinto, fecha from MANIFIESTOS order by tipo_manif"),
        (std::vector<std::vector<std::string>>{{"0", "4", "2081", "20240311"},
                                               {"1", "4", "2081", "20240311"}}));
}

TEST_P(ManifestTest, DeletingAManifestFreesItsGuides) {
    exec(db, "insert into MANIFIESTOS (id, numero_manif, tipo_manif) values (5, 'JR1', 1)");
    exec(db, "insert into CONOCIMIENTOS (id, manifiesto, numerado, NumeroDNA) values (1, 5, 1, 44)");
    manifiesto m(db);
    ASSERT_TRUE(m.cargo(5));
    // Deleting releases each guide of the manifest before its row goes: manifiesto becomes -1, and
    // numerado and NumeroDNA drop to 0.
    m.bajo(5);
    EXPECT_EQ(rows(db, "select manifiesto, numerado, NumeroDNA from CONOCIMIENTOS"),
              (std::vector<std::vector<std::string>>{{"-1", "0", "0"}}));
    EXPECT_EQ(count(db, "MANIFIESTOS"), 0);
}

TEST_P(ManifestTest, PreDeclaredFlightsAndPendingTransactions) {
    manifiesto m(db);
    std::string partida, destino;
    // JR1234 with origin US MIA comes from the data the fixture's database starts with.
    EXPECT_TRUE(m.cargo_datos_manif("JR1234", partida, destino));
    EXPECT_EQ(partida, "US MIA");
    m.agrego_manifiesto_predeclarado("JR1234", "X", "Y"); // already declared: ignored
    m.agrego_manifiesto_predeclarado("JR9", "US NYC", "UY MVD");
    // A search by the prefix JR with 0 is expected to list JR1234 alone.
    EXPECT_EQ(m.cargo_combo_vuelos("JR", 0), (std::vector<std::string>{"JR1234"}));
    exec(db, "insert into MANIFIESTOS (id, numero_manif, fecha) values (5, 'JR1', '20240311')");
    m.agrego_en_proceso(5, "T1");
    // Manifest 6 has no row, and the test expects only manifest 5 under T1 and a single pending
    // entry.
    m.agrego_en_proceso(6, "T1");
    EXPECT_EQ(m.doy_id_por_IdTransaccion("T1"), 5);
    auto pendientes = m.cargo_en_proceso();
    ASSERT_EQ(pendientes.size(), 1u);
    // A pending entry names its manifest by number and dd/mm/yyyy date.
    EXPECT_EQ(pendientes[0].manifiesto, "JR1 - 11/03/2024");
    // An unknown id yields the text No Encontrado, not an empty string.
    EXPECT_EQ(m.doy_id_manif_para_transaccion(99), "No Encontrado");
    m.elimino_transaccion("T1");
    EXPECT_EQ(m.doy_id_por_IdTransaccion("T1"), 0);
}

TEST_P(ManifestTest, StateOfAManifestFollowsItsOwnColumn) {
    exec(db, "insert into MANIFIESTOS (id, numero_manif, fecha, estado, numerado) values (5, 'A', "
             "'20240311', 9, 1)");
    exec(db, "insert into MANIFIESTOS (id, numero_manif, fecha, estado, numerado) values (6, 'B', "
             "'20240311', 4, 1)");
    manifiesto m(db);
    // Stored state 9 reads as 2 and stored 4 reads as 3, and the second read also writes 3 back
    // into the column.
    EXPECT_EQ(m.doy_estado(5), 2);
    EXPECT_EQ(m.doy_estado(6), 3);
    EXPECT_EQ(value(db, "select estado from MANIFIESTOS where id=6"), "3");
}

// Instantiates the cases for each database engine the fixture offers.
REZ_ON_BOTH_ENGINES(ManifestTest);
