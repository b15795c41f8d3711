// The pre-alert batch end to end: workbooks in the input folder, the batch, the collection and
// the guide list it leaves, and what the save run writes.
#include "importers/pre_alerta.h"
#include "planilla_guias_fixture.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace rez::test {
namespace {

class PreAlertaTest : public PlanillaGuiasTest {
protected:
    Principal principal() {
        // Only PREALERTA is mapped to an importer, so lote can dispatch this class alone.
        return Principal(db, obj, pantalla, {{ClaseArchivo::PREALERTA, &proceso_excel_pre_alerta}});
    }
};

TEST_P(PreAlertaTest, BatchCompletesRecordedGuidesAndTheSaveWritesThem) {
    // The guide is recorded beforehand so the batch finds it and completes it from the stored row,
    // as g3 checks below.
    registro_guia("UY555000111");
    const std::string in = copio("in_prealerta", {"prealerta_lote.xls"});
    // configuro registers the input folder and extension for PREALERTA and returns the temp folder
    // that holds Pendientes, Rechazados and Procesados.
    const std::string temp = configuro("PREALERTA", in, "xls");
    Principal p = principal();
    // On failure the message shows the first dialog error, if any.
    ASSERT_TRUE(p.lote(ClaseArchivo::PREALERTA)) << (dialogos.errores.empty() ? "" : dialogos.errores[0]);

    ASSERT_EQ(obj.ManifImp->Count(), 1);
    ItemManif& m = *obj.ManifImp->getitem(0);
    EXPECT_EQ(m.manif->numero_manif, "PreAlerta");
    // Every pre-alert guide hangs from this one fixed entry, id 999997, whatever the workbook.
    EXPECT_EQ(m.manif->id, 999997);
    // The row without a number, the repeated number and the number of blanks add nothing.
    EXPECT_EQ(numeros(m),
              (std::vector<std::string>{"UY100200300", "UY100200301", "UY555000111", "UY100200302"}));
    // New guides are listed against the fixed entry; the recorded guide is listed against UX1234
    // instead.
    EXPECT_EQ(pantalla.lista,
              (std::vector<std::pair<std::string, std::string>>{{"UY100200300", "PreAlerta"},
                                                                {"UY100200301", "PreAlerta"},
                                                                {"UY555000111", "UX1234"},
                                                                {"UY100200302", "PreAlerta"}}));
    // Read whole, it waits for its guides to be saved.
    EXPECT_TRUE(fs::exists(temp + "/Pendientes/preAlerta/prealerta_lote.xls"));
    // The workbook has left the input folder for Pendientes, so a second batch would not read it
    // again.
    EXPECT_FALSE(fs::exists(in + "/prealerta_lote.xls"));

    const conocImport& g1 = *guia(m, "UY100200300");
    EXPECT_EQ(m.conocs->getitem(0)->archivo, "prealerta_lote.xls");
    // A new guide has id 0 until the save run gives it one, and points at the fixed entry's id.
    EXPECT_EQ(g1.id, 0);
    EXPECT_EQ(g1.manifiesto, 999997);
    EXPECT_EQ(g1.NombreCons, "MARÍA JOSÉ  RODRÍGUEZ"); // one pass over the pairs of blanks
    EXPECT_EQ(g1.fechaNacimientoCons, "19850314");
    EXPECT_EQ(g1.NumeroCons, "45678901");
    EXPECT_EQ(g1.CodDocCons, 2);
    EXPECT_EQ(g1.TelefonoCons, "099 123 456");
    EXPECT_EQ(g1.CorreoCons, "maria.rodriguez@correo.com.uy");
    EXPECT_FALSE(g1.Numerado);
    // New guides start at estado 9 and unnumbered; the save writes them that way (see the row
    // checked after importar_guias).
    EXPECT_EQ(g1.estado, 9);
    EXPECT_EQ(g1.NumeroDNA, 0);
    EXPECT_EQ(g1.tipo_registro, "A");
    EXPECT_EQ(g1.descarga, "UY MVD");
    EXPECT_EQ(g1.NombreRemitente, "");
    EXPECT_EQ(g1.mercaderias.Count(), 0);
    EXPECT_EQ(pagos(g1), (Filas{{"0", "0", "C", "MAST", "1234", "A", "9", "0"}})); // "OCA" is "MAST"

    const conocImport& g2 = *guia(m, "UY100200301");
    EXPECT_EQ(g2.NombreCons, "JUAN PABLO PÉREZ");
    EXPECT_EQ(g2.fechaNacimientoCons, "18991230"); // an empty date is day zero
    EXPECT_EQ(g2.NumeroCons, "12345678");
    EXPECT_EQ(g2.TelefonoCons, "24001234"); // a number cell
    // Number cells, and an issuer cut to four characters that is not "OCA" any more.
    EXPECT_EQ(pagos(g2), (Filas{{"0", "0", "C", "OCA ", "4321", "A", "9", "0"}}));
    // Lower-case "oca" is not turned into "MAST" either: the mapping compares exactly.
    EXPECT_EQ(pagos(*guia(m, "UY100200302")), (Filas{{"0", "0", "C", "oca", "1111", "A", "9", "0"}}));

    // Completed from the recorded guide, with the row's consignee and card over it.
    const conocImport& g3 = *guia(m, "UY555000111");
    // The recorded guide keeps its own id 70 and manifest 50 rather than taking 0 and 999997.
    EXPECT_EQ(g3.id, 70);
    EXPECT_EQ(g3.manifiesto, 50);
    EXPECT_EQ(g3.master, "UX-77001234");
    EXPECT_EQ(g3.NombreRemitente, "GLOBAL SHOP INC");
    EXPECT_EQ(g3.DirRemitente, "1200 NW 78th Ave, Miami");
    EXPECT_EQ(g3.DocumentoRemitente, "65-1234567");
    EXPECT_EQ(g3.TelRemitente, "+1 305 555 0142");
    EXPECT_EQ(g3.embarque, "US MIA");
    EXPECT_EQ(g3.descarga, "UY MVD");
    EXPECT_EQ(g3.Pais, 840);
    EXPECT_EQ(g3.Descripcion, "ROPA Y CALZADO");
    EXPECT_EQ(g3.Bultos, 5);
    EXPECT_EQ(g3.PesoBruto, 3.5);
    EXPECT_EQ(g3.ValorFOB, 120.5);
    EXPECT_EQ(g3.MonedaFOB, 978);
    EXPECT_EQ(g3.ValorFlete, 15.25);
    EXPECT_EQ(g3.MonedaFlete, 840);
    // What the row does not carry stays as recorded, customs numbering included.
    EXPECT_EQ(g3.TipoEnvio, 5);
    EXPECT_EQ(g3.DireccionConsig, "Dirección anterior 1");
    EXPECT_EQ(g3.NombreCons, "LUCÍA FERNÁNDEZ");
    EXPECT_EQ(g3.NumeroCons, "34567890");
    EXPECT_EQ(g3.CodDocCons, 2);
    EXPECT_EQ(g3.fechaNacimientoCons, "19900701");
    EXPECT_EQ(g3.estado, 3);
    EXPECT_TRUE(g3.Numerado);
    EXPECT_EQ(g3.NumeroDNA, 4455);
    EXPECT_EQ(g3.tipo_registro, "A");
    // Its recorded lines are the row's, read again when it is saved: the guide holds only the card.
    EXPECT_TRUE(g3.mercaderias.empty());
    EXPECT_EQ(pagos(g3), (Filas{{"0", "0", "C", "VISA", "9876", "A", "9", "0"}}));

    // The save run writes the collection that lote left, so it has to come after lote.
    ASSERT_TRUE(p.importar_guias()) << (dialogos.errores.empty() ? "" : dialogos.errores[0]);
    for (const char* n : {"UY100200300", "UY100200301", "UY555000111", "UY100200302"})
        EXPECT_NE(std::find(pantalla.log.begin(), pantalla.log.end(),
                            std::string("Guia: ") + n + " ingresada correctamente"),
                  pantalla.log.end())
            << n;
    EXPECT_EQ(count(db, "MANIFIESTOS"), 1); // the fixed entry is not a manifest to save
    // Four rows: three inserted for the new guides and the recorded guide's row updated in place,
    // not duplicated.
    EXPECT_EQ(count(db, "CONOCIMIENTOS"), 4);
    EXPECT_EQ(
        rows(db,
             "select numero, nombrecons, CodDocCons, NumeroCons, TelefonoCons, MailConsig, "
             "fechaNacimientoCons, estado, Numerado, descarga, tipo_registro, manifiesto from CONOCIMIENTOS "
             "where numero='UY100200300'"),
        (Filas{{"UY100200300", "MARÍA JOSÉ  RODRÍGUEZ", "2", "45678901", "099 123 456",
                "maria.rodriguez@correo.com.uy", "19850314", "9", "0", "UY MVD", "A", "999997"}}));
    // Filtering on manifest 999997 leaves out the recorded guide (manifest 50); each new guide's
    // single payment is written with orden 1.
    EXPECT_EQ(rows(db,
                   "select c.numero, p.orden, p.formaPago, p.emisor, p.tarjeta, p.tipo_registro, p.estado "
                   "from CONOC_PAGOS p, CONOCIMIENTOS c where p.idCono = c.id and c.manifiesto = 999997 "
                   "order by c.numero"),
              (Filas{{"UY100200300", "1", "C", "MAST", "1234", "A", "9"},
                     {"UY100200301", "1", "C", "OCA", "4321", "A", "9"},
                     {"UY100200302", "1", "C", "oca", "1111", "A", "9"}}));
    // The recorded guide's own row is updated, numbered as it was, its goods kept, its payments
    // followed by the card.
    EXPECT_EQ(
        rows(db, "select id, manifiesto, nombrecons, NumeroCons, descarga, estado, NombreRemitente, Bultos, "
                 "ValorFOB, MonedaFOB, Numerado, NumeroDNA, DireccionConsig from CONOCIMIENTOS "
                 "where numero='UY555000111'"),
        (Filas{{"70", "50", "LUCÍA FERNÁNDEZ", "34567890", "UY MVD", "3", "GLOBAL SHOP INC", "5", "120.5",
                "978", "1", "4455", "Dirección anterior 1"}}));
    // The recorded guide had payments at orden 1 and 2; the card from the row is appended as orden
    // 3, and the first two keep their values.
    EXPECT_EQ(
        rows(db, "select orden, formaPago, emisor, tarjeta, tipo_registro, estado, numerado from CONOC_PAGOS "
                 "where idCono=70 order by orden"),
        (Filas{{"1", "T", "VISA", "1111", "M", "3", "1"},
               {"2", "T", "MAST", "2222", "A", "2", "0"},
               {"3", "C", "VISA", "9876", "A", "9", "0"}}));
    // The goods lines stored for guide 70 are untouched, even though the collected guide held
    // none.
    EXPECT_EQ(rows(db, "select orden, IdMercaderia, descripcion, moneda, valor from CONOC_MERCADERIAS "
                       "where idCono=70 order by orden"),
              (Filas{{"1", "0001", "CAMPERA", "840", "80.5"}, {"2", "0002", "ZAPATOS", "978", "40"}}));
}

// Two workbooks in one batch share a single entry.
TEST_P(PreAlertaTest, WorkbooksOfABatchShareTheEntryAndTheListShowsBoth) {
    const std::string in = copio("in_prealerta", {"prealerta_lote.xls", "prealerta_segundo.xls"});
    configuro("PREALERTA", in, "xls");
    Principal p = principal();
    ASSERT_TRUE(p.lote(ClaseArchivo::PREALERTA));
    ASSERT_EQ(obj.ManifImp->Count(), 1);
    ItemManif& m = *obj.ManifImp->getitem(0);
    // UY100200303 comes only from the second workbook; the number both workbooks carry appears
    // once.
    EXPECT_EQ(numeros(m), (std::vector<std::string>{"UY100200300", "UY100200301", "UY555000111",
                                                    "UY100200302", "UY100200303"}));
    // The number repeated from the first workbook keeps what that one gave it.
    EXPECT_EQ(guia(m, "UY100200301")->NombreCons, "JUAN PABLO PÉREZ");
    EXPECT_EQ(m.conocs->getitem(1)->archivo, "prealerta_lote.xls");
    // archivo records the workbook each item came from: item 4 is the second workbook's only new
    // guide.
    EXPECT_EQ(m.conocs->getitem(4)->archivo, "prealerta_segundo.xls");
    // One row per new guide of both workbooks, as the save will write them; the repeated number
    // adds none.
    EXPECT_EQ(pantalla.lista, (std::vector<std::pair<std::string, std::string>>{{"UY100200300", "PreAlerta"},
                                                                                 {"UY100200301", "PreAlerta"},
                                                                                 {"UY555000111", "PreAlerta"},
                                                                                 {"UY100200302", "PreAlerta"},
                                                                                 {"UY100200303", "PreAlerta"}}));
    // Nothing is recorded beforehand here, so every item, UY555000111 included, goes to the fixed
    // entry.
    for (int i = 0; i < m.conocs->Count(); ++i)
        EXPECT_EQ(m.conocs->getitem(i)->destino, "PreAlerta") << i;
}

// The configured extension is "XLSX" while the file ends in ".xlsx", and the batch still picks the
// file up.
TEST_P(PreAlertaTest, WorkbookOfAnotherWriterAndExtension) {
    // The same rows written by another writer as .xlsx, for a site whose extension is XLSX.
    registro_guia("UY555000111");
    const std::string in = copio("in_prealerta", {"prealerta_lote.xlsx"});
    configuro("PREALERTA", in, "XLSX");
    Principal p = principal();
    ASSERT_TRUE(p.lote(ClaseArchivo::PREALERTA));
    ItemManif& m = *obj.ManifImp->getitem(0);
    EXPECT_EQ(numeros(m),
              (std::vector<std::string>{"UY100200300", "UY100200301", "UY555000111", "UY100200302"}));
    EXPECT_EQ(guia(m, "UY100200300")->fechaNacimientoCons, "19850314");
    EXPECT_EQ(guia(m, "UY100200301")->TelefonoCons, "24001234");
    // The same trailing blank in "OCA " is read from the .xlsx as from the .xls.
    EXPECT_EQ(pagos(*guia(m, "UY100200301")), (Filas{{"0", "0", "C", "OCA ", "4321", "A", "9", "0"}}));
    // The recorded guide is found the same way, keeping manifest 50.
    EXPECT_EQ(guia(m, "UY555000111")->manifiesto, 50);
}

TEST_P(PreAlertaTest, HeadingRowOnly) {
    const std::string in = copio("in_prealerta", {"prealerta_solo_titulos.xls"});
    configuro("PREALERTA", in, "xls");
    Principal p = principal();
    // A workbook with headings only still succeeds and still creates the fixed entry, with no
    // guides and no list rows.
    ASSERT_TRUE(p.lote(ClaseArchivo::PREALERTA));
    ASSERT_EQ(obj.ManifImp->Count(), 1);
    EXPECT_EQ(obj.ManifImp->getitem(0)->manif->numero_manif, "PreAlerta");
    EXPECT_EQ(obj.ManifImp->getitem(0)->conocs->Count(), 0);
    EXPECT_TRUE(pantalla.lista.empty());
}

TEST_P(PreAlertaTest, PrefixGoesBeforeTheTrimmedNumber) {
    // The recorded guide is stored with the prefix, so the lookup must use the prefixed number to
    // find it.
    registro_guia("PRUY555000111");
    obj._configuracion->agrega_prefijo = true;
    obj._configuracion->prefijo = "PR";
    const std::string in = copio("in_prealerta", {"prealerta_lote.xls"});
    // The importer is called directly without lote, so the entry id that lote's runs show (999997)
    // is set by hand.
    w->idManifPreAlerta = 999997;
    proceso_excel_pre_alerta(*w, in, "prealerta_lote.xls");
    ItemManif& m = *obj.ManifImp->getitem(0);
    EXPECT_EQ(numeros(m),
              (std::vector<std::string>{"PRUY100200300", "PRUY100200301", "PRUY555000111", "PRUY100200302"}));
    EXPECT_EQ(guia(m, "PRUY555000111")->id, 70);
    // With the prefix the recorded guide is still found (id 70 above) and listed against UX1234.
    EXPECT_EQ(pantalla.lista[2], (std::pair<std::string, std::string>{"PRUY555000111", "UX1234"}));
}

TEST_P(PreAlertaTest, MissingWorkbookIsLogged) {
    const std::string in = carpeta("in_prealerta");
    pantalla.lista.push_back({"anterior", "PreAlerta"});
    // A missing file adds one log line and nothing else: no entry is created and the earlier list
    // row stays.
    proceso_excel_pre_alerta(*w, in, "no_esta.xls");
    EXPECT_EQ(pantalla.log, (std::vector<std::string>{"No se pudo obtener el archivo: 'no_esta.xls'"}));
    EXPECT_EQ(obj.ManifImp->Count(), 0);
    EXPECT_EQ(pantalla.lista.size(), 1u);
}

TEST_P(PreAlertaTest, UnreadableWorkbooksAndDatesEndTheBatch) {
    struct Caso {
        const char* fixture;
        const char* archivo; // as it lies in the input folder
        std::vector<const char*> fragmentos;
    };
    for (const Caso& c : std::initializer_list<Caso>{
             {"no_es_planilla.xls",
              "pedido.xls",
              {"No se pudo leer la planilla '", "pedido.xls'", "no es un libro"}},
             {"prealerta_fecha_texto.xls",
              "fecha_texto.xls",
              {"La celda C2 (fila 2, columna 3)", "fecha_texto.xls'", "'14/03/1985'"}},
             {"prealerta_fecha_numero.xls",
              "fecha_numero.xls",
              {"La fecha de nacimiento de la fila 2 del archivo 'fecha_numero.xls' no es una fecha"}},
         }) {
        dialogos.errores.clear();
        const std::string in = carpeta("in_prealerta");
        // The fixture is copied under another name, so the messages must quote the name found in
        // the input folder.
        fs::copy_file(fixture(c.fixture), in + "/" + c.archivo);
        const std::string temp = configuro("PREALERTA", in, "xls");
        Principal p = principal();
        EXPECT_FALSE(p.lote(ClaseArchivo::PREALERTA)) << c.archivo;
        // Each case raises exactly one error dialog, and lote returns false.
        ASSERT_EQ(dialogos.errores.size(), 1u) << c.archivo;
        for (const char* f : c.fragmentos)
            EXPECT_NE(dialogos.errores[0].find(f), std::string::npos) << dialogos.errores[0];
        // The batch ended before the file was processed: it was refused instead.
        EXPECT_TRUE(fs::exists(temp + "/Rechazados/" + std::string(c.archivo)));
        EXPECT_FALSE(fs::exists(in + "/" + c.archivo));
        // No .pro marker is left in Procesados for a refused file.
        EXPECT_FALSE(fs::exists(temp + "/Procesados/" + std::string(c.archivo) + ".pro"));
        // The entry exists but holds no guide, so nothing read from a refused workbook is kept.
        EXPECT_EQ(obj.ManifImp->getitem(0)->conocs->Count(), 0);
    }
}

REZ_ON_BOTH_ENGINES(PreAlertaTest);

} // namespace
} // namespace rez::test
