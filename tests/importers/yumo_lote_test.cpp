// The YUMO batch end to end: the committed fixture files read by the batch, then saved by
// "Importar Guias" into the courier database.
#include "yumo_fixture.h"

using namespace rez;
using namespace rez::test;
namespace fs = std::filesystem;

class YumoLoteTest : public GuiasXmlTest {};

// Runs the YUMO batch over both fixture files, then saves. A guide that is already recorded with
// fewer packages than the file carries is split into its recorded part and a new part.
TEST_P(YumoLoteTest, LoteUneRepetidasParteLaGuiaRegistradaYGraba) {
    // YU100 travels with 5 packages; the agency recorded it with 2 on an entry manifest.
    registro_guia(500, "YU100", 2);
    // A payment row on the recorded guide that differs from the file. After the save, that guide's
    // payment must be the file's, which shows the old row is replaced.
    exec(db, "insert into CONOC_PAGOS values (500, 1, 'C', 'VISA', '0000', 'A', 9, 0)");
    // Works on copies, because the batch moves each file it reads out of the input folder.
    const std::string in = copio_fixtures("yumo");
    // The returned TEMP folder is where the batch leaves the files it read, under Pendientes.
    const std::string temp = configuro_lote(kFuenteYumo, in);
    Principal p(db, obj, pantalla, {{ClaseArchivo::YUMO, &proceso_xml_yumo}});

    // Returns true here, where no file is refused.
    ASSERT_TRUE(p.lote(ClaseArchivo::YUMO));
    // JR0001 in the list is the manifest number that registro_guia gives manifest 50. In the list
    // the new part of YU100 comes before the recorded part, while the collection holds them the
    // other way round.
    EXPECT_EQ(pantalla.log,
              (std::vector<std::string>{"Buscando archivos en " + in, "Se encontraron 2 de archivos",
                                        "Procesando archivo: yumo_a.xml", "Procesando archivo: yumo_b.xml"}));
    // The new guides of both files, the split guide twice (its second entry first).
    EXPECT_EQ(pantalla.lista, (Lista{{"YU200", "Yumo"},
                                     {"YU300", "Yumo"},
                                     {"YU100", "Yumo"},
                                     {"YU100", "JR0001"},
                                     {"YU400", "Yumo"}}));
    // All guides go under one placeholder entry, named and numbered as kFuenteYumo sets.
    ASSERT_EQ(obj.ManifImp->Count(), 1);
    EXPECT_EQ(entrada()->manif->numero_manif, "Yumo");
    EXPECT_EQ(entrada()->manif->id, 999999);
    // Rows of number, id, manifest, packages, weight and source file. YU100 carries 5 packages
    // against 2 recorded. The recorded part keeps id 500, manifest 50 and 2 packages, and the new
    // part gets id 0 (not yet saved), the placeholder and 3 = 5 − 2. Both carry the file's weight
    // of 10, not the recorded 4.
    Filas coleccion;
    for (int i = 0; i < entrada()->conocs->Count(); ++i) {
        const ItemConoc& e = *entrada()->conocs->getitem(i);
        coleccion.push_back({e.conoc->numero, std::to_string(e.conoc->id),
                             std::to_string(e.conoc->manifiesto), FloatToStr(e.conoc->Bultos),
                             FloatToStr(e.conoc->PesoBruto), e.archivo});
    }
    // Each entry keeps the destination its row showed, for the list the window rebuilds.
    std::vector<std::string> destinos;
    for (int i = 0; i < entrada()->conocs->Count(); ++i)
        destinos.push_back(entrada()->conocs->getitem(i)->destino);
    EXPECT_EQ(destinos, (std::vector<std::string>{"Yumo", "Yumo", "JR0001", "Yumo", "Yumo"}));
    EXPECT_EQ(coleccion, (Filas{{"YU200", "0", "999999", "6", "4", "yumo_a.xml"},
                                {"YU300", "0", "999999", "1", "0.8", "yumo_a.xml"},
                                {"YU100", "500", "50", "2", "10", "yumo_b.xml"},
                                {"YU100", "0", "999999", "3", "10", "yumo_b.xml"},
                                {"YU400", "0", "999999", "1", "0.25", "yumo_b.xml"}}));
    // Three occurrences over two files: every payment once, every goods line.
    EXPECT_EQ(pagos_de(guia("YU200")), (Filas{{"C", "VISA", "1234", "A", "9"},
                                              {"D", "MAST", "9876", "A", "9"},
                                              {"P", "AMEX", "5555", "A", "9"}}));
    EXPECT_EQ(mercaderias_de(guia("YU200")),
              (Filas{{"0012", "ZAPATOS", "A", "9"}, {"0003", "MEDIAS", "A", "9"}}));
    // After the batch, each file is under temp/Pendientes/yumo and gone from the input folder.
    for (const char* f : {"yumo_a.xml", "yumo_b.xml"}) {
        EXPECT_TRUE(fs::exists(temp + "/Pendientes/yumo/" + f)) << f;
        EXPECT_FALSE(fs::exists(in + "/" + f)) << f;
    }

    // Clears the log so that only the save's lines are compared.
    pantalla.log.clear();
    ASSERT_TRUE(p.importar_guias());
    // One line per collection entry, so YU100 appears twice.
    EXPECT_EQ(pantalla.log, (std::vector<std::string>{
                                "Guia: YU200 ingresada correctamente", "Guia: YU300 ingresada correctamente",
                                "Guia: YU100 ingresada correctamente", "Guia: YU100 ingresada correctamente",
                                "Guia: YU400 ingresada correctamente", "Proceso finalizado"}));
    EXPECT_EQ(count(db, "MANIFIESTOS"), 1); // the placeholder entry is never written as a manifest

    // The recorded guide is updated in place with its manifest and values; the extra packages
    // are a new guide on the placeholder manifest with the same data.
    EXPECT_EQ(rows(db,
                   "select id, manifiesto, Bultos, PesoBruto, nombrecons, ValorFOB, MonedaFOB, ValorFlete, "
                   "MonedaFlete from CONOCIMIENTOS where numero='YU100' order by id"),
              (Filas{{"500", "50", "2", "10", "MARTA SILVA", "80", "840", "12.5", "840"},
                     {"503", "999999", "3", "10", "MARTA SILVA", "80", "840", "12.5", "840"}}));
    // The VISA 0000 row inserted earlier is gone. Both parts of YU100 carry the file's single
    // payment.
    EXPECT_EQ(rows(db,
                   "select idCono, formaPago, emisor, tarjeta from CONOC_PAGOS where idCono in (500, 503) "
                   "order by idCono"),
              (Filas{{"500", "C", "MAST", "4321"}, {"503", "C", "MAST", "4321"}}));
    EXPECT_EQ(
        rows(db, "select idCono, IdMercaderia, descripcion from CONOC_MERCADERIAS where idCono in (500, 503) "
                 "order by idCono"),
        (Filas{{"500", "0021", "CAMPERAS"}, {"503", "0021", "CAMPERAS"}}));

    // Full saved rows of the new guides. The consignee name "ANA MARIA  PEREZ" keeps its double
    // blank, so the text is stored unchanged.
    EXPECT_EQ(
        rows(db, "select numero, master, manifiesto, Bultos, PesoBruto, embarque, descarga, Pais, TipoEnvio, "
                 "nombrecons, CodDocCons, NumeroCons, DireccionConsig, TelefonoCons, MailConsig, "
                 "fechaNacimientoCons, NombreRemitente, DirRemitente, TelRemitente, obsequio, estado, "
                 "Numerado, NumeroDNA, tipo_registro, TipoBulto, ValorFOB, MonedaFOB "
                 "from CONOCIMIENTOS where numero in ('YU200', 'YU300', 'YU400') order by numero"),
        (Filas{{"YU200",
                "YU200",
                "999999",
                "6",
                "4",
                "US MIA",
                "UY MVD",
                "840",
                "2",
                "ANA MARIA  PEREZ",
                "2",
                "12345678",
                "AV ITALIA 1234",
                "099123456",
                "ana@example.com",
                "19850307",
                "SHOP ONE LLC",
                "NW 25TH ST 100",
                "3055550100",
                "0",
                "9",
                "0",
                "0",
                "A",
                "PCS",
                "0",
                "0"},
               {"YU300",      "YU300", "999999",   "1", "0.8", "Miami", "UY MVD",   "156",     "3",
                "LUIS GOMEZ", "2",     "45678901", "",  "",    "",      "18991230", "TOYS CO", "",
                "",           "1",     "9",        "0", "0",   "A",     "PCS",      "0",       "0"},
               {"YU400",      "YU400", "999999", "1", "0.25", "US MIA", "UY MVD",   "840", "2",
                "PEDRO RUIZ", "2",     "",       "",  "",     "",       "18991230", "",    "",
                "",           "0",     "9",      "0", "0",    "A",      "PCS",      "0",   "0"}}));
    // Payments are stored in file order and numbered from 1.
    EXPECT_EQ(
        rows(db,
             "select p.orden, p.formaPago, p.emisor, p.tarjeta, p.tipo_registro, p.estado from CONOC_PAGOS "
             "p, CONOCIMIENTOS c where p.idCono = c.id and c.numero = 'YU200' order by p.orden"),
        (Filas{{"1", "C", "VISA", "1234", "A", "9"},
               {"2", "D", "MAST", "9876", "A", "9"},
               {"3", "P", "AMEX", "5555", "A", "9"}}));
    EXPECT_EQ(rows(db,
                   "select m.orden, m.IdMercaderia, m.descripcion from CONOC_MERCADERIAS m, CONOCIMIENTOS c "
                   "where m.idCono = c.id and c.numero = 'YU200' order by m.orden"),
              (Filas{{"1", "0012", "ZAPATOS"}, {"2", "0003", "MEDIAS"}}));
    // An issuer left empty and a goods line without a type were not taken.
    EXPECT_EQ(count(db, "CONOC_PAGOS", "idCono = (select id from CONOCIMIENTOS where numero = 'YU300')"), 0);
    EXPECT_EQ(
        count(db, "CONOC_MERCADERIAS", "idCono = (select id from CONOCIMIENTOS where numero = 'YU300')"), 0);
}

// Each batch replaces the entries already in the collection, whether a JRX movement's or the other
// XML kind's, so only the last batch's guides are saved.
TEST_P(YumoLoteTest, LotesYumoYViajesNoCompartenEntradas) {
    // What a JRX batch leaves in the collection: a movement's manifest with one of its guides.
    ItemManif& jrx = obj.ManifImp->doy_item("JR1234", EncodeDate(2024, 3, 11), 0);
    jrx.conocs->add().conoc->numero = "H1";
    const std::string in_yumo = carpeta("solo_yumo");
    escribo(in_yumo, "y.xml", documento_xml(guia_xml({{"CONOCIMIENTO_MASTER", "Y1"}, {"BULTOS", "1"}})));
    const std::string in_viajes = carpeta("solo_viajes");
    escribo(in_viajes, "v.xml", documento_xml(guia_xml({{"CONOCIMIENTO_MASTER", "V1"}, {"BULTOS", "1"}})));
    configuro_lote(kFuenteYumo, in_yumo);
    configuro_lote(kFuenteViajes, in_viajes);
    Principal p(db, obj, pantalla,
                {{ClaseArchivo::YUMO, &proceso_xml_yumo}, {ClaseArchivo::VIAJES, &proceso_xml_viajes}});
    // Lists (manifest number, guide number) pairs over every entry, so a leftover entry of any
    // kind shows up.
    auto entradas = [&] {
        Filas r;
        for (int i = 0; i < obj.ManifImp->Count(); ++i) {
            ItemManif& m = *obj.ManifImp->getitem(i);
            for (int j = 0; j < m.conocs->Count(); ++j)
                r.push_back({m.manif->numero_manif, m.conocs->getitem(j)->conoc->numero});
        }
        return r;
    };

    ASSERT_TRUE(p.lote(ClaseArchivo::YUMO));
    // The JR1234/H1 entry left by the JRX batch is gone after the YUMO batch.
    EXPECT_EQ(entradas(), (Filas{{"Yumo", "Y1"}}));
    ASSERT_TRUE(p.lote(ClaseArchivo::VIAJES));
    // The VIAJES batch drops the YUMO guide in turn.
    EXPECT_EQ(entradas(), (Filas{{"Viajes", "V1"}}));
    ASSERT_TRUE(p.importar_guias());
    // Only V1 is written, on the VIAJES placeholder id.
    EXPECT_EQ(rows(db, "select numero, manifiesto from CONOCIMIENTOS"), (Filas{{"V1", "999998"}}));
    // No manifest row is written: the placeholder entry never becomes one, and the JR1234 entry
    // was dropped before the save.
    EXPECT_EQ(count(db, "MANIFIESTOS"), 0);
}

REZ_ON_BOTH_ENGINES(YumoLoteTest);
