/*
 * Tests cou_vistas, the column layout of the guide list. Fourteen views are read from VISTASCONOC
 * in position order, and the visible ones become list columns and give each guide row its cell
 * texts. The fixture adds two guide rows with chosen codes. Guias opens them in id order together
 * with the code catalogs. doy_texto_item reads the query's current row, so tests move between
 * guides with Next and First. muestro_solo builds the list that actualizo takes, and
 * salvo_listview writes the result back to the table.
 */
#include "catalog_support.h"
#include "catalogs/cou_vistas.h"
#include "catalogs/monedas.h"
#include "catalogs/tipo_doc.h"
#include "catalogs/tipos_envio.h"
#include "db/ImpQuery.h"

#include <algorithm>

using namespace rez;
using namespace rez::test;

class VistasTest : public CourierDbTest {
protected:
    // The layout screen's list with only these views ticked, in this order, the rest after them.
    static std::vector<ItemVista> muestro_solo(cou_vistas& v, const std::vector<int>& ids) {
        // Each id given must exist in the layout. Ticked views come first in the given order, then
        // every other view unticked in its current index order. The save test expects ticked views
        // to take positions from this order and unticked ones position 0.
        std::vector<ItemVista> lista;
        for (int id : ids)
            lista.push_back({id, v.getitem_por_id(id)->nombre, true});
        for (int i = 0; i < v.Count(); ++i)
            if (std::find(ids.begin(), ids.end(), v.getitem(i).id) == ids.end())
                lista.push_back({v.getitem(i).id, v.getitem(i).nombre, false});
        return lista;
    }

    // The catalogs that name codes, and the guides in id order, for the texts of the columns.
    struct Guias {
        explicit Guias(DBConn& db) : tipos(db), mon(db), docs(db), cons(db) {
            cons.SQL().Add("select * from CONOCIMIENTOS order by id");
            // The query is opened here, so texto can read the first guide right away.
            cons.Open();
        }
        std::string texto(cou_vistas& v, int i) { return v.doy_texto_item(i, cons, tipos, mon, docs); }
        tipos_envio tipos;
        monedas mon;
        tipo_doc docs;
        TImpQuery cons;
    };

    void SetUp() override {
        CourierDbTest::SetUp();
        if (IsSkipped()) return;
        // The first number has spaces around it to show trimming. The second row uses a shipment
        // type (99) and an FOB currency (1) that have no catalog entry, to show the fallback
        // texts.
        const char* guias[] = {
            "(1, ' G-1 ', 'ANA', 2, 840, 12.5, 1.5, 3, 1, 'M1', 2, 978, 0, 1)",
            "(2, 'G-2', 'LUIS', 99, 1, 7, 0, 1, 0, '', 9, 826, 1, 0)",
        };
        for (const char* g : guias)
            exec(db, std::string(
                         "insert into CONOCIMIENTOS (id, numero, nombrecons, TipoEnvio, MonedaFOB, ValorFOB, "
                         "PesoBruto, Bultos, obsequio, master, CodDocCons, MonedaFlete, pagoConfirmado, "
                         "noexpresa) values ") +
                         g);
    }
};

// getvisible returns nullptr past the last visible view. doy_item_por_nombre matches the display
// name with exact case: "Master" is found and "master" is not, even though the view's campo is
// "master".
TEST_P(VistasTest, LayoutIsReadInPositionOrder) {
    cou_vistas v(db);
    EXPECT_EQ(v.Count(), 14);
    EXPECT_EQ(v.count_visibles(), 9);
    ASSERT_NE(v.getvisible(0), nullptr);
    EXPECT_EQ(v.getvisible(0)->campo, "numero");
    EXPECT_EQ(v.getvisible(8)->campo, "master");
    EXPECT_EQ(v.getvisible(9), nullptr);
    EXPECT_EQ(v.getitem_por_id(5)->campo, "ValorFOB");
    EXPECT_EQ(v.getitem_por_id(5)->tipo, "FLO");
    EXPECT_EQ(v.getitem_por_id(99), nullptr);
    EXPECT_EQ(v.doy_item_por_nombre("Master")->id, 9);
    EXPECT_EQ(v.doy_item_por_nombre("master"), nullptr);

    // Columns come only from visible views. The FLO and INT types are right-aligned.
    const std::vector<ColumnaVista> columnas = v.seteo_listview();
    ASSERT_EQ(columnas.size(), 9u);
    EXPECT_EQ(columnas[0].titulo, "Guia");
    EXPECT_EQ(columnas[0].ancho, 120);
    EXPECT_FALSE(columnas[0].a_derecha);
    EXPECT_TRUE(columnas[4].a_derecha); // FLO
    EXPECT_TRUE(columnas[7].a_derecha); // INT
}

// A hidden view is never shown, even when the table still gives it a position: one that
// keeps its old place, and one that shares a place with the visible view there.
TEST_P(VistasTest, HiddenViewsAreNotShownWhateverTheirPosition) {
    // View 9 is hidden. Hidden view 10 is moved to position 2, which visible view 2 also holds.
    exec(db, "update VISTASCONOC set visible=0 where id=9");
    exec(db, "update VISTASCONOC set posicion=2 where id=10");
    cou_vistas v(db);
    EXPECT_EQ(v.count_visibles(), 8);
    EXPECT_EQ(v.getvisible(8), nullptr);
    ASSERT_NE(v.getvisible(1), nullptr);
    EXPECT_EQ(v.getvisible(1)->id, 2);
    const std::vector<ColumnaVista> columnas = v.seteo_listview();
    ASSERT_EQ(columnas.size(), 8u);
    EXPECT_EQ(columnas[1].titulo, "Consignatario");
    EXPECT_EQ(columnas[7].titulo, "Obsequio");

    Guias guias(db);
    EXPECT_EQ(guias.texto(v, 1), "ANA");
    // Index 8 is past the eight visible columns, so the text is empty.
    EXPECT_EQ(guias.texto(v, 8), "");
}

// The float views show 2 and 3 decimals, so 12.5 becomes "12.50" and 1.5 becomes "1.500". The
// padded number ' G-1 ' becomes "G-1", and obsequio=1 shows as "SI".
TEST_P(VistasTest, ItemTextsShowNamesFlagsAndDecimals) {
    cou_vistas v(db);
    Guias guias(db);

    const std::vector<std::string> primera = {
        "G-1", "ANA", "C - PEQUENAS COMPRAS HASTA USD 100", "DOLAR USA", "12.50", "1.500", "3", "SI", "M1"};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(guias.texto(v, i), primera[i]) << i;
    // Moves to the second guide. Its unknown type 99 still shows "- NO DETERMINADO", while its
    // unknown currency 1 shows nothing.
    guias.cons.Next();
    const std::vector<std::string> segunda = {"G-2", "LUIS", "- NO DETERMINADO", "", "7.00", "0.000", "1",
                                              "NO",  ""};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(guias.texto(v, i), segunda[i]) << i;
    // A column past the visible ones gives an empty text.
    EXPECT_EQ(guias.texto(v, 9), "");

    // The hidden columns, shown through the layout screen's list.
    v.actualizo(muestro_solo(v, {10, 12, 13, 14}));
    // The earlier checks left the cursor on the second guide.
    guias.cons.First();
    const std::vector<std::string> ocultas = {"CEDULA DE IDENTIDAD", "EURO", "NO", "SI"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(guias.texto(v, i), ocultas[i]) << i;
    guias.cons.Next();
    const std::vector<std::string> ocultas2 = {"", "LIBRA ESTERLINA", "SI", "NO"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(guias.texto(v, i), ocultas2[i]) << i;
}

TEST_P(VistasTest, ScreenChangesAreWrittenBackAndReadAtTheNextStart) {
    cou_vistas v(db);
    std::vector<ItemVista> lista = muestro_solo(v, {10, 3, 1});
    lista[2].nombre = "Numero de guia";
    v.actualizo(lista);
    // ordeno sorts by position. Ticked ids take 1, 2 and 3 in list order, and unticked views take
    // 0 and come after them.
    v.ordeno();
    EXPECT_EQ(v.getitem(0).id, 10);
    EXPECT_EQ(v.getitem(2).id, 1);
    EXPECT_EQ(v.getitem(3).posicion, 0);

    Registro registro(db);
    // Widths go to the visible views in order: 150 to view 10, 200 to view 3 and 90 to view 1. One
    // update is written for each of the 14 views.
    v.salvo_listview({150, 200, 90});
    const std::vector<std::string> hechas = registro.ejecutadas();
    ASSERT_EQ(hechas.size(), 14u);
    // View 10 was never renamed, so it keeps the name 'Documento' and gets position 1 and width
    // 150.
    EXPECT_EQ(hechas[0],
              "Update VISTASCONOC\nSet posicion=1\n, nombre='Documento'\n, visible=1\n, decimales=0\n"
              ", ancho=150\nWhere id=10");

    cou_vistas leida(db);
    EXPECT_EQ(leida.count_visibles(), 3);
    EXPECT_EQ(leida.getvisible(0)->id, 10);
    EXPECT_EQ(leida.getvisible(1)->ancho, 200);
    EXPECT_EQ(leida.getvisible(2)->nombre, "Numero de guia");
    EXPECT_EQ(leida.getvisible(2)->ancho, 90);
    // An unticked view is saved with position 0 and as invisible.
    EXPECT_EQ(leida.getitem_por_id(5)->posicion, 0);
    EXPECT_FALSE(leida.getitem_por_id(5)->visible);
}

REZ_ON_BOTH_ENGINES(VistasTest);
