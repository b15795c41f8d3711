// The command line through the real program: usage and version with no display and no
// database, and the lines refused with status 2 before anything is read or connected.
#include "proceso.h"
#include "util/InifilesX.h"
#include "util/carpetas.h"
#include "util/text.h"

#include <cstdlib>
#include <filesystem>
#include <map>

namespace fs = std::filesystem;
using namespace rez;
using namespace rez::test;

namespace {

// While it lives, the children see no display, no toolkit platform and no data source: a
// program that opened a window or connected would fail or hang instead.
class SinPantallaNiBase {
public:
    SinPantallaNiBase() {
        for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "ODBCINI"})
            if (const char* valor = std::getenv(v)) antes_[v] = valor;
        for (const auto& [v, valor] : antes_)
            ::unsetenv(v.c_str());
        ::setenv("ODBCINI", "/nonexistent/odbc.ini", 1);
    }
    ~SinPantallaNiBase() {
        ::unsetenv("ODBCINI");
        for (const auto& [v, valor] : antes_)
            ::setenv(v.c_str(), valor.c_str(), 1);
    }

private:
    std::map<std::string, std::string> antes_;
};

} // namespace

class OrdenesTest : public ProcesoTest {};

TEST_P(OrdenesTest, UsageAndVersionNeedNoDisplayNorDatabase) {
    SinPantallaNiBase sin;
    Corrida r = corro_programa({"--help"}, 60);
    EXPECT_EQ(r.salida, 0) << r.salida_std << r.errores;
    EXPECT_EQ(r.salida_std.rfind("Uso:\n", 0), 0u) << r.salida_std;
    for (const char* parte : {"--lote=CLASE", "--importar", "--reposo=SEGUNDOS", "--estado[=monitoreo|=prometheus]",
                              "--espera-minutos=N", "DESCONOCIDO"})
        EXPECT_TRUE(contiene(r.salida_std, parte)) << parte;
    EXPECT_EQ(r.errores, "");
    // Asked for beside a run, the usage is all that happens.
    escribo_archivo(entrada + "/a.xml", "<MANIFIESTO/>");
    r = corro_programa({alias(), "--lote=yumo", "--importar", "--help"}, 60);
    EXPECT_EQ(r.salida, 0);
    EXPECT_EQ(r.salida_std.rfind("Uso:\n", 0), 0u) << r.salida_std;
    EXPECT_TRUE(fs::exists(entrada + "/a.xml"));

    r = corro_programa({"--version"}, 60);
    EXPECT_EQ(r.salida, 0) << r.errores;
    EXPECT_EQ(r.salida_std, "rezadavede 1.0.0.1\n");
    EXPECT_EQ(r.errores, "");
}

TEST_P(OrdenesTest, AMistakenLineIsRefusedWithTheUsageBeforeAnythingRuns) {
    fs::remove_all(state_folder() + "/registro");
    escribo_archivo(entrada + "/a.xml", "<MANIFIESTO/>");
    const struct {
        std::vector<std::string> linea;
        const char* motivo;
    } casos[] = {
        {{alias(), "--lote=yumo", "--importar", "--bogus"}, "Opcion desconocida: '--bogus'"},
        {{alias(), "--lote", "--importar"}, "Falta la clase en '--lote' (use --lote=CLASE)"},
        {{alias(), "--lote=", "--importar"}, "Falta la clase en '--lote=' (use --lote=CLASE)"},
        {{alias(), "--lote=excel"}, "Clase de archivo desconocida: 'excel'"},
        {{"--estado=nagios"}, "Forma de --estado desconocida: 'nagios'"},
        {{"--estado", "--espera-minutos=5"}, "Los limites (--rechazos-horas, "},
        {{"--version", "--verbose"}, "Opcion desconocida: '--verbose'"},
    };
    int n = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.motivo);
        const Corrida r = corro_programa(c.linea, 60);
        EXPECT_EQ(r.salida, 2) << r.salida_std << r.errores;
        // Nothing ran: no log on standard output, no file touched.
        EXPECT_EQ(r.salida_std, "");
        const std::vector<std::string> errores = split_lines(r.errores);
        ASSERT_FALSE(errores.empty());
        EXPECT_EQ(errores[0].rfind(c.motivo, 0), 0u) << errores[0];
        EXPECT_TRUE(contiene(r.errores, "\nUso:\n")) << r.errores;
        EXPECT_TRUE(fs::exists(entrada + "/a.xml"));
        ++n;
    }
    // A scheduler's line that never ran is in the day's file too.
    std::string dia;
    for (const auto& e : fs::directory_iterator(state_folder() + "/registro"))
        dia += leo_archivo(e.path().string());
    EXPECT_TRUE(contiene(dia, "Opcion desconocida: '--bogus'")) << dia;
    EXPECT_EQ(static_cast<int>(split_lines(dia).size()), n) << dia;
}

REZ_ON_BOTH_ENGINES(OrdenesTest);
