// The headless program as a process: exit statuses, log lines and processed files.
#include "app/core/consola.h"
#include "courier_db.h"
#include "util/InifilesX.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>

namespace fs = std::filesystem;
using namespace rez;
using namespace rez::test;

namespace {
struct Resultado {
    int salida = -1;
    std::vector<std::string> lineas;
};

// Runs the built program with `argumentos`; standard output is kept line by line.
Resultado corro(const std::string& argumentos) {
    const std::string orden =
        std::string(REZ_BINARY_DIR) + "/rezadavede " + argumentos + " 2>" + scratch_folder() + "/stderr.txt";
    Resultado r;
    FILE* p = popen(orden.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    std::string todo;
    while (fgets(buf.data(), buf.size(), p))
        todo += buf.data();
    int estado = pclose(p);
    r.salida = WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
    std::stringstream ss(todo);
    std::string linea;
    while (std::getline(ss, linea))
        r.lineas.push_back(linea);
    return r;
}

std::string leo(const std::string& ruta) {
    std::ifstream in(ruta);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
} // namespace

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

class ConsolaTest : public CourierDbTest {
protected:
    void SetUp() override {
        CourierDbTest::SetUp();
        if (IsSkipped()) return;
        escribo_login(engine());
        const CarpetasFuente c =
            preparo_carpetas("c", {"JRX", "YUMO", "VIAJES", "PREALERTA", "ESHOP"}, "xml");
        entrada = c.entrada;
        temporal = c.temporal;
        db.DeConnect();
    }
    std::string alias() { return "/ALIAS=" + alias_for(engine()); }
    std::string entrada, temporal;
};

TEST_P(ConsolaTest, ExitStatusesOfTheHeadlessRun) {
    EXPECT_EQ(corro("/ALIAS=NO_EXISTE --importar").salida, 1);
    Resultado sin_base = corro("/ALIAS=NO_EXISTE --importar");
    EXPECT_EQ(sin_base.lineas,
              (std::vector<std::string>{"No se conecto a base de datos Courier, alias:NO_EXISTE"}));
    EXPECT_EQ(corro(alias() + " --lote=excel").salida, 2);
    Resultado bien = corro(alias() + " --importar");
    EXPECT_EQ(bien.salida, 0);
    ASSERT_GE(bien.lineas.size(), 6u);
    EXPECT_EQ(bien.lineas[0], "Conectado a la base de datos");
    EXPECT_EQ(bien.lineas[4], "Prontos para procesar e importar Guías!");
    EXPECT_EQ(bien.lineas.back(), "Proceso finalizado");
    // A temporary folder that cannot hold "Procesados" ends the batch: status 3.
    set_ini("IMPORTACION.INI", "YUMO", "TEMP", temporal + "/no/existe");
    std::ofstream(entrada + "/a.xml") << "<raiz/>";
    Resultado mal = corro(alias() + " --lote=yumo");
    EXPECT_EQ(mal.salida, 3);
    EXPECT_NE(leo(scratch_folder() + "/stderr.txt").find("Procesados"), std::string::npos);
    EXPECT_TRUE(fs::exists(entrada + "/a.xml"));
}

TEST_P(ConsolaTest, BatchMovesFilesAndTheSaveRunDeletesOnesThatCouldNotMove) {
    std::ofstream(entrada + "/uno.xml") << "<raiz/>";
    std::ofstream(entrada + "/dos.xml") << "<raiz/>";
    fs::create_directories(temporal + "/Procesados");
    std::ofstream(temporal + "/Procesados/dos.xml.pro") << "anterior";
    Resultado r = corro(alias() + " --lote=viajes");
    EXPECT_EQ(r.salida, 0);
    EXPECT_NE(std::find(r.lineas.begin(), r.lineas.end(), "Se encontraron 2 de archivos"), r.lineas.end());
    EXPECT_TRUE(fs::exists(temporal + "/Procesados/uno.xml.pro"));
    EXPECT_TRUE(fs::exists(entrada + "/dos.xml"));
    EXPECT_EQ(leo(temporal + "/Procesados/dos.xml.pro"), "anterior");
    // The next run's save deletes the file left behind by the batch of the same run.
    r = corro(alias() + " --lote=viajes --importar");
    EXPECT_EQ(r.salida, 0);
    EXPECT_FALSE(fs::exists(entrada + "/dos.xml"));
    EXPECT_EQ(leo(temporal + "/Procesados/dos.xml.pro"), "anterior");
}

REZ_ON_BOTH_ENGINES(ConsolaTest);
