// `rezadavede --estado` as a monitoring check runs it every minute: a line per kind from the
// folders, the daily logs and the lock files; no window, no database, no start-up step, no
// lock, nothing changed; exit 4 when a kind needs someone. Its monitoring-plugin and exposition
// forms, and the runs with nothing to do that leave the last real result in place.
#include "bloqueo_ajeno.h"
#include "proceso.h"
#include "unidades_usuario.h"
#include "util/InifilesX.h"
#include "util/carpetas.h"
#include "util/text.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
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

class EstadoTest : public ProcesoTest {
protected:
    // Each kind its own folders, so that a kind's files are its own.
    void separo_clases() {
        for (const char* s : {"JRX", "YUMO", "VIAJES", "PREALERTA", "ESHOP"}) {
            const std::string in = entrada + "_" + s, temp = temporal + "_" + s;
            for (const std::string& d : {in, temp}) {
                fs::remove_all(d);
                fs::create_directories(d);
            }
            set_ini("IMPORTACION.INI", s, "IN", in);
            set_ini("IMPORTACION.INI", s, "TEMP", temp);
            const bool planilla = std::string(s) == "PREALERTA" || std::string(s) == "ESHOP";
            set_ini("IMPORTACION.INI", s, "EXT", planilla ? "xls" : "xml");
        }
    }
    static std::string in(const char* seccion) { return get_ini("IMPORTACION.INI", seccion, "IN"); }
    static std::string temp(const char* seccion) { return get_ini("IMPORTACION.INI", seccion, "TEMP"); }
};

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

    // Once the rejected file is dealt with and the kind's next run with work ends well, all is
    // clear.
    viajes.suelto();
    fs::remove_all(temporal_pa + "/Rechazados");
    fs::copy_file(source_path("samples/prealerta/prealerta_20240311.xls"), entrada + "/buena.xls");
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

namespace {

// The daily logs' summary lines of a kind, in the order written.
std::vector<std::string> resumenes_de(const std::string& clase) {
    std::vector<std::string> out;
    std::vector<std::string> archivos;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(state_folder() + "/registro", ec))
        archivos.push_back(e.path().string());
    std::sort(archivos.begin(), archivos.end());
    for (const std::string& a : archivos)
        for (const std::string& l : split_lines(leo_archivo(a)))
            if (contiene(l, "[" + clase + "] Resumen ")) out.push_back(l.substr(9));
    return out;
}

} // namespace

// The check a monitoring system runs: a verdict line, a header and a line per kind, with the
// plugin statuses; each situation that needs someone is named with its kind.
TEST_P(EstadoTest, MonitoringNamesWhatNeedsSomeoneWithThePluginStatuses) {
    fs::remove_all(state_folder() + "/registro");
    separo_clases();
    Corrida r = corro_programa({"--estado=monitoreo"}, 60);
    EXPECT_EQ(r.salida, 0) << r.salida_std << r.errores;
    std::vector<std::string> lineas = split_lines(r.salida_std);
    ASSERT_EQ(lineas.size(), 7u) << r.salida_std;
    EXPECT_EQ(lineas[0], "OK: 5 clases en orden");
    EXPECT_EQ(lineas[1].rfind("clase\tveredicto\t", 0), 0u) << lineas[1];

    // yumo works; a pre-alert that cannot be read is refused; viajes has work and no database;
    // a window has held jrx with 7 guides for two hours.
    fs::copy_file(source_path("samples/yumo/yumo_20240311.xml"), in("YUMO") + "/yumo.xml");
    r = corro_programa({alias(), "--lote=yumo", "--importar"}, 300);
    ASSERT_EQ(r.salida, 0) << r.salida_std << r.errores;
    escribo_archivo(in("PREALERTA") + "/mala.xls", "no es una planilla");
    r = corro_programa({alias(), "--lote=preAlerta", "--importar"}, 300);
    ASSERT_EQ(r.salida, 3) << r.salida_std << r.errores;
    // The log's failure is on standard error too, for whoever reads only that.
    EXPECT_TRUE(contiene(r.errores, "Archivo rechazado: mala.xls: ")) << r.errores;
    fs::copy_file(source_path("samples/viajes/viajes_20240311.xml"), in("VIAJES") + "/viajes.xml");
    r = corro_programa({"/ALIAS=NO_EXISTE", "--lote=viajes", "--importar"}, 300);
    ASSERT_EQ(r.salida, 1) << r.salida_std << r.errores;
    EXPECT_TRUE(contiene(r.errores, "No se conecto a base de datos Courier, alias:NO_EXISTE")) << r.errores;
    EXPECT_TRUE(fs::exists(in("VIAJES") + "/viajes.xml"));
    ASSERT_EQ(resumenes_de("viajes").size(), 1u);
    EXPECT_TRUE(contiene(resumenes_de("viajes")[0], " estado=1 grabadas=0 no_grabadas=0 rechazados=0"))
        << resumenes_de("viajes")[0];
    BloqueoAjeno ventana(ClaseArchivo::JRX);
    ventana.anoto("ventana", std::time(nullptr) - 2 * 3600, 7);

    const std::vector<std::string> vigiladas = {state_folder(), temp("JRX"), temp("PREALERTA"), in("VIAJES")};
    const auto antes = foto(vigiladas);
    r = corro_programa({"--estado=monitoreo"}, 60);
    EXPECT_TRUE(antes == foto(vigiladas)) << "--estado=monitoreo changed a file or a folder";
    EXPECT_EQ(r.salida, 2) << r.salida_std << r.errores;
    EXPECT_EQ(r.errores, "");
    lineas = split_lines(r.salida_std);
    ASSERT_EQ(lineas.size(), 7u) << r.salida_std;
    EXPECT_EQ(lineas[0].rfind("CRITICO: ", 0), 0u) << lineas[0];
    for (const std::string& parte :
         {"viajes: la última corrida (", ") no se pudo conectar a la base",
          "preAlerta: 1 archivo rechazado en las últimas 24 horas", "jrx: ventana con 7 guías sin grabar desde "})
        EXPECT_TRUE(contiene(lineas[0], parte)) << parte << "\n" << lineas[0];
    const std::vector<std::pair<std::string, std::string>> veredictos = {
        {"jrx", "ATENCION"}, {"yumo", "OK"}, {"viajes", "CRITICO"}, {"preAlerta", "CRITICO"}, {"eShop", "OK"}};
    for (std::size_t i = 0; i < 5; ++i) {
        const std::vector<std::string> c = campos(lineas[i + 2]);
        ASSERT_GE(c.size(), 10u) << lineas[i + 2];
        EXPECT_EQ(c[0], veredictos[i].first);
        EXPECT_EQ(c[1], veredictos[i].second) << lineas[i + 2];
    }
    // The viajes file waits in its input folder, counted; the window is told from a run.
    EXPECT_EQ(campos(lineas[4])[2], "1") << lineas[4];
    EXPECT_TRUE(contiene(campos(lineas[2])[8], "ventana " + std::to_string(::getpid()) + " desde ")) << lineas[2];
    EXPECT_TRUE(contiene(campos(lineas[2])[8], "(7 guías sin grabar)")) << lineas[2];
    // A limit of the operator's: a window may keep its guides three hours.
    r = corro_programa({"--estado=monitoreo", "--ventana-minutos=180"}, 60);
    EXPECT_EQ(campos(split_lines(r.salida_std).at(2))[1], "OK") << r.salida_std;
    // The five plain lines are as before: the database down is a last run that did not end in 0.
    r = corro_programa({"--estado"}, 60);
    EXPECT_EQ(r.salida, 4);
    EXPECT_EQ(campos(split_lines(r.salida_std).at(2))[4], "1") << r.salida_std;

    // Dealt with: the window saved, the refused file is gone, viajes ran with its database. The
    // pre-alert kind's last run still ended in error: a warning until its next run with work.
    ventana.suelto();
    fs::remove_all(temp("PREALERTA") + "/Rechazados");
    r = corro_programa({alias(), "--lote=viajes", "--importar"}, 300);
    ASSERT_EQ(r.salida, 0) << r.salida_std << r.errores;
    r = corro_programa({"--estado=monitoreo"}, 60);
    EXPECT_EQ(r.salida, 1) << r.salida_std;
    EXPECT_EQ(split_lines(r.salida_std).at(0).rfind("ATENCION: preAlerta: la última corrida (", 0), 0u)
        << r.salida_std;
    fs::copy_file(source_path("samples/prealerta/prealerta_20240311.xls"), in("PREALERTA") + "/buena.xls");
    r = corro_programa({alias(), "--lote=preAlerta", "--importar"}, 300);
    ASSERT_EQ(r.salida, 0) << r.salida_std << r.errores;
    r = corro_programa({"--estado=monitoreo"}, 60);
    EXPECT_EQ(r.salida, 0) << r.salida_std;
    EXPECT_EQ(split_lines(r.salida_std).at(0), "OK: 5 clases en orden");

    // No kind with a folder to look at: nothing can be told.
    for (const char* s : {"JRX", "YUMO", "VIAJES", "PREALERTA", "ESHOP"})
        set_ini("IMPORTACION.INI", s, "TEMP", "");
    r = corro_programa({"--estado=monitoreo"}, 60);
    EXPECT_EQ(r.salida, 3) << r.salida_std;
    EXPECT_EQ(r.salida_std.rfind("DESCONOCIDO: ", 0), 0u) << r.salida_std;
}

// The exposition text for a metrics collector, read back by the client library's own parser.
TEST_P(EstadoTest, PrometheusTextReadsBackThroughTheClientLibrary) {
    ASSERT_EQ(std::system("/usr/bin/python3 -c 'import prometheus_client.parser' 2>/dev/null"), 0)
        << "falta python3-prometheus-client (lo instala scripts/install-deps.sh)";
    fs::remove_all(state_folder() + "/registro");
    separo_clases();
    const std::time_t desde = std::time(nullptr);
    fs::copy_file(source_path("samples/yumo/yumo_20240311.xml"), in("YUMO") + "/yumo.xml");
    Corrida r = corro_programa({alias(), "--lote=yumo", "--importar"}, 300);
    ASSERT_EQ(r.salida, 0) << r.salida_std << r.errores;
    const std::vector<std::string> log_yumo = split_lines(r.salida_std);
    const long long grabadas = std::count_if(log_yumo.begin(), log_yumo.end(),
                                             [](const std::string& l) { return contiene(l, " ingresada correctamente"); });
    ASSERT_GT(grabadas, 0) << r.salida_std;
    escribo_archivo(in("PREALERTA") + "/mala.xls", "no es una planilla");
    r = corro_programa({alias(), "--lote=preAlerta", "--importar"}, 300);
    ASSERT_EQ(r.salida, 3) << r.salida_std << r.errores;
    escribo_archivo(in("JRX") + "/llega.xml", "<x/>");
    BloqueoAjeno ventana(ClaseArchivo::JRX);
    ventana.anoto("ventana", desde - 600, 7);

    r = corro_programa({"--estado=prometheus"}, 60);
    ASSERT_EQ(r.salida, 0) << r.salida_std << r.errores;
    const std::string texto = scratch_folder() + "/metricas.prom";
    escribo_archivo(texto, r.salida_std);
    // Each family as "familia NAME TYPE HELP-LENGTH", each sample as "muestra NAME CLASE VALUE".
    const std::string guion = scratch_folder() + "/lee_metricas.py";
    escribo_archivo(guion,
                    "import sys\n"
                    "from prometheus_client.parser import text_string_to_metric_families\n"
                    "for f in text_string_to_metric_families(open(sys.argv[1]).read()):\n"
                    "    print('familia', f.name, f.type, len(f.documentation))\n"
                    "    for s in f.samples:\n"
                    "        print('muestra', s.name, s.labels.get('clase', '-'), int(s.value))\n");
    std::string leido;
    ASSERT_EQ(corro_shell("/usr/bin/python3 '" + guion + "' '" + texto + "'", leido), 0) << leido << r.salida_std;
    std::map<std::string, long long> valor;
    int familias = 0;
    for (const std::string& l : split_lines(leido)) {
        std::istringstream in(l);
        std::string que, nombre, clase;
        in >> que >> nombre >> clase;
        if (que == "familia") {
            ++familias;
            EXPECT_EQ(clase, "gauge") << l;
            int largo = 0;
            in >> largo;
            EXPECT_GT(largo, 0) << "sin HELP: " << l;
        } else {
            long long v = 0;
            in >> v;
            EXPECT_TRUE(valor.emplace(nombre + "{" + clase + "}", v).second) << "repetida: " << l;
        }
    }
    EXPECT_GE(familias, 10) << leido;
    const std::time_t hasta = std::time(nullptr);
    EXPECT_EQ(valor["rezadavede_archivos_rechazados{preAlerta}"], 1);
    EXPECT_EQ(valor["rezadavede_archivos_rechazados{yumo}"], 0);
    EXPECT_EQ(valor["rezadavede_archivos_entrada{jrx}"], 1);
    EXPECT_EQ(valor["rezadavede_archivos_pendientes{yumo}"], 0);
    EXPECT_EQ(valor["rezadavede_ultima_corrida_estado{preAlerta}"], 3);
    EXPECT_EQ(valor["rezadavede_ultima_corrida_estado{yumo}"], 0);
    EXPECT_EQ(valor["rezadavede_ultima_corrida_guias_grabadas{yumo}"], grabadas);
    // The line's batch refused the file; its save run, the kind's last summary, refused nothing.
    EXPECT_EQ(valor["rezadavede_ultima_corrida_archivos_rechazados{preAlerta}"], 0);
    EXPECT_EQ(valor["rezadavede_en_curso{jrx}"], 1);
    EXPECT_EQ(valor["rezadavede_en_curso{yumo}"], 0);
    EXPECT_EQ(valor["rezadavede_en_curso_desde_timestamp_seconds{jrx}"], desde - 600);
    EXPECT_EQ(valor["rezadavede_ventana_guias_sin_grabar{jrx}"], 7);
    // The daily log keeps seconds: the run's time is within the test's, to the second.
    for (const char* t : {"rezadavede_ultima_corrida_timestamp_seconds{yumo}",
                          "rezadavede_ultima_corrida_con_trabajo_timestamp_seconds{yumo}",
                          "rezadavede_ultima_corrida_con_trabajo_timestamp_seconds{preAlerta}",
                          "rezadavede_ultimo_rechazo_timestamp_seconds{preAlerta}",
                          "rezadavede_archivo_mas_antiguo_timestamp_seconds{jrx}"}) {
        ASSERT_TRUE(valor.count(t)) << t << "\n" << leido;
        EXPECT_GE(valor[t], desde - 1) << t;
        EXPECT_LE(valor[t], hasta) << t;
    }
    // A kind that never ran has no last run to give, rather than a false 0.
    EXPECT_FALSE(valor.count("rezadavede_ultima_corrida_timestamp_seconds{eShop}"));
    EXPECT_FALSE(valor.count("rezadavede_ultima_corrida_con_trabajo_timestamp_seconds{eShop}"));
    EXPECT_FALSE(valor.count("rezadavede_ultimo_rechazo_timestamp_seconds{yumo}"));
}

// A timer's run with nothing to read connects to nothing, writes one line and leaves the last
// run that had work as the kind's last result; a run with work that cannot connect says so in
// the kind's last result.
TEST_P(EstadoTest, AnIdleRunWritesOneLineAndKeepsTheLastResultThatHadWork) {
    fs::remove_all(state_folder() + "/registro");
    separo_clases();
    fs::copy_file(source_path("samples/yumo/yumo_20240311.xml"), in("YUMO") + "/yumo.xml");
    Corrida r = corro_programa({alias(), "--lote=yumo", "--importar"}, 300);
    ASSERT_EQ(r.salida, 0) << r.salida_std << r.errores;
    const std::vector<std::string> con_trabajo = resumenes_de("yumo");
    ASSERT_FALSE(con_trabajo.empty());
    ASSERT_FALSE(contiene(con_trabajo.back(), " grabadas=0 ")) << con_trabajo.back();

    const std::string nada = "Nada que hacer en yumo: no hay archivos en la entrada ni en Pendientes";
    // No data source at all: an idle run never reaches for one. A file of another extension, or
    // another kind's, is no work of this one.
    escribo_archivo(in("YUMO") + "/notas.txt", "x");
    escribo_archivo(in("VIAJES") + "/v.xml", "<x/>");
    for (const std::vector<std::string>& linea :
         {std::vector<std::string>{"/ALIAS=NO_EXISTE", "--lote=yumo", "--importar", "--reposo=10"},
          std::vector<std::string>{"/ALIAS=NO_EXISTE", "--lote=yumo"}}) {
        r = corro_programa(linea, 60);
        EXPECT_EQ(r.salida, 0) << r.salida_std << r.errores;
        EXPECT_EQ(r.salida_std, nada + "\n");
        EXPECT_EQ(r.errores, "");
    }
    const std::string hoy_log = leo_archivo(state_folder() + "/registro/" + hoy() + ".log");
    EXPECT_EQ(split_lines(hoy_log).back().substr(9), "[yumo] " + nada);
    EXPECT_EQ(resumenes_de("yumo"), con_trabajo);
    r = corro_programa({"--estado"}, 60);
    EXPECT_EQ(campos(split_lines(r.salida_std).at(1))[4], "0") << r.salida_std;

    // A window holding the kind keeps its own pending files: nothing there for a run either.
    fs::create_directories(temp("YUMO") + "/Pendientes/yumo");
    fs::copy_file(source_path("samples/yumo/yumo_20240311.xml"), temp("YUMO") + "/Pendientes/yumo/p.xml");
    {
        BloqueoAjeno ventana(ClaseArchivo::YUMO);
        ventana.anoto("ventana", std::time(nullptr), 3);
        r = corro_programa({"/ALIAS=NO_EXISTE", "--lote=yumo", "--importar"}, 60);
        EXPECT_EQ(r.salida, 0) << r.salida_std << r.errores;
        EXPECT_EQ(r.salida_std, nada + "\n");
    }
    // Left by a run that ended, the same file is work: the run tries, cannot connect, and the
    // kind's last result says so.
    r = corro_programa({"/ALIAS=NO_EXISTE", "--lote=yumo", "--importar"}, 60);
    EXPECT_EQ(r.salida, 1) << r.salida_std << r.errores;
    EXPECT_TRUE(fs::exists(temp("YUMO") + "/Pendientes/yumo/p.xml"));
    ASSERT_EQ(resumenes_de("yumo").size(), con_trabajo.size() + 1);
    EXPECT_TRUE(contiene(resumenes_de("yumo").back(), " estado=1 grabadas=0 no_grabadas=0 rechazados=0"));
    r = corro_programa({"--estado"}, 60);
    EXPECT_EQ(r.salida, 4);
    EXPECT_EQ(campos(split_lines(r.salida_std).at(1))[4], "1") << r.salida_std;
    r = corro_programa({"--estado=monitoreo"}, 60);
    EXPECT_EQ(r.salida, 2) << r.salida_std;
}

REZ_ON_BOTH_ENGINES(EstadoTest);
