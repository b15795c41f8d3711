// The daily run log never stops the work: a log folder the program may not write to is said
// once on standard error, and the batch and the save run do everything and exit as they would.
#include "app/core/registro_diario.h"
#include "proceso.h"

#include <filesystem>

namespace fs = std::filesystem;
using namespace rez;
using namespace rez::test;

class RegistroDiarioProcesoTest : public ProcesoTest {
protected:
    void TearDown() override {
        std::error_code ec;
        fs::permissions(carpeta_registro(), fs::perms::owner_all, fs::perm_options::add, ec);
        ProcesoTest::TearDown();
    }
};

TEST_P(RegistroDiarioProcesoTest, AReadOnlyLogFolderDoesNotStopTheBatch) {
    fs::remove_all(carpeta_registro());
    fs::create_directories(carpeta_registro());
    fs::permissions(carpeta_registro(), fs::perms::owner_read | fs::perms::owner_exec);
    fs::copy_file(source_path("samples/yumo/yumo_20240311.xml"), entrada + "/yumo.xml");

    Corrida r = corro_programa({alias(), "--lote=yumo", "--importar"}, 300, true);
    if (r.salida == kSinCapacidades) GTEST_SKIP() << "sin permiso para dejar las capacidades de root";
    ASSERT_TRUE(r.termino_bien()) << r.errores;
    EXPECT_EQ(r.salida, 0) << r.salida_std << r.errores;
    EXPECT_TRUE(contiene(r.salida_std, "ingresada correctamente")) << r.salida_std;
    EXPECT_TRUE(fs::exists(temporal + "/Procesados/yumo.xml.pro"));
    // Once, on standard error; the log on standard output stays the log.
    const std::string aviso = "No se pudo escribir el registro diario: " + carpeta_registro() + "/";
    std::size_t veces = 0;
    for (std::size_t p = r.errores.find(aviso); p != std::string::npos; p = r.errores.find(aviso, p + 1))
        ++veces;
    EXPECT_EQ(veces, 1u) << r.errores;
    EXPECT_FALSE(contiene(r.salida_std, "registro diario")) << r.salida_std;
    EXPECT_TRUE(fs::is_empty(carpeta_registro()));
}

REZ_ON_BOTH_ENGINES(RegistroDiarioProcesoTest);
