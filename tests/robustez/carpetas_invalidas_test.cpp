// A kind whose input or temporary folder is empty, the root, the same folder twice, or another
// kind's input is refused before its batch does anything: nothing is read, moved or deleted, and
// the guides collected before it, or read by the other kinds, are still there to be saved.
#include "proceso.h"

#include "util/InifilesX.h"

#include <filesystem>

namespace fs = std::filesystem;
using namespace rez;
using namespace rez::test;

class CarpetasInvalidasTest : public ProcesoTest {};

TEST_P(CarpetasInvalidasTest, TheBatchIsRefusedAndNothingIsTouched) {
    configuro("YUMO", "xml");
    const std::string raiz = entrada + "/raiz";
    fs::create_directory_symlink("/", raiz);
    fs::copy_file(source_path("samples/yumo/yumo_20240311.xml"), entrada + "/a.xml");
    escribo_archivo(temporal + "/queda.tmp", "x");
    struct Caso {
        std::string in, temp;
        const char* clave;
    } casos[] = {
        {"", temporal, "IN"},
        {"/", temporal, "IN"},
        {raiz + "/.", temporal, "IN"},
        {entrada, "", "TEMP"},
        {entrada, "//", "TEMP"},
        {entrada, entrada + "/", "TEMP"},
        {entrada, temporal + "/../" + fs::path(entrada).filename().string(), "TEMP"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE("IN=" + c.in + " TEMP=" + c.temp);
        set_ini("IMPORTACION.INI", "YUMO", "IN", c.in);
        set_ini("IMPORTACION.INI", "YUMO", "TEMP", c.temp);
        const Corrida r = corro_programa({alias(), "--lote=yumo"}, 120);
        ASSERT_TRUE(r.termino_bien()) << r.errores;
        EXPECT_EQ(r.salida, 3) << r.salida_std << r.errores;
        EXPECT_TRUE(contiene(r.errores, "Configuracion incompleta: YUMO " + std::string(c.clave) +
                                            " no es una carpeta valida"))
            << r.errores;
        EXPECT_FALSE(contiene(r.salida_std, "Limpiando temporales")) << r.salida_std;
        EXPECT_TRUE(fs::exists(entrada + "/a.xml"));
        EXPECT_TRUE(fs::exists(temporal + "/queda.tmp"));
        EXPECT_FALSE(fs::exists(temporal + "/Procesados"));
    }
}

TEST_P(CarpetasInvalidasTest, GuidesCollectedBeforeARefusedBatchAreStillSaved) {
    fs::copy_file(source_path("samples/jrx/movimiento_entrada_miami.xml"), entrada + "/miami.xml");
    set_ini("", "CAMBIO", "URL", "http://127.0.0.1:9"); // no rate service: the download fails and says so
    set_ini("IMPORTACION.INI", "YUMO", "IN", "");
    // The refused batch changes nothing: the JRX batch after it and the save run work as if it
    // had not been there.
    const Corrida r = corro_programa({alias(), "--lote=yumo", "--lote=jrx", "--importar"}, 300);
    set_ini("", "CAMBIO", "URL", "");
    ASSERT_TRUE(r.termino_bien()) << r.errores;
    EXPECT_EQ(r.salida, 3) << r.salida_std << r.errores;
    EXPECT_TRUE(contiene(r.errores, "Configuracion incompleta: YUMO IN no es una carpeta valida"))
        << r.errores;
    EXPECT_TRUE(contiene(r.salida_std, "ingresada correctamente")) << r.salida_std;
    EXPECT_FALSE(contiene(r.errores, "Guías grabadas: 0 ")) << r.errores;
    EXPECT_TRUE(fs::exists(temporal + "/Procesados/miami.xml.pro"));
}

// One kind's TEMP set to another kind's IN: emptying it would delete the other kind's unread
// files. Only the kind that would empty it is refused; the other still reads and saves its files.
TEST_P(CarpetasInvalidasTest, ATemporaryFolderThatIsAnotherKindsInputRefusesOnlyThatKind) {
    const std::string madrid = leo_archivo(source_path("samples/jrx/movimiento_entrada_miami.xml"));
    escribo_archivo(entrada + "/miami.xml", madrid);
    const std::string entrada_yumo = scratch_folder() + "/r_entrada_yumo";
    fs::remove_all(entrada_yumo);
    fs::create_directories(entrada_yumo);
    fs::copy_file(source_path("samples/yumo/yumo_20240311.xml"), entrada_yumo + "/a.xml");
    set_ini("IMPORTACION.INI", "YUMO", "IN", entrada_yumo);
    set_ini("IMPORTACION.INI", "YUMO", "TEMP", entrada);
    set_ini("", "CAMBIO", "URL", "http://127.0.0.1:9"); // no rate service: the download fails and says so

    const Corrida yumo = corro_programa({alias(), "--lote=yumo", "--importar"}, 300);
    ASSERT_TRUE(yumo.termino_bien()) << yumo.errores;
    EXPECT_EQ(yumo.salida, 3) << yumo.salida_std << yumo.errores;
    EXPECT_TRUE(contiene(yumo.errores, "Configuracion incompatible: YUMO TEMP es la carpeta JRX IN"))
        << yumo.errores;
    EXPECT_FALSE(contiene(yumo.salida_std, "Limpiando temporales")) << yumo.salida_std;
    EXPECT_EQ(leo_archivo(entrada + "/miami.xml"), madrid);
    EXPECT_TRUE(fs::exists(entrada_yumo + "/a.xml"));
    EXPECT_FALSE(fs::exists(entrada + "/Procesados"));
    EXPECT_FALSE(fs::exists(entrada + "/Pendientes"));

    const Corrida jrx = corro_programa({alias(), "--lote=jrx", "--importar"}, 300);
    set_ini("", "CAMBIO", "URL", "");
    ASSERT_TRUE(jrx.termino_bien()) << jrx.errores;
    EXPECT_EQ(jrx.salida, 0) << jrx.salida_std << jrx.errores;
    EXPECT_FALSE(contiene(jrx.errores, "Configuracion")) << jrx.errores;
    EXPECT_TRUE(contiene(jrx.salida_std, "ingresada correctamente")) << jrx.salida_std;
    EXPECT_TRUE(fs::exists(temporal + "/Procesados/miami.xml.pro"));
    EXPECT_FALSE(fs::exists(entrada + "/miami.xml"));
    EXPECT_TRUE(fs::exists(entrada_yumo + "/a.xml"));
}

REZ_ON_BOTH_ENGINES(CarpetasInvalidasTest);
