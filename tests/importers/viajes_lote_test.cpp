// The trips batch end to end: the committed fixture files read by the batch, then saved by
// "Importar Guias" into the courier database.
#include "yumo_fixture.h"

using namespace rez;
using namespace rez::test;
namespace fs = std::filesystem;

class ViajesLoteTest : public GuiasXmlTest {};

TEST_P(ViajesLoteTest, LoteSumaSoloPaquetesDeRepetidasYParteLaGuiaRegistrada) {
    // Records guide VJ30 with id 700; the batch below finds it and keeps it as a separate item.
    registro_guia(700, "VJ30", 1);
    const std::string in = copio_fixtures("viajes");
    const std::string temp = configuro_lote(kFuenteViajes, in);
    // Only VIAJES is mapped, so lote reads the trips files alone.
    Principal p(db, obj, pantalla, {{ClaseArchivo::VIAJES, &proceso_xml_viajes}});

    ASSERT_TRUE(p.lote(ClaseArchivo::VIAJES));
    // The log shows the files taken in name order, viajes_a before viajes_b.
    EXPECT_EQ(pantalla.log, (std::vector<std::string>{
                                "Buscando archivos en " + in, "Se encontraron 2 de archivos",
                                "Procesando archivo: viajes_a.xml", "Procesando archivo: viajes_b.xml"}));
    // VJ30 is listed twice: once for the fixed entry "Viajes" and once for the recorded guide
    // under JR0001.
    EXPECT_EQ(pantalla.lista, (Lista{{"VJ10", "Viajes"},
                                     {"VJ20", "Viajes"},
                                     {"VJ30", "Viajes"},
                                     {"VJ30", "JR0001"},
                                     {"VJ40", "Viajes"}}));
    ASSERT_EQ(obj.ManifImp->Count(), 1);
    EXPECT_EQ(entrada()->manif->numero_manif, "Viajes");
    // The trips entry is a fixed one with id 999998, as the pre-alert entry is 999997.
    EXPECT_EQ(entrada()->manif->id, 999998);
    Filas coleccion;
    for (int i = 0; i < entrada()->conocs->Count(); ++i) {
        const ItemConoc& e = *entrada()->conocs->getitem(i);
        coleccion.push_back({e.conoc->numero, std::to_string(e.conoc->id),
                             std::to_string(e.conoc->manifiesto), FloatToStr(e.conoc->Bultos),
                             FloatToStr(e.conoc->PesoBruto), e.conoc->embarque, e.archivo});
    }
    // EMBARQUE is a city name looked up exactly: "Buenos Aires" is not the catalog's "BUENOS AIRES".
    EXPECT_EQ(coleccion, (Filas{{"VJ10", "0", "999998", "4", "4", "US MIA", "viajes_a.xml"},
                                {"VJ20", "0", "999998", "1", "3", "", "viajes_a.xml"},
                                {"VJ30", "700", "50", "1", "6", "CL SCL", "viajes_b.xml"},
                                {"VJ30", "0", "999998", "2", "6", "CL SCL", "viajes_b.xml"},
                                {"VJ40", "0", "999998", "1", "1.25", "AR BUE", "viajes_b.xml"}}));
    // The repeats' own payments and goods lines are left out.
    EXPECT_EQ(pagos_de(guia("VJ10")), (Filas{{"C", "VISA", "1111", "A", "9"}}));
    // Only the first row's goods line is kept for VJ10; its repeats add only packages.
    EXPECT_EQ(mercaderias_de(guia("VJ10")), (Filas{{"0005", "LIBROS USADOS", "A", "9"}}));
    for (const char* f : {"viajes_a.xml", "viajes_b.xml"})
        EXPECT_TRUE(fs::exists(temp + "/Pendientes/viajes/" + f)) << f;

    // Clearing the log makes back() below refer to the save run's last line.
    pantalla.log.clear();
    ASSERT_TRUE(p.importar_guias());
    // All five collected items count as saved, the update of guide 700 included.
    EXPECT_EQ(p.ultimo_resumen().grabadas, 5);
    EXPECT_EQ(pantalla.log.back(), "Proceso finalizado");
    // Only the fixed entry is written as a manifest; manifest 50 of the recorded guide is not
    // added.
    EXPECT_EQ(count(db, "MANIFIESTOS"), 1);
    // New guides get ids 701 to 704 in collection order; the recorded VJ30 keeps id 700 and
    // manifest 50.
    EXPECT_EQ(rows(db,
                   "select numero, id, manifiesto, Bultos, PesoBruto, embarque, descarga, Pais, TipoEnvio, "
                   "nombrecons, NumeroCons, fechaNacimientoCons, obsequio, estado, CodDocCons, ValorFOB, "
                   "MonedaFlete from CONOCIMIENTOS order by numero, id"),
              (Filas{{"VJ10", "701", "999998", "4", "4", "US MIA", "UY MVD", "840", "2", "SOFIA BENITEZ",
                      "22222222", "19920615", "1", "9", "2", "0", "0"},
                     {"VJ20", "702", "999998", "1", "3", "", "UY MVD", "32", "3", "JUAN ACOSTA", "",
                      "18991230", "0", "9", "2", "0", "0"},
                     {"VJ30", "700", "50", "1", "6", "CL SCL", "UY MVD", "152", "3", "ROSA DIAZ", "",
                      "18991230", "0", "9", "2", "80", "840"},
                     {"VJ30", "703", "999998", "2", "6", "CL SCL", "UY MVD", "152", "3", "ROSA DIAZ", "",
                      "18991230", "0", "9", "2", "80", "840"},
                     {"VJ40", "704", "999998", "1", "1.25", "AR BUE", "UY MVD", "32", "2", "CARLOS PAZ", "",
                      "18991230", "0", "9", "2", "0", "0"}}));
    // Both VJ30 rows, 700 and 703, get the same MAST 4444 card; VJ20 and VJ40 carry no payment.
    EXPECT_EQ(
        rows(db, "select idCono, orden, formaPago, emisor, tarjeta from CONOC_PAGOS order by idCono, orden"),
        (Filas{{"700", "1", "C", "MAST", "4444"},
               {"701", "1", "C", "VISA", "1111"},
               {"703", "1", "C", "MAST", "4444"}}));
    // Only VJ10 (id 701) writes a goods line.
    EXPECT_EQ(rows(db, "select idCono, IdMercaderia, descripcion from CONOC_MERCADERIAS order by idCono"),
              (Filas{{"701", "0005", "LIBROS USADOS"}}));
}

REZ_ON_BOTH_ENGINES(ViajesLoteTest);
