/*
 * Checks the manifest collection and the guide collection against fixed cases: how a manifest
 * entry is found or created by number, date and type and filled from the database, how guide
 * numbers are trimmed and looked up by number and manifest, what copying a guide keeps, and which
 * rows the import and manifest lists produce. The fixture builds the carrier catalog and a shared
 * manifest before the manifest collection, which receives raw pointers to both, and tears them
 * down in the opposite order.
 */
#include "catalogs/transportista.h"
#include "model/ManifCollection.h"
#include "model/cou_conocimiento.h"
#include "model_fixture.h"
#include "util/text.h"

using namespace rez;
using namespace rez::test;

class CollectionsTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        // A skipped base leaves all three members null; the resets in TearDown still work on null
        // pointers.
        if (IsSkipped()) return;
        transp = std::make_unique<transportista>(db);
        compartido = std::make_unique<manifiesto>(db);
        manifs = std::make_unique<Manifs>(db, entorno(), transp.get(), compartido.get());
    }
    void TearDown() override {
        // The manifest collection goes first because it holds raw pointers to the carrier and the
        // shared manifest.
        manifs.reset();
        compartido.reset();
        transp.reset();
        ModelTest::TearDown();
    }
    std::unique_ptr<transportista> transp;
    std::unique_ptr<manifiesto> compartido;
    std::unique_ptr<Manifs> manifs;
};

TEST_P(CollectionsTest, NewManifestEntryTakesCarrierStoredIdAndDeclaredRoute) {
    exec(db, "insert into MANIFIESTOS (id, numero_manif, fecha) values (8, 'JR1234', '20240311')");
    const TDateTime dia = EncodeDate(2024, 3, 11);
    // Type -1 accepts any type; the new entry comes back with stored id 8 plus a tax number,
    // route, transport type, area and state that the insert above does not supply.
    ItemManif& item = manifs->doy_item("JR1234", dia, -1);
    const manifiesto& m = *item.manif;
    EXPECT_EQ(m.RUCTransp, "214455660018");
    EXPECT_EQ(m.id, 8);
    EXPECT_EQ(m.partida, "US MIA");
    EXPECT_EQ(m.destino, "UY MVD");
    EXPECT_EQ(m.tipo_manif, 0);
    EXPECT_EQ(m.tipo_transp, 4);
    EXPECT_EQ(m.recinto, "2081");
    EXPECT_EQ(m.estado, 2);

    // A number not in the database still gets an entry, with blanks and id 0 but the type asked
    // for.
    ItemManif& nuevo = manifs->doy_item("ZZ1", dia, 1);
    EXPECT_EQ(nuevo.manif->RUCTransp, "");
    EXPECT_EQ(nuevo.manif->id, 0);
    EXPECT_EQ(nuevo.manif->partida, "");
    EXPECT_EQ(nuevo.manif->tipo_manif, 1);
    EXPECT_EQ(manifs->Count(), 2);
    // Looking up id 8 gives back the first entry itself.
    EXPECT_EQ(manifs->getitem_porId(8), &item);
}

TEST_P(CollectionsTest, ManifestEntriesMatchExactDateTimeAndTypeAndTheLastMatchWins) {
    const TDateTime dia = EncodeDate(2024, 3, 11);
    ItemManif& entrada = manifs->add();
    entrada.manif->numero_manif = "JR1";
    entrada.manif->arribo = dia;
    entrada.manif->tipo_manif = 0;
    ItemManif& salida = manifs->add();
    salida.manif->numero_manif = "JR1";
    salida.manif->arribo = dia;
    salida.manif->tipo_manif = 1;
    // Both entries match number and time, so with any type (-1) the later one wins, while type 0
    // picks the earlier one.
    EXPECT_EQ(&manifs->doy_item("JR1", dia, -1), &salida);
    EXPECT_EQ(&manifs->doy_item("JR1", dia, 0), &entrada);
    EXPECT_EQ(manifs->Count(), 2);
    // One hour later is no match, so a third entry is created.
    ItemManif& otra_hora = manifs->doy_item("JR1", dia + EncodeTime(1, 0, 0), -1);
    EXPECT_NE(&otra_hora, &entrada);
    EXPECT_EQ(manifs->Count(), 3);
}

TEST_P(CollectionsTest, GuideNumbersAreTrimmedWhenLookedUp) {
    Conocs conocs(db, entorno());
    conocs.add().conoc->numero = "  G1 ";
    conocs.add().conoc->numero = "G2";
    // The argument is not trimmed, so " G1" misses, while the stored "  G1 " is trimmed in place
    // by the look-up, as the next checks show.
    EXPECT_FALSE(conocs.existe(" G1"));
    EXPECT_TRUE(conocs.existe("G1"));
    EXPECT_EQ(conocs.getitem(0)->conoc->numero, "G1");
    // Out-of-range positions, high or negative, give nullptr.
    EXPECT_EQ(conocs.getitem(5), nullptr);
    EXPECT_EQ(conocs.getitem(-1), nullptr);
}

TEST_P(CollectionsTest, GuideEntriesByNumberAndManifest) {
    Conocs conocs(db, entorno());
    for (int manif : {3, 7, 7}) {
        ItemConoc& i = conocs.add();
        i.conoc->numero = "G";
        i.conoc->manifiesto = manif;
    }
    // Manifest 0 matches any manifest, so the first G wins; manifest 7 gives the first of the two
    // with 7.
    EXPECT_EQ(conocs.doy_item("G", 0), conocs.getitem(0));
    EXPECT_EQ(conocs.doy_item("G", 7), conocs.getitem(1));
    EXPECT_EQ(conocs.doy_item("G", 9), nullptr);
    // agrego drops a dash suffix: ABC-2 and ABC-3 both become ABC and share one entry, so the
    // count goes from 3 to 4, not 5.
    ItemConoc& a = conocs.agrego("ABC-2");
    ItemConoc& b = conocs.agrego("ABC-3");
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(a.conoc->numero, "ABC");
    EXPECT_EQ(conocs.Count(), 4);
    // After removing position 0, the first G is the one formerly at position 1.
    conocs.quito(0);
    EXPECT_EQ(conocs.doy_item("G", 0), conocs.getitem(0));
    EXPECT_EQ(conocs.Count(), 3);
}

TEST_P(CollectionsTest, CopyingAGuideCarriesDataGoodsAndPaymentsButNotItsKeys) {
    Conocs conocs(db, entorno());
    ItemConoc& origen = conocs.add();
    conocImport& c1 = *origen.conoc;
    c1.inicializo();
    c1.id = 40;
    c1.manifiesto = 999999;
    c1.numero = "G1";
    c1.NombreCons = "ANA";
    c1.Bultos = 5;
    c1.PesoBruto = 3.5;
    c1.partidas.add().partida = "0101";
    c1.Asoc.add();
    mercaderia& m = c1.mercaderias.add();
    m.tipoDeMercaderia = "0001";
    m.orden = 7;
    c1.pagos.add().tarjeta = "1234";
    ItemConoc& copia = conocs.add();
    // The copy keeps data, goods and payments, but not the id, manifest, tariff items,
    // associations, goods order or source file.
    copia.copiar(c1);
    const conocImport& c = *copia.conoc;
    EXPECT_EQ(c.id, 0);
    EXPECT_EQ(c.manifiesto, 0);
    EXPECT_EQ(c.numero, "G1");
    EXPECT_EQ(c.NombreCons, "ANA");
    EXPECT_EQ(c.PesoBruto, 3.5);
    EXPECT_EQ(c.partidas.Count(), 0);
    EXPECT_EQ(c.Asoc.Count(), 0);
    ASSERT_EQ(c.mercaderias.Count(), 1);
    EXPECT_EQ(c.mercaderias.get_item(0).tipoDeMercaderia, "0001");
    EXPECT_EQ(c.mercaderias.get_item(0).orden, 0);
    EXPECT_EQ(c.pagos.get_item(0).tarjeta, "1234");
    EXPECT_EQ(copia.archivo, "");
}

TEST_P(CollectionsTest, ImportListShowsEveryGuideWithItsStateAndFindsRecordedOnes) {
    exec(db, "insert into CONOCIMIENTOS (id, numero, manifiesto) values (50, 'G1', 999999)");
    // A manifest dated 0 whose id is set by hand to 999999, the manifest of the recorded G1 row.
    ItemManif& item = manifs->doy_item("Yumo", 0, -1);
    item.manif->id = 999999;
    ItemConoc& g = item.conocs->add();
    g.archivo = "a.xml";
    g.conoc->inicializo();
    g.conoc->numero = "G1";
    g.conoc->manifiesto = 999999;
    conocimiento conoc(db, entorno(), false);
    // Building the list also looks each guide up in the database: G1 in manifest 999999 gets id 50
    // and is listed unmarked with image 1.
    auto filas = manifs->cargo_lista_importacion(conoc);
    ASSERT_EQ(filas.size(), 1u);
    EXPECT_EQ(filas[0].numero, "G1");
    EXPECT_EQ(filas[0].imagen, 1);
    EXPECT_FALSE(filas[0].marcada);
    EXPECT_EQ(filas[0].numero_manif, "Yumo");
    EXPECT_EQ(filas[0].arribo, "");
    EXPECT_EQ(filas[0].archivo, "a.xml");
    EXPECT_EQ(g.conoc->id, 50);
}

// Only the import list leaves the day of a manifest without a date empty; the manifest list
// writes every date as it is, day zero included.
TEST_P(CollectionsTest, ManifestListWritesEveryDate) {
    struct Caso {
        TDateTime arribo;
        const char* lista;       // cargo_lista
        const char* importacion; // cargo_lista_importacion
    };
    const std::vector<Caso> casos = {
        {EncodeDate(2024, 3, 11) + 0.6, "11/03/2024", "11/03/2024"},
        {0, "30/12/1899", ""},
        {-1, "29/12/1899", ""},
    };
    for (const Caso& c : casos) {
        // Each date gets its own manifest number and master, so the three entries stay apart and
        // each row can be matched back to its case.
        ItemManif& item = manifs->doy_item("JR" + FloatToStr(c.arribo), c.arribo, -1);
        item.manif->master = "M-" + FloatToStr(c.arribo);
        item.conocs->add().conoc->inicializo();
    }
    const std::vector<fila_manifiesto> lista = manifs->cargo_lista();
    conocimiento conoc(db, entorno(), false);
    const std::vector<fila_importacion> importacion = manifs->cargo_lista_importacion(conoc);
    ASSERT_EQ(lista.size(), casos.size());
    ASSERT_EQ(importacion.size(), casos.size());
    for (std::size_t i = 0; i < casos.size(); ++i) {
        EXPECT_EQ(lista[i].arribo, casos[i].lista) << i;
        EXPECT_EQ(lista[i].master, "M-" + FloatToStr(casos[i].arribo)) << i;
        EXPECT_EQ(importacion[i].arribo, casos[i].importacion) << i;
    }
}

// Instantiates the parameterised suite through the project macro.
REZ_ON_BOTH_ENGINES(CollectionsTest);
