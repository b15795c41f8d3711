// The reference-document list: how its bytes become lines, and which list a start in any
// working folder loads (the desktop menu starts the program in the home folder).
#include "app/core/ref_documentos.h"
#include "consola_fixture.h"
#include "util/InifilesX.h"
#include "util/text.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace rez;
using namespace rez::test;

TEST(LineasRefDoc, BytesBecomeUpperCaseLines) {
    struct Caso {
        const char* caso;
        std::string bytes;
        std::vector<std::string> lineas;
    } casos[] = {
        {"LF", "wpx=1\nDOX=\n", {"WPX=1", "DOX="}},
        {"sin fin de linea al final", "wpx=1\ndox=x", {"WPX=1", "DOX=X"}},
        {"marca de orden y CRLF", "\xEF\xBB\xBFwpx=1\r\ndox=x\r\n", {"WPX=1", "DOX=X"}},
        {"CR solo, CRLF y LF mezclados", "a=1\rb=2\r\nc=3\n", {"A=1", "B=2", "C=3"}},
        {"linea vacia en medio", "a=1\n\nb=2", {"A=1", "", "B=2"}},
        {"CR al final", "a=1\r", {"A=1"}},
        {"UTF-8", "cami\xC3\xB3n=s\xC3\xAD\n", {"CAMI\xC3\x93N=S\xC3\x8D"}},
        {"Windows-1252", "cami\xF3n=s\xED\n\x80=x", {"CAMI\xC3\x93N=S\xC3\x8D", "\xE2\x82\xAC=X"}},
        {"vacio", "", {}},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(lineas_ref_doc(c.bytes), c.lineas) << c.caso;
}

// The program started headless in a working folder of the test's choosing; the list it
// loaded shows in how a JRX file's two DOX shipments are read: one document guide for both
// with the list, two guides of their own (and logged by number) without it.
class RefDocTest : public ConsolaFixture {
protected:
    void SetUp() override {
        ConsolaFixture::SetUp();
        if (IsSkipped()) return;
        set_ini("", "CAMBIO", "URL", "http://127.0.0.1:9");
        trabajo = scratch_folder() + "/rd_trabajo";
        lista = scratch_folder() + "/rd_lista";
        for (const std::string& d : {trabajo, lista}) {
            fs::remove_all(d);
            fs::create_directories(d);
        }
        fs::remove(std::string(std::getenv("WINDIR")) + "/IMPORTACION.INI");
        preparo("rd", {"JRX"});
    }
    void TearDown() override {
        set_ini("", "CAMBIO", "URL", "");
        set_ini("IMPORTACION.INI", "GENERAL", "REF_DOC", "");
        ConsolaFixture::TearDown();
    }
    // Runs the JRX batch from `carpeta`; the standard output.
    std::vector<std::string> corro_desde(const std::string& carpeta) {
        fs::copy_file(source_path("samples/jrx/movimiento_entrada_miami.xml"), entrada + "/miami.xml",
                      fs::copy_options::overwrite_existing);
        const fs::path antes = fs::current_path();
        fs::current_path(carpeta);
        Salidas r = corro(alias() + " --lote=jrx");
        fs::current_path(antes);
        EXPECT_EQ(r.estado, 0);
        return r.salida;
    }
    static void escribo_archivo(const std::string& ruta, const std::string& bytes) {
        std::ofstream(ruta, std::ios::binary) << bytes;
    }
    static bool tiene(const std::vector<std::string>& lineas, const std::string& linea) {
        return std::find(lineas.begin(), lineas.end(), linea) != lineas.end();
    }
    std::string trabajo, lista;
};

TEST_P(RefDocTest, AWorkingFolderWithoutTheSettingUsesTheOneOfTheWindowsFolder) {
    // BOM, CRLF and Windows-1252 as an editor on the other system leaves it.
    escribo_archivo(lista + "/ref_documentos.txt", "\xEF\xBB\xBF"
                                                   "dox=DOCUMENTOS\r\nDOC=documentos\r\n");
    set_ini("IMPORTACION.INI", "GENERAL", "REF_DOC", lista);
    struct Caso {
        const char* caso;
        const char* ini_de_trabajo; // IMPORTACION.INI of the working folder; nullptr: none
    } casos[] = {{"sin IMPORTACION.INI", nullptr}, {"sin la clave", "[JRX]\nIN=/otra\n"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caso);
        fs::remove(trabajo + "/IMPORTACION.INI");
        if (c.ini_de_trabajo) escribo_archivo(trabajo + "/IMPORTACION.INI", c.ini_de_trabajo);
        const std::vector<std::string> log = corro_desde(trabajo);
        EXPECT_TRUE(tiene(log, "Archivo cargado!"));
        EXPECT_TRUE(tiene(log, "Se procesaron 3")) << "two parcels and one document guide\n"
                                                   << join_lines(log);
        EXPECT_FALSE(tiene(log, "7700000101"));
    }
    // The working folder's own setting still comes first.
    const std::string vacia = scratch_folder() + "/rd_vacia";
    fs::create_directories(vacia);
    escribo_archivo(trabajo + "/IMPORTACION.INI", "[GENERAL]\nREF_DOC=" + vacia + "\n");
    const std::vector<std::string> log = corro_desde(trabajo);
    EXPECT_TRUE(tiene(log, "No se encontro el archivo de referencia de documentos: " + vacia +
                               "/ref_documentos.txt"));
    EXPECT_FALSE(tiene(log, "Archivo cargado!"));
    EXPECT_TRUE(tiene(log, "Se procesaron 4")) << "each document a guide of its own\n" << join_lines(log);
    EXPECT_TRUE(tiene(log, "7700000101"));
}

// The list is a few lines of codes: a pipe, a link or a file of megabytes in its place is told at
// start (status 3) instead of hanging the start, reading what the link names, or filling memory;
// nor is it taken for a missing list, which would quietly turn documents into parcels.
TEST_P(RefDocTest, AListThatIsNotASmallPlainFileIsAStartError) {
    set_ini("IMPORTACION.INI", "GENERAL", "REF_DOC", lista);
    const std::string ruta = lista + "/ref_documentos.txt";
    const std::string afuera = scratch_folder() + "/rd_afuera.txt";
    escribo_archivo(afuera, "DOX=DOCUMENTOS\n");
    const struct {
        const char* caso;
        std::function<void()> pongo;
        const char* motivo;
    } casos[] = {
        {"una tuberia", [&] { ASSERT_EQ(::mkfifo(ruta.c_str(), 0600), 0); },
         "no es un archivo (es una tubería)"},
        {"un enlace", [&] { fs::create_symlink(afuera, ruta); }, "es un enlace simbólico, que no se sigue"},
        {"mas de un mega", [&] { escribo_archivo(ruta, std::string(1024 * 1024 + 1, 'x')); },
         "es demasiado grande"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        fs::remove(ruta);
        c.pongo();
        fs::copy_file(source_path("samples/jrx/movimiento_entrada_miami.xml"), entrada + "/miami.xml",
                      fs::copy_options::overwrite_existing);
        const Salidas r = corro(alias() + " --lote=jrx");
        EXPECT_EQ(r.estado, 3);
        const std::string errores = join_lines(r.errores);
        EXPECT_NE(errores.find("'" + ruta + "': " + c.motivo), std::string::npos) << errores;
        EXPECT_FALSE(tiene(r.salida, "No se encontro el archivo de referencia de documentos: " + ruta));
        EXPECT_FALSE(tiene(r.salida, "Archivo cargado!"));
    }
    fs::remove(ruta);
}

// Reading the list does not depend on the engine: one leg is enough.
INSTANTIATE_TEST_SUITE_P(Engines, RefDocTest, ::testing::Values(Engine::SQLite), EngineName());
