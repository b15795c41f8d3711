// Folders and files the program cannot use as it expects: a missing input folder, an unreadable
// source file, a temporary folder where "Procesados" cannot be created and a "Procesados" that
// refuses the move. Each gets a message that says what and where, and no source file is lost.
#include "proceso.h"
#include "util/InifilesX.h"

#include <filesystem>

namespace fs = std::filesystem;
using namespace rez::test;

namespace {

const char kYumo[] = "samples/yumo/yumo_20240311.xml";

bool contiene(const std::string& texto, const std::string& parte) {
    return texto.find(parte) != std::string::npos;
}

} // namespace

class CarpetasTest : public ProcesoTest {
protected:
    // Runs the program obeying file permissions even as root; false (and the test skipped)
    // when the machine does not let the child drop the capabilities that override them.
    bool corro(const std::vector<std::string>& args, Corrida& r) {
        r = corro_programa(args, 300, true);
        if (r.salida == kSinCapacidades) return false;
        EXPECT_TRUE(r.termino_bien()) << r.errores;
        EXPECT_FALSE(contiene(r.errores, "Sanitizer")) << r.errores;
        return true;
    }
    void TearDown() override {
        std::error_code ec;
        for (const std::string& d : {entrada, temporal, temporal + "/Procesados"})
            fs::permissions(d, fs::perms::owner_all, fs::perm_options::add, ec);
        ProcesoTest::TearDown();
    }
};

TEST_P(CarpetasTest, MissingInputFolderIsNamedAndTheBatchFindsNothing) {
    const std::string falta = entrada + "/no_existe";
    rez::set_ini("IMPORTACION.INI", "YUMO", "IN", falta);
    Corrida r;
    if (!corro({alias(), "--lote=yumo"}, r)) GTEST_SKIP() << "sin permiso para dejar las capacidades de root";
    EXPECT_EQ(r.salida, 0) << r.errores;
    EXPECT_TRUE(contiene(r.salida_std, "Se encontraron 0 de archivos")) << r.salida_std;
    EXPECT_TRUE(contiene(r.salida_std, "No se pudo leer la carpeta de entrada '" + falta + "': "))
        << r.salida_std;
}

TEST_P(CarpetasTest, UnreadableSourceFilesAreReportedAndKept) {
    struct Caso {
        const char* clase;
        const char* seccion;
        const char* nombre;
        const char* fuente;
        int salida;
        const char* mensaje; // standard output with status 0, standard error with status 3
        bool procesado;      // moved to Procesados (the batch goes on past an XML file it cannot read)
    };
    const Caso casos[] = {
        {"yumo", "YUMO", "ilegible.xml", kYumo, 0, "Error al leer el XML", true},
        {"preAlerta", "PREALERTA", "ilegible.xls", "tests/importers/fixtures/planillas/prealerta_lote.xls", 3,
         "no se pudo abrir el archivo", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        fs::remove_all(temporal);
        fs::create_directories(temporal);
        configuro(c.seccion, fs::path(c.nombre).extension().string().substr(1));
        const std::string archivo = entrada + "/" + c.nombre;
        fs::copy_file(source_path(c.fuente), archivo);
        const auto tamano = fs::file_size(archivo);
        fs::permissions(archivo, fs::perms::none);

        Corrida r;
        if (!corro({alias(), std::string("--lote=") + c.clase}, r))
            GTEST_SKIP() << "sin permiso para dejar las capacidades de root";
        EXPECT_EQ(r.salida, c.salida) << r.salida_std << r.errores;
        EXPECT_TRUE(contiene(c.salida == 3 ? r.errores : r.salida_std, c.mensaje))
            << r.salida_std << r.errores;
        const std::string procesado = temporal + "/Procesados/" + c.nombre + ".pro";
        const std::string queda = c.procesado ? procesado : archivo;
        EXPECT_EQ(fs::exists(procesado), c.procesado);
        ASSERT_TRUE(fs::exists(queda));
        EXPECT_EQ(fs::file_size(queda), tamano);
        fs::remove(queda);
    }
}

TEST_P(CarpetasTest, ReadOnlyTemporaryFolderEndsTheBatchWithTheFilesInPlace) {
    fs::copy_file(source_path(kYumo), entrada + "/a.xml");
    fs::copy_file(source_path(kYumo), entrada + "/b.xml");
    fs::permissions(temporal, fs::perms::owner_read | fs::perms::owner_exec);

    Corrida r;
    if (!corro({alias(), "--lote=yumo"}, r)) GTEST_SKIP() << "sin permiso para dejar las capacidades de root";
    EXPECT_EQ(r.salida, 3);
    EXPECT_TRUE(contiene(r.errores, "No se pudo crear la carpeta '" + temporal + "/Procesados/'"))
        << r.errores;
    EXPECT_TRUE(fs::exists(entrada + "/a.xml"));
    EXPECT_TRUE(fs::exists(entrada + "/b.xml"));
}

// The save run deletes from the input folder a file whose move failed because "Procesados"
// already held one of its name; a move refused for any other reason must not cost the file.
TEST_P(CarpetasTest, ProcessedFolderThatRefusesTheMoveKeepsTheFileThroughTheSaveRun) {
    fs::copy_file(source_path(kYumo), entrada + "/a.xml");
    fs::create_directories(temporal + "/Procesados");
    fs::permissions(temporal + "/Procesados", fs::perms::owner_read | fs::perms::owner_exec);
    Corrida r;
    if (!corro({alias(), "--lote=yumo", "--importar"}, r))
        GTEST_SKIP() << "sin permiso para dejar las capacidades de root";
    EXPECT_EQ(r.salida, 0) << r.errores;
    EXPECT_TRUE(contiene(r.salida_std, "No se pudo mover el archivo '" + entrada + "/a.xml' a '" + temporal +
                                           "/Procesados/': "))
        << r.salida_std;
    EXPECT_TRUE(contiene(r.salida_std, "Proceso finalizado")) << r.salida_std;
    EXPECT_TRUE(contiene(r.salida_std, " ingresada correctamente")) << r.salida_std;
    EXPECT_TRUE(fs::exists(entrada + "/a.xml"));
    EXPECT_FALSE(fs::exists(temporal + "/Procesados/a.xml.pro"));
}

// File permissions do not depend on the engine: one leg is enough.
INSTANTIATE_TEST_SUITE_P(Engines, CarpetasTest, ::testing::Values(Engine::SQLite), EngineName());
