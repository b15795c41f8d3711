// The reference tables a batch reads once: an administrator's edit between two JRX batches of
// the same window is seen by the second.
#include "jrx_fixture.h"

#include "app/core/principal.h"

using namespace rez;
using namespace rez::test;
using namespace rez::test::jrx;

namespace {

using Filas = std::vector<std::vector<std::string>>;

class CatalogosEntreLotesTest : public JrxTest {};

TEST_P(CatalogosEntreLotesTest, LaEdicionEntreDosLotesLaVeElSegundo) {
    const std::string dir = carpeta("jrx_catalogos_in");
    set_ini("IMPORTACION.INI", "JRX", "IN", dir);
    set_ini("IMPORTACION.INI", "JRX", "TEMP", carpeta("jrx_catalogos_temp"));
    set_ini("IMPORTACION.INI", "JRX", "EXT", "xml");
    Principal p(db, obj, pantalla, {{ClaseArchivo::JRX, &proceso_xml_jrx}});
    p.trabajo().ref_doc = {"DOX=DOCUMENTOS", "WPX="};
    // The per-guide statements of the country and the shipment type: none while memory answers.
    int por_guia = 0;
    db.observer = [&](const StatementEvent& e) {
        if (e.text.find("CodPais From LUGARES") != std::string::npos ||
            e.text.find("from TIPO_ENVIOS\nwhere tipo=") != std::string::npos)
            ++por_guia;
    };
    // Two 45-dollar guides from a country the places table does not know yet.
    auto lote_de = [&](const std::string& numero) {
        escribo(
            dir, "movimiento_" + numero + ".xml",
            archivo_jrx({movimiento(movimiento_entrada()),
                         mawb("123-" + numero, {{con(guia(numero), "ShipmentOriginCountry", "QQ"),
                                                 con(guia(numero + "B"), "ShipmentOriginCountry", "QQ")}})}));
        ASSERT_TRUE(p.lote(ClaseArchivo::JRX));
        ASSERT_TRUE(p.importar_guias());
    };
    lote_de("2001");
    EXPECT_EQ(rows(db, "select Pais, TipoEnvio from CONOCIMIENTOS where numero='2001'"), (Filas{{"0", "2"}}));

    // Between the batches: the country is added, and small purchases end at 40 dollars.
    exec(
        db,
        "insert into LUGARES (pais, lugar, nombre, CodPais, codigo) values ('QQ', '000', 'CUCUA', 901, 901)");
    exec(db, "update TIPO_ENVIOS set maximo=40 where codigo=2");
    lote_de("2002");
    EXPECT_EQ(rows(db, "select Pais, TipoEnvio from CONOCIMIENTOS where numero='2002'"),
              (Filas{{"901", "3"}}));
    EXPECT_EQ(rows(db, "select Pais, TipoEnvio from CONOCIMIENTOS where numero='2001'"), (Filas{{"0", "2"}}));
    EXPECT_EQ(rows(db, "select Pais, TipoEnvio from CONOCIMIENTOS where numero='2002B'"),
              (Filas{{"901", "3"}}));
    db.observer = nullptr;
    EXPECT_EQ(por_guia, 0);
}

REZ_ON_BOTH_ENGINES(CatalogosEntreLotesTest);

} // namespace
