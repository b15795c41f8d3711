// The systemd user units of unattended imports: the helper writes a path unit per kind on the
// kind's input folder and the operator's folders for the service; the units verify, and the
// command line they hold, run as the service manager would run it, imports and exits as a
// scheduler must read it.
#include "proceso.h"
#include "unidades_usuario.h"
#include "util/InifilesX.h"
#include "util/text.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace rez;
using namespace rez::test;

namespace {

// The value of the first line "clave=..." of a unit file's text.
std::string valor(const std::string& unidad, const std::string& clave) {
    for (const std::string& l : split_lines(unidad))
        if (l.rfind(clave + "=", 0) == 0) return l.substr(clave.size() + 1);
    return "";
}

std::vector<std::string> palabras(const std::string& s) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < s.size()) {
        const std::size_t fin = s.find(' ', i);
        if (fin != i) out.push_back(s.substr(i, fin == std::string::npos ? std::string::npos : fin - i));
        if (fin == std::string::npos) break;
        i = fin + 1;
    }
    return out;
}

// Runs the service instance of `clase` as the service manager would: its ExecStart with "%i"
// replaced, in its WorkingDirectory, with its Environment added to the test's own.
Corrida corro_servicio(const std::string& clase, Engine motor) {
    const std::string odbc = odbc_con_dbcourier(motor);
    const std::string servicio = leo_archivo(carpeta_unidades() + "/rezadavede@.service");
    const std::string operador = leo_archivo(carpeta_unidades() + "/rezadavede@.service.d/operador.conf");
    std::vector<std::string> argv = palabras(valor(servicio, "ExecStart"));
    for (std::string& a : argv)
        a = replace_all(a, "%i", clase);
    const std::string carpeta = valor(operador, "WorkingDirectory");
    std::string entorno = valor(operador, "Environment");
    entorno = entorno.substr(1, entorno.size() - 2); // "WINDIR=..."
    const std::string salida = scratch_folder() + "/servicio.out",
                      errores = scratch_folder() + "/servicio.err";
    const pid_t pid = fork();
    if (pid == 0) {
        if (::chdir(carpeta.c_str()) != 0) _exit(200);
        ::putenv(entorno.data());
        ::setenv("ODBCINI", odbc.c_str(), 1);
        if (!std::freopen(salida.c_str(), "w", stdout) || !std::freopen(errores.c_str(), "w", stderr))
            _exit(201);
        std::vector<char*> args;
        for (std::string& a : argv)
            args.push_back(a.data());
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    int estado = 0;
    waitpid(pid, &estado, 0);
    Corrida c;
    c.salida = WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
    c.salida_std = leo_archivo(salida);
    c.errores = leo_archivo(errores);
    return c;
}

} // namespace

class UnidadesTest : public ProcesoTest {
protected:
    void SetUp() override {
        ProcesoTest::SetUp();
        if (IsSkipped()) return;
        preparo_unidades(entrada);
    }
};

TEST_P(UnidadesTest, TheHelperWritesAPathUnitPerKindAndTheOperatorsFolders) {
    std::string salida;
    ASSERT_EQ(corro_ayudante(salida), 0) << salida;
    for (const char* clase : kClasesUnidades) {
        SCOPED_TRACE(clase);
        const std::string unidad = leo_archivo(carpeta_unidades() + "/rezadavede-" + clase + ".path");
        EXPECT_EQ(valor(unidad, "PathChanged"), entrada + "_" + clase);
        EXPECT_EQ(valor(unidad, "Unit"), std::string("rezadavede@") + clase + ".service");
        EXPECT_TRUE(
            contiene(salida, std::string("rezadavede-") + clase + ".path rezadavede@" + clase + ".timer"))
            << salida;
    }
    const std::string windir = std::getenv("WINDIR");
    // The notice a failed run starts reads the same settings as the run.
    for (const char* servicio : {"rezadavede@.service", "rezadavede-aviso@.service"}) {
        SCOPED_TRACE(servicio);
        const std::string operador = leo_archivo(carpeta_unidades() + "/" + servicio + ".d/operador.conf");
        EXPECT_EQ(valor(operador, "WorkingDirectory"), windir);
        EXPECT_EQ(valor(operador, "Environment"), "\"WINDIR=" + windir + "\"");
    }

    // After the folders change in the dialog: the new folder, and no unit for a kind without one.
    set_ini("IMPORTACION.INI", "YUMO", "IN", entrada + "_100%_yumo");
    set_ini("IMPORTACION.INI", "ESHOP", "IN", "");
    ASSERT_EQ(corro_ayudante(salida), 0) << salida;
    EXPECT_EQ(valor(leo_archivo(carpeta_unidades() + "/rezadavede-yumo.path"), "PathChanged"),
              entrada + "_100%%_yumo");
    EXPECT_FALSE(fs::exists(carpeta_unidades() + "/rezadavede-eShop.path"));
    EXPECT_TRUE(contiene(salida, "ESHOP no tiene carpeta de entrada")) << salida;

    // A folder a unit line cannot hold as it is refuses the run.
    set_ini("IMPORTACION.INI", "VIAJES", "IN", entrada + "_\"viajes\"");
    EXPECT_EQ(corro_ayudante(salida), 1) << salida;
    EXPECT_TRUE(contiene(salida, "caracteres que una unidad de systemd no admite")) << salida;
}

TEST_P(UnidadesTest, TheUnitsVerify) {
    ASSERT_EQ(::access("/usr/bin/systemd-analyze", X_OK), 0)
        << "falta systemd-analyze (lo instala scripts/install-deps.sh)";
    std::string salida;
    ASSERT_EQ(corro_ayudante(salida), 0) << salida;
    const std::string runtime = scratch_folder() + "/runtime";
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all);
    std::string unidades;
    for (const char* clase : kClasesUnidades)
        unidades += std::string(" rezadavede-") + clase + ".path rezadavede@" + clase +
                    ".service rezadavede@" + clase + ".timer rezadavede-aviso@" + clase + ".service";
    // Warnings (an unknown key, a program that is not there) leave the status 0: none may appear.
    EXPECT_EQ(
        corro_shell("XDG_RUNTIME_DIR='" + runtime + "' systemd-analyze verify --user" + unidades, salida), 0)
        << salida;
    EXPECT_EQ(salida, "");
}

TEST_P(UnidadesTest, TheServicesCommandLineImportsAndAFailureIsAFailedUnit) {
    std::string salida;
    ASSERT_EQ(corro_ayudante(salida), 0) << salida;
    const std::string servicio = leo_archivo(carpeta_unidades() + "/rezadavede@.service");
    // The service manager must see the program's own status: nothing may turn 3 or 4 into success.
    EXPECT_EQ(valor(servicio, "Type"), "oneshot");
    EXPECT_EQ(valor(servicio, "SuccessExitStatus"), "");
    EXPECT_EQ(valor(servicio, "ExecStart").rfind(std::string(REZ_BINARY_DIR) + "/rezadavede --lote=%i", 0),
              0u)
        << servicio;
    // A failed run starts the notice of its own kind, which runs the monitoring check and counts
    // its warning and critical statuses as what it reports, not as its own failure.
    EXPECT_EQ(valor(servicio, "OnFailure"), "rezadavede-aviso@%i.service");
    const std::string aviso = leo_archivo(carpeta_unidades() + "/rezadavede-aviso@.service");
    EXPECT_EQ(valor(aviso, "ExecStart"), std::string(REZ_BINARY_DIR) + "/rezadavede --estado=monitoreo");
    EXPECT_EQ(valor(aviso, "SuccessExitStatus"), "1 2 3");

    // A file an earlier run left pending is read without the settle time; one copied just now
    // keeping the sender's time of a minute ago is waited for, then read.
    const std::string yumo = entrada + "_yumo";
    rez::set_ini("IMPORTACION.INI", "YUMO", "TEMP", temporal);
    fs::create_directories(temporal + "/Pendientes/yumo");
    fs::copy_file(source_path("samples/yumo/yumo_20240311.xml"), temporal + "/Pendientes/yumo/yumo.xml");
    fs::copy_file(source_path("samples/yumo/yumo_20240311.xml"), yumo + "/nuevo.xml");
    const auto hace_un_minuto = fs::file_time_type::clock::now() - std::chrono::minutes(1);
    fs::last_write_time(yumo + "/nuevo.xml", hace_un_minuto);
    Corrida r = corro_servicio("yumo", engine());
    EXPECT_EQ(r.salida, 0) << r.salida_std << r.errores;
    EXPECT_TRUE(contiene(r.salida_std, "ingresada correctamente")) << r.salida_std;
    EXPECT_TRUE(fs::exists(temporal + "/Procesados/yumo.xml.pro"));
    EXPECT_TRUE(contiene(r.salida_std, "Procesando archivo: nuevo.xml")) << r.salida_std;
    EXPECT_FALSE(fs::exists(yumo + "/nuevo.xml"));

    // A workbook that cannot be read ends the batch: status 3, a failed unit in the journal.
    rez::set_ini("IMPORTACION.INI", "PREALERTA", "TEMP", temporal);
    rez::set_ini("IMPORTACION.INI", "PREALERTA", "EXT", "xls");
    fs::create_directories(temporal + "/Pendientes/preAlerta");
    escribo_archivo(temporal + "/Pendientes/preAlerta/mala.xls", "no es una planilla");
    r = corro_servicio("preAlerta", engine());
    EXPECT_EQ(r.salida, 3) << r.salida_std << r.errores;
    EXPECT_TRUE(fs::exists(temporal + "/Rechazados/mala.xls"));
}

REZ_ON_BOTH_ENGINES(UnidadesTest);
