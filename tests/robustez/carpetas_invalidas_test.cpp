// A kind whose input or temporary folder is empty, the root, or the same folder twice is
// refused before its batch does anything: nothing is read, moved or deleted, and the guides
// collected before it are still there to be saved.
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
    fs::copy_file(source_path("samples/jrx/movimiento_entrada_madrid.xml"), entrada + "/madrid.xml");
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
    EXPECT_TRUE(fs::exists(temporal + "/Procesados/madrid.xml.pro"));
}

REZ_ON_BOTH_ENGINES(CarpetasInvalidasTest);
