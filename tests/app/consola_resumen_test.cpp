// The headless program's summary of each save run, on standard error.
#include "app/core/consola.h"
#include "courier_db.h"
#include "util/InifilesX.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

namespace fs = std::filesystem;
using namespace rez;
using namespace rez::test;

namespace {
struct Salidas {
    int estado = -1;
    std::vector<std::string> salida;
    std::vector<std::string> errores;
};

std::vector<std::string> lineas_de(std::istream& in) {
    std::vector<std::string> out;
    std::string l;
    while (std::getline(in, l))
        out.push_back(l);
    return out;
}

Salidas corro(const std::string& argumentos) {
    const std::string errores = scratch_folder() + "/resumen_stderr.txt";
    const std::string orden = std::string(REZ_BINARY_DIR) + "/rezadavede " + argumentos + " 2>" + errores;
    Salidas r;
    FILE* p = popen(orden.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    std::string todo;
    while (fgets(buf.data(), buf.size(), p))
        todo += buf.data();
    const int estado = pclose(p);
    r.estado = WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
    std::istringstream ss(todo);
    r.salida = lineas_de(ss);
    std::ifstream err(errores);
    r.errores = lineas_de(err);
    return r;
}

long cuantas(const std::vector<std::string>& lineas, const std::string& fin) {
    return std::count_if(lineas.begin(), lineas.end(), [&](const std::string& l) {
        return l.size() >= fin.size() && l.compare(l.size() - fin.size(), fin.size(), fin) == 0;
    });
}
} // namespace

TEST(TextoResumen, SavedAndNotSavedInTheOperatorsWords) {
    struct Caso {
        ResumenGrabacion r;
        const char* texto;
    } casos[] = {{{0, 0}, "Guías grabadas: 0 - no grabadas: 0"},
                 {{12, 1}, "Guías grabadas: 12 - no grabadas: 1"},
                 {{0, 3}, "Guías grabadas: 0 - no grabadas: 3"}};
    for (const Caso& c : casos)
        EXPECT_EQ(texto_resumen(c.r), c.texto);
}

class ConsolaResumenTest : public CourierDbTest {
protected:
    void SetUp() override {
        CourierDbTest::SetUp();
        if (IsSkipped()) return;
        escribo_login(engine());
        const CarpetasFuente c = preparo_carpetas("cr", {"YUMO"}, "xml");
        entrada = c.entrada;
        temporal = c.temporal;
        db.DeConnect();
    }
    std::string alias() { return "/ALIAS=" + alias_for(engine()); }
    std::string entrada, temporal;
};

TEST_P(ConsolaResumenTest, EachSaveRunPrintsItsSummaryOnStandardErrorOnly) {
    fs::copy_file(source_path("samples/yumo/yumo_20240311.xml"), entrada + "/yumo.xml");
    Salidas r = corro(alias() + " --lote=yumo --importar --importar");
    ASSERT_EQ(r.estado, 0);
    const long grabadas = cuantas(r.salida, " ingresada correctamente");
    EXPECT_GT(grabadas, 0);
    // The second run finds nothing left: saved guides leave the collection.
    EXPECT_EQ(r.errores,
              (std::vector<std::string>{"Guías grabadas: " + std::to_string(grabadas) + " - no grabadas: 0",
                                        "Guías grabadas: 0 - no grabadas: 0"}));
    EXPECT_EQ(cuantas(r.salida, " - no grabadas: 0"), 0);
    // A batch alone saves nothing and says nothing about saving.
    fs::copy_file(source_path("samples/yumo/yumo_20240311.xml"), entrada + "/otra.xml");
    r = corro(alias() + " --lote=yumo");
    EXPECT_EQ(r.estado, 0);
    EXPECT_TRUE(r.errores.empty());
}

REZ_ON_BOTH_ENGINES(ConsolaResumenTest);
