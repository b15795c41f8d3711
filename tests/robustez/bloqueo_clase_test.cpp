// Two runs of one kind never work at once: a run that finds its kind's lock held says so, exits
// as done and touches no file; runs of other kinds go on; two runs started together save each
// guide once.
#include "bloqueo_ajeno.h"
#include "fuentes_grandes.h"
#include "proceso.h"
#include "util/InifilesX.h"

#include <filesystem>

namespace fs = std::filesystem;
using namespace rez;
using namespace rez::test;

class BloqueoClaseTest : public ProcesoTest {};

TEST_P(BloqueoClaseTest, ARunWhoseKindIsHeldTouchesNothingAndExitsZero) {
    fs::copy_file(source_path("samples/yumo/yumo_20240311.xml"), entrada + "/yumo.xml");
    // A file the batch's cleaning of the temporary folder would remove.
    escribo_archivo(temporal + "/de_otra_corrida.tmp", "x");
    {
        BloqueoAjeno otra(ClaseArchivo::YUMO);
        Corrida r = corro_programa({alias(), "--lote=yumo", "--importar"}, 300);
        ASSERT_TRUE(r.termino_bien()) << r.errores;
        EXPECT_EQ(r.salida, 0) << r.salida_std << r.errores;
        EXPECT_TRUE(contiene(r.salida_std, "Otra ejecucion de yumo en curso\n")) << r.salida_std;
        EXPECT_FALSE(contiene(r.salida_std, "Buscando archivos")) << r.salida_std;
        EXPECT_FALSE(contiene(r.salida_std, "Proceso finalizado")) << r.salida_std;
        EXPECT_TRUE(fs::exists(entrada + "/yumo.xml"));
        EXPECT_TRUE(fs::exists(temporal + "/de_otra_corrida.tmp"));
        EXPECT_FALSE(fs::exists(temporal + "/Procesados"));

        // Only that kind is held (in folders of its own: every kind reads the same ones here).
        const std::string otra_entrada = entrada + "_viajes", otro_temporal = temporal + "_viajes";
        fs::create_directories(otra_entrada);
        fs::create_directories(otro_temporal);
        rez::set_ini("IMPORTACION.INI", "VIAJES", "IN", otra_entrada);
        rez::set_ini("IMPORTACION.INI", "VIAJES", "TEMP", otro_temporal);
        fs::copy_file(source_path("samples/viajes/viajes_20240311.xml"), otra_entrada + "/viajes.xml");
        Corrida viajes = corro_programa({alias(), "--lote=viajes", "--importar"}, 300);
        EXPECT_EQ(viajes.salida, 0) << viajes.salida_std << viajes.errores;
        EXPECT_TRUE(contiene(viajes.salida_std, "ingresada correctamente")) << viajes.salida_std;
        EXPECT_TRUE(fs::exists(otro_temporal + "/Procesados/viajes.xml.pro"));
        EXPECT_TRUE(fs::exists(entrada + "/yumo.xml"));
    }
    Corrida r = corro_programa({alias(), "--lote=yumo", "--importar"}, 300);
    EXPECT_EQ(r.salida, 0) << r.salida_std << r.errores;
    EXPECT_TRUE(contiene(r.salida_std, "ingresada correctamente")) << r.salida_std;
    EXPECT_TRUE(fs::exists(temporal + "/Procesados/yumo.xml.pro"));
}

// A held kind anywhere on the command line stops the run before its first step: the steps of
// the other kinds wait for the next run too, since their guides could need it.
TEST_P(BloqueoClaseTest, AHeldKindStopsTheWholeRunBeforeItsFirstStep) {
    BloqueoAjeno otra(ClaseArchivo::JRX);
    const std::string no_existe = temporal + "/no/existe";
    rez::set_ini("IMPORTACION.INI", "VIAJES", "TEMP", no_existe);
    escribo_archivo(entrada + "/viaje.xml", "<raiz/>");
    Corrida r = corro_programa(
        {alias(), "--lote=viajes", "--importar", "--lote=jrx", "--importar", "--lote=yumo"}, 300);
    ASSERT_TRUE(r.termino_bien()) << r.errores;
    EXPECT_EQ(r.salida, 0) << r.salida_std << r.errores;
    EXPECT_TRUE(contiene(r.salida_std, "Otra ejecucion de jrx en curso")) << r.salida_std;
    EXPECT_FALSE(contiene(r.salida_std, "Buscando archivos")) << r.salida_std;
    EXPECT_TRUE(fs::exists(entrada + "/viaje.xml"));
}

TEST_P(BloqueoClaseTest, TwoRunsStartedTogetherSaveEachGuideOnce) {
    const int guias = 300;
    // Two first starts on a fresh database race in its schema steps, which is not what this
    // shows: one start brings the schema up to date first.
    ASSERT_EQ(corro_programa({alias(), "--importar"}, 300).salida, 0);
    escribo_archivo(entrada + "/grande.xml", yumo_con_guias(guias));
    const int a = arranco_programa({alias(), "--lote=yumo", "--importar"});
    const int b = arranco_programa({alias(), "--lote=yumo", "--importar"});
    const Corrida ra = espero_programa(a, 600);
    const Corrida rb = espero_programa(b, 600);
    for (const Corrida* r : {&ra, &rb}) {
        ASSERT_TRUE(r->termino_bien()) << r->errores;
        EXPECT_EQ(r->salida, 0) << r->salida_std << r->errores;
    }
    DBConn base;
    ASSERT_TRUE(base.Connect(parameters_for(engine()), ""));
    EXPECT_EQ(count(base, "CONOCIMIENTOS", "numero like '%YG0%'"), guias);
    EXPECT_EQ(value(base, "select count(*) from (select numero from CONOCIMIENTOS group by numero "
                          "having count(*) > 1) repetidas"),
              "0");
    EXPECT_TRUE(fs::exists(temporal + "/Procesados/grande.xml.pro"));
    EXPECT_FALSE(fs::exists(entrada + "/grande.xml"));
    EXPECT_FALSE(fs::exists(temporal + "/Rechazados"));
}

REZ_ON_BOTH_ENGINES(BloqueoClaseTest);
