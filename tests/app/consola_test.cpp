// The headless program as a process: exit statuses, log lines and processed files.
#include "app/core/consola.h"
#include "consola_fixture.h"
#include "util/InifilesX.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using namespace rez;
using namespace rez::test;

namespace {
// Reads the whole file into one string, so a test can compare a processed file's contents exactly,
// byte for byte.
std::string leo(const std::string& ruta) {
    std::ifstream in(ruta);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
} // namespace

// Five arguments give three steps. "/ALIAS=X" and "otro" make no step, "--lote=YUMO" is step 0
// without import, "--importar" is step 1, and "--lote=viajes" is step 2. Kinds match whether
// written in upper or lower case. "excel" names no kind, so the line is refused and the message
// names it.
TEST(PasosDeConsola, StepsInTheOrderGivenAndUnknownKindsRefused) {
    std::vector<PasoConsola> pasos;
    std::string mensaje;
    ASSERT_TRUE(
        pasos_de_linea({"/ALIAS=X", "--lote=YUMO", "--importar", "--lote=viajes", "otro"}, pasos, mensaje));
    ASSERT_EQ(pasos.size(), 3u);
    EXPECT_FALSE(pasos[0].importar);
    EXPECT_EQ(pasos[0].clase, ClaseArchivo::YUMO);
    EXPECT_TRUE(pasos[1].importar);
    EXPECT_EQ(pasos[2].clase, ClaseArchivo::VIAJES);
    EXPECT_FALSE(pasos_de_linea({"--lote=excel"}, pasos, mensaje));
    EXPECT_NE(mensaje.find("excel"), std::string::npos);
}

class ConsolaTest : public ConsolaFixture {
protected:
    void SetUp() override {
        ConsolaFixture::SetUp();
        if (IsSkipped()) return;
        // "c" keeps this suite's folders apart, and all five kinds get settings pointing at them.
        preparo("c", {"JRX", "YUMO", "VIAJES", "PREALERTA", "ESHOP"});
    }
};

TEST_P(ConsolaTest, ExitStatusesOfTheHeadlessRun) {
    // The same unknown alias is run twice: once for status 1, once to check that the log holds
    // nothing but the connection failure.
    EXPECT_EQ(corro("/ALIAS=NO_EXISTE --importar").estado, 1);
    Salidas sin_base = corro("/ALIAS=NO_EXISTE --importar");
    EXPECT_EQ(sin_base.salida,
              (std::vector<std::string>{"No se conecto a base de datos Courier, alias:NO_EXISTE"}));
    // An unknown kind is refused with status 2, apart from a failed connection.
    EXPECT_EQ(corro(alias() + " --lote=excel").estado, 2);
    Salidas bien = corro(alias() + " --importar");
    EXPECT_EQ(bien.estado, 0);
    // At least six lines must be present before index 4 and back() are read.
    ASSERT_GE(bien.salida.size(), 6u);
    EXPECT_EQ(bien.salida[0], "Conectado a la base de datos");
    EXPECT_EQ(bien.salida[4], "Prontos para procesar e importar Guías!");
    EXPECT_EQ(bien.salida.back(), "Proceso finalizado");
    // A temporary folder that cannot hold "Procesados" ends the batch: status 3.
    set_ini("IMPORTACION.INI", "YUMO", "TEMP", temporal + "/no/existe");
    std::ofstream(entrada + "/a.xml") << "<raiz/>";
    Salidas mal = corro(alias() + " --lote=yumo");
    EXPECT_EQ(mal.estado, 3);
    EXPECT_TRUE(std::any_of(mal.errores.begin(), mal.errores.end(),
                            [](const std::string& l) { return l.find("Procesados") != std::string::npos; }));
    // A failed batch leaves its input file where it was.
    EXPECT_TRUE(fs::exists(entrada + "/a.xml"));
}

// A file that yields nothing is processed at once; a name already processed gets a number.
TEST_P(ConsolaTest, BatchMovesFilesThatYieldNothingWithoutReplacingAny) {
    // "<raiz/>" yields no guides, so both files go straight to Procesados.
    std::ofstream(entrada + "/uno.xml") << "<raiz/>";
    std::ofstream(entrada + "/dos.xml") << "<raiz/>";
    fs::create_directories(temporal + "/Procesados");
    // A processed "dos.xml" already exists, which forces the numbered name below.
    std::ofstream(temporal + "/Procesados/dos.xml.pro") << "anterior";
    Salidas r = corro(alias() + " --lote=viajes");
    EXPECT_EQ(r.estado, 0);
    EXPECT_NE(std::find(r.salida.begin(), r.salida.end(), "Se encontraron 2 de archivos"), r.salida.end());
    EXPECT_TRUE(fs::exists(temporal + "/Procesados/uno.xml.pro"));
    EXPECT_FALSE(fs::exists(entrada + "/dos.xml"));
    // The earlier file keeps its contents, and the new one gets "-1" before ".xml.pro".
    EXPECT_EQ(leo(temporal + "/Procesados/dos.xml.pro"), "anterior");
    EXPECT_EQ(leo(temporal + "/Procesados/dos-1.xml.pro"), "<raiz/>");
}

REZ_ON_BOTH_ENGINES(ConsolaTest);
