/*
 * Checks the detail lists a guide carries (goods, payments, associations, tariff items, images and
 * VUCE lines), each filled with add, written under a guide id by salvo, read back by cargo and in
 * some cases restated with cambio_operacion. Where the exact SQL matters, grabar records every
 * statement until db.observer is cleared, so the capture spans just the salvo calls in between.
 * Row contents are then checked both in the captured text and by querying the tables back.
 */
#include "catalogs/paises.h"
#include "model/asociaciones.h"
#include "model/imagenes.h"
#include "model/mercaderias.h"
#include "model/pagos.h"
#include "model/partidas.h"
#include "model/vuces.h"
#include "model_fixture.h"

using namespace rez;
using namespace rez::test;

class DetailListsTest : public ModelTest {};

TEST_P(DetailListsTest, GoodsAreStoredInListOrderWithTheirPositions) {
    mercaderias lista;
    // Three goods with order 7, 7 and 2 are written with orders 1, 2 and 3, so salvo numbers them
    // by list position and ignores the order set here.
    for (int orden : {7, 7, 2}) {
        mercaderia& m = lista.add();
        m.orden = orden;
        m.tipoDeMercaderia = "T" + std::to_string(orden);
        // A 150-character description is cut to 100, both in the statement and in the item itself.
        m.descripcion = std::string(150, 'a');
        m.valor = 12.5;
        m.cantidad = 2;
        m.numerado = true;
        m.tipo_registro = "A";
        m.estado = 9;
        m.moneda = 840;
        m.uc = 1;
    }
    TImpQuery q(db);
    auto& sentencias = grabar();
    lista.salvo(9, q);
    db.observer = nullptr;
    ASSERT_EQ(sentencias.size(), 3u);
    // Values run guide id 9, position 1, type, description, record type, state, numbered 1,
    // currency 840, uc, value 12.5 and quantity 2.
    EXPECT_EQ(sentencias[0], "Insert into CONOC_MERCADERIAS values(\n9,\n1,\n'T7',\n'" +
                                 std::string(100, 'a') + "',\n'A',\n9,\n1,\n840,\n1,\n12.5,\n2)");
    EXPECT_EQ(rows(db, "select orden, IdMercaderia from CONOC_MERCADERIAS where idCono=9 order by orden"),
              (std::vector<std::vector<std::string>>{{"1", "T7"}, {"2", "T7"}, {"3", "T2"}}));
    EXPECT_EQ(lista.get_item(0).descripcion.size(), 100u);
    // With two T7 lines, get_merca returns the second one.
    EXPECT_EQ(lista.get_merca("T7"), &lista.get_item(1));
    EXPECT_EQ(lista.get_merca("T9"), nullptr);

    mercaderias leida;
    leida.cargo(9, q);
    ASSERT_EQ(leida.Count(), 3);
    EXPECT_EQ(leida.get_item(2).orden, 3);
    EXPECT_EQ(leida.get_item(2).conocimiento, 9);
    EXPECT_TRUE(leida.get_item(0).numerado);
    // Sets state 4 and numbered 0 on all three rows of guide 9.
    leida.cambio_operacion(9, 4, 0, q);
    EXPECT_EQ(value(db, "select count(*) from CONOC_MERCADERIAS where estado=4 and numerado=0"), "3");
    mercaderias vacia;
    // An id with no rows loads an empty list.
    vacia.cargo(123, q);
    EXPECT_EQ(vacia.Count(), 0);
}

TEST_P(DetailListsTest, PaymentsRoundTripAndMatchExactly) {
    pagos lista;
    // existe matches form, issuer and card exactly, case included, and is false on an empty list.
    EXPECT_FALSE(lista.existe("C", "VISA", "1234"));
    for (const char* emisor : {"VISA", "MAST"}) {
        pago& p = lista.add();
        p.formaDePago = "C";
        p.emisor = emisor;
        p.tarjeta = "1234";
        p.tipo_registro = "A";
        p.estado = 9;
    }
    EXPECT_TRUE(lista.existe("C", "VISA", "1234"));
    EXPECT_FALSE(lista.existe("C", "visa", "1234"));
    TImpQuery q(db);
    lista.salvo(3, q);
    pagos leida;
    leida.cargo(3, q);
    ASSERT_EQ(leida.Count(), 2);
    EXPECT_EQ(leida.get_item(1).emisor, "MAST");
    // Positions are assigned on save, so the second payment reads back with order 2.
    EXPECT_EQ(leida.get_item(1).orden, 2);
    EXPECT_EQ(leida.get_Pago("C", "MAST", "1234"), &leida.get_item(1));
}

TEST_P(DetailListsTest, AssociationsStartAtZeroAndAreInsertedThenFilled) {
    asociaciones lista;
    // The apostrophe in D'2 is written and read back as a blank.
    for (const char* doc : {"D1", "D'2"}) {
        asociacion& a = lista.add();
        a.numero_doc = doc;
        a.tipo_doc = 3;
        a.cantidad = 1.5;
        a.operacion = "A";
    }
    TImpQuery q(db);
    auto& sentencias = grabar();
    lista.salvo(4, q);
    db.observer = nullptr;
    // Two items give four statements: each item is inserted with only guide and position, then
    // filled in by an update.
    ASSERT_EQ(sentencias.size(), 4u);
    // Positions start at 0, so the second item is updated where orden=1; fields never set are
    // written as 0.
    EXPECT_EQ(sentencias[0], "Insert into CONOC_ASOC (idcono,orden) values(\n4,\n0)");
    EXPECT_EQ(sentencias[3],
              "update CONOC_ASOC set \ntipo_doc=3,\ncantidad=1.5,\nnum_doc='D 2',\naduana=0,\nano=0,\n"
              "serie=0,\nestado=0,\nnumerado=0,\noperacion='A'\nwhere idcono=4\nand orden=1");
    asociaciones leida;
    leida.cargo(4, q);
    ASSERT_EQ(leida.Count(), 2);
    EXPECT_EQ(leida.get_item(1).numero_doc, "D 2");
    leida.cambio_operacion(4, 9, "A", q);
    EXPECT_EQ(count(db, "CONOC_ASOC", "estado=9"), 2);
}

TEST_P(DetailListsTest, TariffItemsCountAnyPositiveFlagAsNumbered) {
    partidas lista;
    item_partidas& p = lista.add();
    p.partida = "0101";
    p.pais_origen = 840;
    p.operacion = "A";
    p.estado = 9;
    TImpQuery q(db);
    lista.salvo(5, q);
    // Any positive numbered flag, here 2, reads back as true.
    exec(db, "update PARTIDAS_ARANC set numerado=2");
    partidas leida;
    leida.cargo(5, q);
    ASSERT_EQ(leida.Count(), 1);
    EXPECT_TRUE(leida.get_item(0).numerado);
    EXPECT_EQ(leida.get_item(0).pais_origen, 840);
}

TEST_P(DetailListsTest, TariffItemsExchangedWithAScreenList) {
    paises catalogo(db);
    partidas lista;
    auto agrego = [&](const char* partida, int pais, bool numerado) {
        item_partidas& p = lista.add();
        p.partida = partida;
        p.pais_origen = pais;
        p.numerado = numerado;
        p.estado = 1;
    };
    agrego("0101", 840, false); // kept
    agrego("0202", 840, false); // removed, never numbered
    agrego("0303", 156, true);  // removed, but customs numbered it
    // cargo_lista turns each item into a screen row with the country's name from the catalog.
    auto filas = lista.cargo_lista(catalogo);
    ASSERT_EQ(filas.size(), 3u);
    EXPECT_EQ(filas[1].pais, catalogo.doy_nombre(840));
    // The screen keeps 0101, drops 0202 and 0303, and adds 0404 with the name of country 76.
    std::vector<fila_partida> nuevas = {filas[0], {"0404", catalogo.doy_nombre(76), 0}};
    // Trace of salvo_lista: 0101 stays and is marked M; 0202, never numbered, is removed outright;
    // 0303 was numbered, so it stays as B with state 9; 0404 is appended with country 76, state 9
    // and not numbered.
    lista.salvo_lista(nuevas, catalogo);
    ASSERT_EQ(lista.Count(), 3);
    EXPECT_EQ(lista.get_item(0).partida, "0101");
    EXPECT_EQ(lista.get_item(0).operacion, "M");
    EXPECT_EQ(lista.get_item(1).partida, "0303");
    EXPECT_EQ(lista.get_item(1).operacion, "B");
    EXPECT_EQ(lista.get_item(1).estado, 9);
    EXPECT_EQ(lista.get_item(2).partida, "0404");
    EXPECT_EQ(lista.get_item(2).pais_origen, 76);
    EXPECT_EQ(lista.get_item(2).estado, 9);
    EXPECT_FALSE(lista.get_item(2).numerado);
}

TEST_P(DetailListsTest, ImagesKeepTheirOwnSequenceAndLinesTheirValue) {
    imagenes imgs;
    for (int s : {5, 2}) {
        imagen& i = imgs.add();
        i.secuencial = s;
        i.numero = 10 * s;
    }
    vuces lineas;
    vuce& v = lineas.add();
    v.codigo = "C";
    v.numero = "N";
    v.linea = 1;
    v.cantidad = 2;
    v.valor = 3.25;
    v.peso = 0.5;
    TImpQuery q(db);
    imgs.salvo(6, q);
    lineas.salvo(6, q);
    imagenes imgs2;
    imgs2.cargo(6, q);
    ASSERT_EQ(imgs2.Count(), 2);
    // Saved in order 5, 2 but loaded by sequence, so 2 comes first.
    EXPECT_EQ(imgs2.get_item(0).secuencial, 2); // loaded by sequence
    // existe needs both sequence and number to match.
    EXPECT_TRUE(imgs2.existe(5, 50));
    EXPECT_FALSE(imgs2.existe(5, 20));
    vuces lineas2;
    lineas2.cargo(6, q);
    ASSERT_EQ(lineas2.Count(), 1);
    EXPECT_EQ(lineas2.get_item(0).valor, 3.25);
    EXPECT_TRUE(lineas2.existe("C", "N", 1));
    EXPECT_EQ(lineas2.get_vuce("C", "N", 2), nullptr);
    // Both calls set state 9 and numbered 1 on every row of guide 6: one VUCE line and two images.
    lineas2.cambio_operacion(6, 9, 1, q);
    imgs2.cambio_operacion(6, 9, 1, q);
    EXPECT_EQ(count(db, "CONOC_VUCE", "estado=9 and numerado=1"), 1);
    EXPECT_EQ(count(db, "CONOC_IMAGENES", "estado=9 and numerado=1"), 2);
}

TEST_P(DetailListsTest, EachListInsertsOneValueALine) {
    pagos pgs;
    pgs.add() = {.formaDePago = "C",
                 .emisor = "VISA",
                 .tarjeta = "1234",
                 .tipo_registro = "A",
                 .estado = 9,
                 .numerado = true};
    imagenes imgs;
    imgs.add() = {.secuencial = 3, .numero = 30, .tipo_registro = "M", .estado = 2};
    partidas pts;
    pts.add() = {.partida = "0101", .pais_origen = 840, .operacion = "A", .estado = 9};
    vuces vcs;
    vcs.add() = {.codigo = "C",
                 .numero = "N 1",
                 .linea = 2,
                 .cantidad = 1.5,
                 .valor = 3.25,
                 .peso = 0.5,
                 .tipo_registro = "A",
                 .estado = 9,
                 .numerado = true};
    TImpQuery q(db);
    auto& sentencias = grabar();
    pgs.salvo(8, q);
    imgs.salvo(8, q);
    pts.salvo(8, q);
    vcs.salvo(8, q);
    db.observer = nullptr;
    // Each insert lists its values one per line; column order differs by table (tariff items put
    // numbered 0 before state 9), and unset fields such as an image's numbered flag are written as
    // 0.
    EXPECT_EQ(sentencias,
              (std::vector<std::string>{
                  "Insert into CONOC_PAGOS values(\n8,\n1,\n'C',\n'VISA',\n'1234',\n'A',\n9,\n1)",
                  "Insert into CONOC_IMAGENES values(\n8,\n3,\n30,\n'M',\n2,\n0)",
                  "Insert into PARTIDAS_ARANC values(\n8,\n1,\n'0101',\n840,\n'A',\n0,\n9)",
                  "Insert into CONOC_VUCE values(\n8,\n'C',\n'N 1',\n2,\n1.5,\n3.25,\n0.5,\n'A',\n9,\n1)",
              }));
    // The statements also reached the database, one row in each table checked.
    EXPECT_EQ(count(db, "CONOC_PAGOS", "idCono=8"), 1);
    EXPECT_EQ(count(db, "CONOC_VUCE", "idCono=8"), 1);
}

REZ_ON_BOTH_ENGINES(DetailListsTest);
