// `rezadavede --estado` as a monitoring check runs it every minute: a line per kind from the
// folders, the daily logs and the lock files; no window, no database, no start-up step, no
// lock, nothing changed; exit 4 when a kind needs someone.
#include "bloqueo_ajeno.h"
#include "proceso.h"
#include "util/InifilesX.h"
#include "util/carpetas.h"
#include "util/text.h"

#include <filesystem>
#include <map>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace rez;
using namespace rez::test;

namespace {

// Every file under `carpetas` with its size and modification time: what a run that changes
// nothing leaves as it was.
std::map<std::string, std::pair<std::uintmax_t, fs::file_time_type>>
foto(const std::vector<std::string>& carpetas) {
    std::map<std::string, std::pair<std::uintmax_t, fs::file_time_type>> out;
    for (const std::string& c : carpetas) {
        std::error_code ec;
        for (const auto& e : fs::recursive_directory_iterator(c, ec))
            out[e.path().string()] = {e.is_regular_file() ? e.file_size() : 0, e.last_write_time()};
    }
    return out;
}

// The fields of --estado's line of a kind, the time of the last run cut to its date.
std::vector<std::string> campos(const std::string& linea) {
    std::vector<std::string> out;
    std::size_t i = 0;
    for (std::size_t t = linea.find('\t');; t = linea.find('\t', i)) {
        out.push_back(linea.substr(i, t == std::string::npos ? std::string::npos : t - i));
        if (t == std::string::npos) break;
        i = t + 1;
    }
    if (out.size() > 3 && out[3].size() == 19) out[3] = out[3].substr(0, 10);
    return out;
}

std::string hoy() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char texto[16];
    std::strftime(texto, sizeof texto, "%Y-%m-%d", &tm);
    return texto;
}

} // namespace

class EstadoTest : public ProcesoTest {};

TEST_P(EstadoTest, ALinePerKindWithoutTheDatabaseAndNothingChanged) {
    fs::remove_all(state_folder() + "/registro");
    const std::string temporal_pa = temporal + "_pa";
    fs::remove_all(temporal_pa);
    fs::create_directories(temporal_pa);
    set_ini("IMPORTACION.INI", "PREALERTA", "TEMP", temporal_pa);
    set_ini("IMPORTACION.INI", "PREALERTA", "EXT", "xls");
    fs::copy_file(source_path("samples/yumo/yumo_20240311.xml"), entrada + "/yumo.xml");
    Corrida r = corro_programa({alias(), "--lote=yumo", "--importar"}, 300);
    ASSERT_EQ(r.salida, 0) << r.salida_std << r.errores;
    escribo_archivo(entrada + "/mala.xls", "no es una planilla");
    r = corro_programa({alias(), "--lote=preAlerta", "--importar"}, 300);
    ASSERT_EQ(r.salida, 3) << r.salida_std << r.errores;

    // No data source at all: a check that connected, or ran a start-up step, would fail or
    // write its lines; the kind held by another run is shown with that run's process.
    const std::string odbc = std::getenv("ODBCINI");
    escribo_archivo(scratch_folder() + "/odbc_vacio.ini", "");
    ::setenv("ODBCINI", (scratch_folder() + "/odbc_vacio.ini").c_str(), 1);
    BloqueoAjeno viajes(ClaseArchivo::VIAJES);
    const std::vector<std::string> vigiladas = {state_folder(), entrada, temporal, temporal_pa};
    const auto antes = foto(vigiladas);
    r = corro_programa({"--estado"}, 60);
    const auto despues = foto(vigiladas);
    ::setenv("ODBCINI", odbc.c_str(), 1);
    EXPECT_EQ(r.salida, 4) << r.salida_std << r.errores;
    EXPECT_EQ(r.errores, "");
    const std::string pid = std::to_string(::getpid());
    const std::vector<std::vector<std::string>> esperadas = {
        {"jrx", "0", "0", "-", "-", "-"},    {"yumo", "0", "0", hoy(), "0", "-"},
        {"viajes", "-", "0", "-", "-", pid}, {"preAlerta", "0", "1", hoy(), "3", "-"},
        {"eShop", "0", "0", "-", "-", "-"},
    };
    const std::vector<std::string> lineas = split_lines(r.salida_std);
    ASSERT_EQ(lineas.size(), 5u) << r.salida_std;
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(campos(lineas[i]), esperadas[i]) << lineas[i];
    EXPECT_TRUE(antes == despues) << "--estado changed a file or a folder";
    EXPECT_EQ(pid_en_curso(ruta_bloqueo(ClaseArchivo::VIAJES)), ::getpid()) << "the lock stays its holder's";

    // Once the rejected file is dealt with and the kind's next run ends well, all is clear.
    viajes.suelto();
    fs::remove_all(temporal_pa + "/Rechazados");
    r = corro_programa({alias(), "--lote=preAlerta", "--importar"}, 300);
    ASSERT_EQ(r.salida, 0) << r.salida_std << r.errores;
    r = corro_programa({"--estado"}, 60);
    EXPECT_EQ(r.salida, 0) << r.salida_std;
    EXPECT_EQ(campos(split_lines(r.salida_std).at(3)),
              (std::vector<std::string>{"preAlerta", "0", "0", hoy(), "0", "-"}));
}

TEST_P(EstadoTest, AStateFolderThatIsNotThereIsNotMade) {
    const std::string estado = std::getenv("XDG_STATE_HOME");
    const std::string nueva = scratch_folder() + "/estado_nuevo";
    fs::remove_all(nueva);
    ::setenv("XDG_STATE_HOME", nueva.c_str(), 1);
    Corrida r = corro_programa({"--estado"}, 60);
    ::setenv("XDG_STATE_HOME", estado.c_str(), 1);
    EXPECT_EQ(r.salida, 0) << r.salida_std << r.errores;
    EXPECT_EQ(split_lines(r.salida_std).size(), 5u) << r.salida_std;
    EXPECT_FALSE(fs::exists(nueva));
}

REZ_ON_BOTH_ENGINES(EstadoTest);
