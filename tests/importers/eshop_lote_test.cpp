// The eShop batch end to end, and the declared value read with the decimal separator of the
// process locale: the point of the C locale and the comma of a Uruguayan one.
#include "importers/eshop.h"
#include "planilla_guias_fixture.h"

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace rez::test {
namespace {

const char kUruguay[] = "es_UY.UTF-8";

class EshopTest : public PlanillaGuiasTest {
protected:
    Principal principal() {
        return Principal(db, obj, pantalla, {{ClaseArchivo::ESHOP, &proceso_excel_eshop}});
    }
};

TEST_P(EshopTest, BatchTakesShipperPackagesAndValueFromTheSheet) {
    registro_guia("ES555000111");
    const std::string in = copio("in_eshop", {"eshop_lote.xls"});
    const std::string temp = configuro("ESHOP", in, "xls");
    Principal p = principal();
    ASSERT_TRUE(p.lote(ClaseArchivo::ESHOP)) << (dialogos.errores.empty() ? "" : dialogos.errores[0]);

    ASSERT_EQ(obj.ManifImp->Count(), 1);
    ItemManif& m = *obj.ManifImp->getitem(0);
    EXPECT_EQ(m.manif->numero_manif, "eShop");
    EXPECT_EQ(m.manif->id, 999996);
    // The row without a guide number is skipped although its declared value would not convert.
    EXPECT_EQ(numeros(m), (std::vector<std::string>{"ES900100200", "ES555000111", "ES900100201"}));
    EXPECT_EQ(pantalla.lista,
              (std::vector<std::pair<std::string, std::string>>{
                  {"ES900100200", "eShop"}, {"ES555000111", "UX1234"}, {"ES900100201", "eShop"}}));
    // Read whole, it waits for its guides to be saved.
    EXPECT_TRUE(fs::exists(temp + "/Pendientes/eShop/eshop_lote.xls"));

    const conocImport& g1 = *guia(m, "ES900100200");
    EXPECT_EQ(g1.id, 0);
    EXPECT_EQ(g1.manifiesto, 999996);
    EXPECT_EQ(g1.NombreCons, "MARÍA RODRÍGUEZ"); // the empty middle part leaves one blank
    EXPECT_EQ(g1.CorreoCons, "maria.rodriguez@correo.com.uy");
    EXPECT_EQ(g1.TelefonoCons, "099 123 456");
    EXPECT_EQ(g1.DireccionConsig, "Av. 18 de Julio 1450 apto 302");
    EXPECT_EQ(g1.fechaNacimientoCons, "19850314");
    EXPECT_EQ(g1.NumeroCons, "45678901");
    EXPECT_EQ(g1.CodDocCons, 2);
    EXPECT_EQ(g1.ValorFOB, 1250.5);
    EXPECT_EQ(g1.MonedaFOB, 840);
    EXPECT_EQ(g1.Bultos, 2);
    EXPECT_EQ(g1.NombreRemitente, "  Tienda Online SA  "); // as the cell reads
    EXPECT_EQ(g1.estado, 9);
    EXPECT_EQ(g1.tipo_registro, "A");
    EXPECT_EQ(g1.descarga, "UY MVD");
    EXPECT_EQ(pagos(g1), (Filas{{"0", "0", "C", "MAST", "1234", "A", "9", "0"}})); // "oca", upper-cased

    const conocImport& g3 = *guia(m, "ES900100201");
    EXPECT_EQ(g3.NombreCons, "JUAN PABLO PÉREZ");
    EXPECT_EQ(g3.fechaNacimientoCons, "18991230");
    EXPECT_EQ(g3.Bultos, 0);
    EXPECT_EQ(g3.ValorFOB, 0.5);
    EXPECT_EQ(pagos(g3), (Filas{{"0", "0", "C", "MAST", "4321", "A", "9", "0"}}));

    // The recorded guide keeps its manifest, shipper address and document, places,
    // description, weight and freight; the sheet gives shipper name, packages and value.
    const conocImport& g2 = *guia(m, "ES555000111");
    EXPECT_EQ(g2.id, 70);
    EXPECT_EQ(g2.manifiesto, 50);
    EXPECT_EQ(g2.master, "UX-77001234");
    EXPECT_EQ(g2.DirRemitente, "1200 NW 78th Ave, Miami");
    EXPECT_EQ(g2.DocumentoRemitente, "65-1234567");
    EXPECT_EQ(g2.TelRemitente, "+1 305 555 0142");
    EXPECT_EQ(g2.embarque, "US MIA");
    EXPECT_EQ(g2.descarga, "UY MVD");
    EXPECT_EQ(g2.Pais, 840);
    EXPECT_EQ(g2.Descripcion, "ROPA Y CALZADO");
    EXPECT_EQ(g2.PesoBruto, 3.5);
    EXPECT_EQ(g2.ValorFlete, 15.25);
    EXPECT_EQ(g2.MonedaFlete, 840);
    EXPECT_EQ(g2.NombreRemitente, "Shop BR Ltda");
    EXPECT_EQ(g2.Bultos, 3);
    EXPECT_EQ(g2.ValorFOB, 99.9);
    EXPECT_EQ(g2.MonedaFOB, 840);
    EXPECT_EQ(g2.DireccionConsig, "Colonia 1020 apto 5");
    EXPECT_EQ(g2.NombreCons, "LUCÍA DEL CARMEN FERNÁNDEZ");
    // Its recorded lines are the row's, read again when it is saved: the guide holds only the card.
    EXPECT_TRUE(g2.mercaderias.empty());
    EXPECT_EQ(pagos(g2), (Filas{{"0", "0", "C", "VISA", "9876", "A", "9", "0"}}));

    ASSERT_TRUE(p.importar_guias()) << (dialogos.errores.empty() ? "" : dialogos.errores[0]);
    EXPECT_EQ(count(db, "MANIFIESTOS"), 1);
    EXPECT_EQ(
        rows(db,
             "select numero, nombrecons, DireccionConsig, NombreRemitente, Bultos, ValorFOB, MonedaFOB, "
             "fechaNacimientoCons, manifiesto from CONOCIMIENTOS where manifiesto=999996 order by numero"),
        (Filas{{"ES900100200", "MARÍA RODRÍGUEZ", "Av. 18 de Julio 1450 apto 302", "Tienda Online SA", "2",
                "1250.5", "840", "19850314", "999996"},
               {"ES900100201", "JUAN PABLO PÉREZ", "Canelones 2233", "Tienda Online SA", "0", "0.5", "840",
                "18991230", "999996"}}));
    EXPECT_EQ(
        rows(db, "select manifiesto, NombreRemitente, DirRemitente, Bultos, ValorFOB, MonedaFOB, PesoBruto, "
                 "ValorFlete from CONOCIMIENTOS where id=70"),
        (Filas{{"50", "Shop BR Ltda", "1200 NW 78th Ave, Miami", "3", "99.9", "840", "3.5", "15.25"}}));
    EXPECT_EQ(count(db, "CONOC_PAGOS", "idCono=70"), 3);
    EXPECT_EQ(count(db, "CONOC_MERCADERIAS", "idCono=70"), 2);
}

TEST_P(EshopTest, DeclaredValueFollowsTheLocaleDecimalSeparator) {
    struct Caso {
        const char* locale;
        const char* valor; // fixture eshop_valor_<valor>.xls
        bool convierte;
        const char* motivo; // of the error when it does not
    };
    const char* no_es = "no es un número con el separador decimal del sistema";
    for (const Caso& c : std::initializer_list<Caso>{
             {"C", "punto", true, ""},
             {"C", "coma", false, no_es},
             {"C", "miles", false, no_es},
             {"C", "vacio", false, "está vacío"},
             {"C", "numero", true, ""},
             {kUruguay, "coma", true, ""},
             {kUruguay, "punto", false, no_es},
             {kUruguay, "miles", false, no_es},
             {kUruguay, "vacio", false, "está vacío"},
             {kUruguay, "numero", true, ""},
         }) {
        LocaleNumerico locale(c.locale);
        ASSERT_TRUE(locale.ok()) << c.locale << " is not installed";
        const std::string archivo = std::string("eshop_valor_") + c.valor + ".xls";
        const std::string in = copio("in_eshop", {archivo});
        obj.ManifImp->Clear();
        w->idManifEshop = 999996;
        std::string error;
        try {
            proceso_excel_eshop(*w, in, archivo);
        } catch (const std::runtime_error& e) {
            error = e.what();
        }
        ItemManif& m = *obj.ManifImp->getitem(0);
        if (c.convierte) {
            EXPECT_EQ(error, "") << c.locale << " " << archivo;
            ASSERT_EQ(m.conocs->Count(), 1);
            EXPECT_EQ(m.conocs->getitem(0)->conoc->ValorFOB, 1250.5) << c.locale << " " << archivo;
        } else {
            EXPECT_EQ(error.rfind("El valor declarado de la fila 2 del archivo '" + archivo + "' ", 0), 0u)
                << error;
            EXPECT_NE(error.find(c.motivo), std::string::npos) << c.locale << " " << error;
            EXPECT_EQ(m.conocs->Count(), 0);
        }
    }
}

// A rejected file is all or nothing: the rows read before the bad one leave the collection with
// it, and a fixed file put back brings them all at once.
TEST_P(EshopTest, ConversionErrorEndsTheBatchAndRejectsTheWholeFile) {
    for (const char* nombre_locale : {"C", kUruguay}) {
        LocaleNumerico locale(nombre_locale);
        ASSERT_TRUE(locale.ok()) << nombre_locale << " is not installed";
        dialogos.errores.clear();
        const std::string in = copio("in_eshop", {"eshop_error_fila4.xls"});
        const std::string temp = configuro("ESHOP", in, "xls");
        Principal p = principal();
        EXPECT_FALSE(p.lote(ClaseArchivo::ESHOP));
        ASSERT_EQ(dialogos.errores.size(), 1u);
        EXPECT_EQ(dialogos.errores[0],
                  "El valor declarado de la fila 4 del archivo 'eshop_error_fila4.xls' no es un "
                  "número con el separador decimal del sistema: '1.250,50'");
        EXPECT_EQ(pantalla.log.back(), "Archivo rechazado: eshop_error_fila4.xls: " + dialogos.errores[0]);
        EXPECT_TRUE(fs::exists(temp + "/Rechazados/eshop_error_fila4.xls"));
        int guias = 0;
        for (int i = 0; i < obj.ManifImp->Count(); ++i)
            guias += obj.ManifImp->getitem(i)->conocs->Count();
        EXPECT_EQ(guias, 0) << nombre_locale;

        ASSERT_TRUE(p.importar_guias());
        EXPECT_EQ(count(db, "CONOCIMIENTOS"), 0);
    }
}

// An eShop sheet in the XML spreadsheet of 2003: a good row, then one whose packages (column 19,
// read as a number) or declared value (column 14, read as text) are written `bultos`, `valor`.
std::string eshop_2003(const std::string& bultos, const std::string& valor) {
    auto fila = [](const std::string& guia, const std::string& bultos, const std::string& valor) {
        std::string r = "<Row>";
        for (int c = 1; c <= 21; ++c) {
            if (c == 19)
                r += "<Cell><Data ss:Type=\"Number\">" + bultos + "</Data></Cell>";
            else if (c == 11)
                r += "<Cell><Data ss:Type=\"Number\">31120</Data></Cell>";
            else if (c == 14)
                r += "<Cell><Data ss:Type=\"String\">" + valor + "</Data></Cell>";
            else if (c == 17)
                r += "<Cell><Data ss:Type=\"String\">" + guia + "</Data></Cell>";
            else
                r += "<Cell><Data ss:Type=\"String\">x</Data></Cell>";
        }
        return r + "</Row>";
    };
    return "<?xml version=\"1.0\"?>\n<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" "
           "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\"><Worksheet ss:Name=\"H\"><Table>"
           "<Row><Cell><Data ss:Type=\"String\">titulos</Data></Cell></Row>" +
           fila("ES900000001", "2", "10.5") + fila("ES900000002", bultos, valor) +
           "</Table></Worksheet></Workbook>";
}

// A number cell is read from its whole text: what is not wholly a finite number is a conversion
// error of that cell, named by row, column and file, and earlier rows stay.
TEST_P(EshopTest, NumberCellsOfTheXmlSpreadsheetAreReadWhole) {
    struct Caso {
        std::string bultos, valor;
        const char* error; // nullptr: read
        double bultos_leidos;
    };
    const std::string celda_s3 = "La celda S3 (fila 3, columna 19) de la planilla ";
    const Caso casos[] = {
        {"1250,50", "20", "no tiene un número: '1250,50'", 0},
        {"1e999", "20", "no tiene un número: '1e999'", 0},
        {"2.5e400", "20", "no tiene un número: '2.5e400'", 0},
        {"12abc", "20", "no tiene un número: '12abc'", 0},
        {"0x1p3", "20", "no tiene un número: '0x1p3'", 0},
        {"1 000", "20", "no tiene un número: '1 000'", 0},
        {"NaN", "20", "no tiene un número: 'NaN'", 0},
        {"inf", "20", "no tiene un número: 'inf'", 0},
        {" 7 ", "20", nullptr, 7},
        {"1.5E1", "20", nullptr, 15},
        // The declared value keeps its own rule: text with the locale's decimal separator.
        {"3", "1250,50", "El valor declarado de la fila 3 del archivo 'eshop.xls' no es un número", 0},
        {"3", "1e999", "El valor declarado de la fila 3 del archivo 'eshop.xls' no es un número", 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.bultos + " / " + c.valor);
        dialogos.errores.clear();
        obj.ManifImp->Clear();
        const std::string in = carpeta("in_2003_" + std::to_string(&c - casos));
        std::ofstream(in + "/eshop.xls") << eshop_2003(c.bultos, c.valor);
        configuro("ESHOP", in, "xls");
        Principal p = principal();
        EXPECT_EQ(p.lote(ClaseArchivo::ESHOP), c.error == nullptr);
        if (c.error) {
            ASSERT_EQ(dialogos.errores.size(), 1u);
            const std::string& e = dialogos.errores[0];
            if (c.valor == "20") EXPECT_EQ(e.rfind(celda_s3, 0), 0u) << e;
            EXPECT_NE(e.find("eshop.xls"), std::string::npos) << e;
            EXPECT_NE(e.find(c.error), std::string::npos) << e;
            // A rejected workbook keeps none of its rows.
            for (int i = 0; i < obj.ManifImp->Count(); ++i)
                EXPECT_EQ(obj.ManifImp->getitem(i)->conocs->Count(), 0);
        } else {
            ItemManif& m = *obj.ManifImp->getitem(0);
            EXPECT_TRUE(dialogos.errores.empty());
            ASSERT_EQ(numeros(m), (std::vector<std::string>{"ES900000001", "ES900000002"}));
            EXPECT_EQ(guia(m, "ES900000002")->Bultos, c.bultos_leidos);
        }
    }
}

REZ_ON_BOTH_ENGINES(EshopTest);

} // namespace
} // namespace rez::test
