// The units under a real systemd user manager: a file that arrives in a watched folder is
// imported, and a window-sized batch moving files out of that folder (each move starts the
// service, which finds the kind taken, or nothing left to do) leaves the path unit active; a
// run that ends badly starts its notice.
#include "app/core/bloqueo_clase.h"
#include "proceso.h"
#include "unidades_usuario.h"
#include "util/InifilesX.h"
#include "util/state_files.h"
#include "util/text.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sys/file.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace rez;
using namespace rez::test;

namespace {

const char* const kGestor[] = {"/usr/lib/systemd/systemd", "/lib/systemd/systemd"};

// Whether `condicion` came true within a minute, looking again every tenth of a second: the
// service manager, not the test, decides when a unit runs.
bool dentro_de_un_minuto(const std::function<bool()>& condicion) {
    const auto hasta = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (std::chrono::steady_clock::now() < hasta) {
        if (condicion()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return condicion();
}

// Every daily log file of the state folder, one after another.
std::string registro_completo() {
    std::string todo;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(state_folder() + "/registro", ec))
        todo += leo_archivo(e.path().string());
    return todo;
}

int veces(const std::string& texto, const std::string& que) {
    int n = 0;
    for (std::size_t i = texto.find(que); i != std::string::npos; i = texto.find(que, i + 1))
        ++n;
    return n;
}

// A user manager of the test's own: a private mount namespace shows it a /run/systemd/system,
// which is how a manager learns the machine runs systemd (a container started by something
// else has none), and its runtime folder and units are the test's. It starts only an empty
// target, so nothing of the machine's own user units runs.
class GestorUsuario {
public:
    ~GestorUsuario() { detengo(); }

    // False with `motivo` set when no manager could be started here.
    bool arranco(const std::string& odbcini, std::string& motivo) {
        if (::geteuid() != 0) {
            motivo = "hace falta root para un espacio de montajes propio (unshare -m)";
            return false;
        }
        std::string gestor;
        for (const char* g : kGestor)
            if (::access(g, X_OK) == 0) gestor = g;
        if (gestor.empty() || ::access("/usr/bin/unshare", X_OK) != 0) {
            motivo = "falta systemd o unshare (los instala scripts/install-deps.sh)";
            return false;
        }
        // Two user managers of one account share its control groups: stopping one stops the
        // other's services. The engines' legs of this test take turns.
        turno_ = ::open("/tmp/rezadavede-prueba-systemd.bloqueo", O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (turno_ < 0 || ::flock(turno_, LOCK_EX) != 0) {
            motivo = std::string("no se pudo esperar el turno del administrador de usuario: ") +
                     std::strerror(errno);
            return false;
        }
        runtime_ = scratch_folder() + "/runtime_systemd";
        fs::remove_all(runtime_);
        fs::create_directories(runtime_);
        fs::permissions(runtime_, fs::perms::owner_all);
        escribo_archivo(carpeta_unidades() + "/rezadavede-prueba.target", "[Unit]\nDescription=Prueba\n");
        log_ = scratch_folder() + "/gestor_systemd.log";
        const std::string orden =
            "[ -d /run/systemd ] || mkdir /run/systemd; mount -t tmpfs tmpfs /run/systemd && "
            "mkdir /run/systemd/system && exec " +
            gestor + " --user --unit=rezadavede-prueba.target --log-target=console";
        pid_ = fork();
        if (pid_ == 0) {
            ::setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
            ::setenv("XDG_DATA_HOME", (scratch_folder() + "/datos_systemd").c_str(), 1);
            ::setenv("ODBCINI", odbcini.c_str(), 1);
            if (!std::freopen(log_.c_str(), "w", stdout) || !std::freopen(log_.c_str(), "a", stderr))
                _exit(201);
            execl("/usr/bin/unshare", "unshare", "-m", "--propagation", "private", "sh", "-c", orden.c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        std::string estado;
        const bool listo = dentro_de_un_minuto([&] {
            if (termino_ya()) return true;
            // Outside its namespace systemctl takes the machine for one without systemd and says
            // "offline" to is-system-running; the manager's own start target says it is up.
            estado = systemctl("is-active rezadavede-prueba.target");
            return estado == "active\n";
        });
        if (!listo || termino_ya()) {
            motivo =
                "el administrador de usuario de systemd no arranco (" + estado + "): " + leo_archivo(log_);
            detengo();
            return false;
        }
        // The services it starts see its environment, not the test's: an instrumented program
        // needs the sanitizers' settings (the known leaks of third-party caches are suppressed).
        for (const char* variable : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"})
            if (const char* valor = std::getenv(variable))
                systemctl("set-environment '" + std::string(variable) + "=" + valor + "'");
        return true;
    }

    // `argumentos` of systemctl --user against this manager; what it printed.
    std::string systemctl(const std::string& argumentos) const {
        std::string salida;
        corro_shell("XDG_RUNTIME_DIR='" + runtime_ + "' systemctl --user --no-pager " + argumentos, salida);
        return salida;
    }

    void detengo() {
        if (pid_ > 0) {
            // The user manager stops its units and ends on SIGTERM.
            ::kill(pid_, SIGTERM);
            int estado = 0;
            ::waitpid(pid_, &estado, 0);
            pid_ = -1;
        }
        if (turno_ >= 0) ::close(turno_);
        turno_ = -1;
    }

private:
    bool termino_ya() {
        int estado = 0;
        if (pid_ > 0 && ::waitpid(pid_, &estado, WNOHANG) == pid_) {
            pid_ = -1;
            return true;
        }
        return pid_ <= 0;
    }

    pid_t pid_ = -1;
    int turno_ = -1; // held while this leg's manager runs
    std::string runtime_, log_;
};

} // namespace

class AdministradorUsuarioTest : public ProcesoTest {
protected:
    void SetUp() override {
        ProcesoTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        preparo_unidades(entrada);
        set_ini("IMPORTACION.INI", "YUMO", "TEMP", temporal);
        std::string salida;
        ASSERT_EQ(corro_ayudante(salida), 0) << salida;
        std::string motivo;
        if (!gestor_.arranco(odbc_con_dbcourier(engine()), motivo)) {
            // Like the unit-file check: CI must run it, so there a machine without it fails.
            if (std::getenv("CI")) FAIL() << motivo;
            GTEST_SKIP() << motivo;
        }
    }
    void TearDown() override {
        gestor_.detengo();
        ProcesoTest::TearDown();
    }
    GestorUsuario gestor_;
};

TEST_P(AdministradorUsuarioTest, APathUnitOutlivesABatchAndImportsAFileThatArrives) {
    EXPECT_EQ(gestor_.systemctl("show -p StartLimitIntervalUSec rezadavede@yumo.service"),
              "StartLimitIntervalUSec=0\n");
    const std::string yumo = entrada + "_yumo", afuera = scratch_folder() + "/afuera";
    fs::remove_all(afuera);
    fs::create_directories(afuera);
    for (int i = 1; i <= 8; ++i)
        escribo_archivo(yumo + "/lote" + std::to_string(i) + ".xml", "<MANIFIESTO/>");
    ASSERT_EQ(gestor_.systemctl("start rezadavede-yumo.path"), "");

    {
        // A window batch of 8 files: it holds the kind while it moves each file out, and every
        // move starts the service, which finds the kind taken and ends at once.
        BloqueoClases ventana;
        ClaseArchivo ocupada;
        ASSERT_EQ(ventana.tomo({ClaseArchivo::YUMO}, ocupada), BloqueoClases::Tomado);
        for (int i = 1; i <= 8; ++i) {
            SCOPED_TRACE(i);
            const std::string nombre = "lote" + std::to_string(i) + ".xml";
            fs::rename(yumo + "/" + nombre, afuera + "/" + nombre);
            // One start per move: the next file moves once this start's run has ended. With files
            // left to read the run finds the kind taken; after the last move it has nothing to do.
            ASSERT_TRUE(dentro_de_un_minuto([&] {
                const std::string registro = registro_completo();
                return gestor_.systemctl("is-active rezadavede-yumo.path") != "active\n" ||
                       (veces(registro, "Otra ejecucion de yumo en curso") + veces(registro, "Nada que hacer en yumo") ==
                            i &&
                        gestor_.systemctl("is-active rezadavede@yumo.service") == "inactive\n");
            }));
            ASSERT_EQ(gestor_.systemctl("is-active rezadavede-yumo.path"), "active\n")
                << gestor_.systemctl("status rezadavede-yumo.path rezadavede@yumo.service");
        }
    }
    EXPECT_EQ(gestor_.systemctl("show -p Result rezadavede@yumo.service"), "Result=success\n");
    EXPECT_EQ(veces(registro_completo(), "Otra ejecucion de yumo en curso"), 7) << registro_completo();
    EXPECT_EQ(veces(registro_completo(), "Nada que hacer en yumo"), 1) << registro_completo();

    // A file that arrives whole (moved in by the sender, written a minute ago) is imported by the
    // run its arrival starts, not by the timer.
    const std::string llegada = scratch_folder() + "/llegada.xml";
    fs::copy_file(source_path("samples/yumo/yumo_20240311.xml"), llegada,
                  fs::copy_options::overwrite_existing);
    fs::last_write_time(llegada, fs::file_time_type::clock::now() - std::chrono::minutes(1));
    fs::rename(llegada, yumo + "/llegada.xml");
    EXPECT_TRUE(dentro_de_un_minuto([&] {
        return fs::exists(temporal + "/Procesados/llegada.xml.pro") &&
               gestor_.systemctl("is-active rezadavede@yumo.service") == "inactive\n";
    })) << gestor_.systemctl("status rezadavede@yumo.service")
        << registro_completo();
    EXPECT_FALSE(fs::exists(yumo + "/llegada.xml"));
    EXPECT_GT(veces(registro_completo(), "ingresada correctamente"), 0) << registro_completo();
    EXPECT_EQ(gestor_.systemctl("show -p ExecMainStatus rezadavede@yumo.service"), "ExecMainStatus=0\n");
    EXPECT_EQ(gestor_.systemctl("is-active rezadavede-yumo.path"), "active\n");
}

// A run that ends badly leaves its unit failed and starts the notice of its kind at once, which
// runs the monitoring check; the next run with nothing to do ends well and so clears the failed
// state, writes one line and no summary, and the check still tells what needs someone.
TEST_P(AdministradorUsuarioTest, AFailedRunStartsItsNoticeAndTheCheckOutlivesTheFailedState) {
    const std::string temp_pa = temporal + "_pa";
    fs::remove_all(temp_pa);
    fs::create_directories(temp_pa);
    set_ini("IMPORTACION.INI", "PREALERTA", "TEMP", temp_pa);
    set_ini("IMPORTACION.INI", "PREALERTA", "EXT", "xls");
    escribo_archivo(entrada + "_preAlerta/mala.xls", "no es una planilla");

    // A oneshot service's start returns once its run has ended.
    gestor_.systemctl("start rezadavede@preAlerta.service");
    EXPECT_EQ(gestor_.systemctl("show -p Result rezadavede@preAlerta.service"), "Result=exit-code\n");
    EXPECT_EQ(gestor_.systemctl("show -p ExecMainStatus rezadavede@preAlerta.service"), "ExecMainStatus=3\n");
    EXPECT_EQ(gestor_.systemctl("is-failed rezadavede@preAlerta.service"), "failed\n");
    EXPECT_TRUE(fs::exists(temp_pa + "/Rechazados/mala.xls"));
    // The notice ran the check, whose critical verdict (2) is what it reports, not a failure.
    EXPECT_TRUE(dentro_de_un_minuto([&] {
        return gestor_.systemctl("show -p ExecMainStatus rezadavede-aviso@preAlerta.service") ==
                   "ExecMainStatus=2\n" &&
               gestor_.systemctl("is-active rezadavede-aviso@preAlerta.service") == "inactive\n";
    })) << gestor_.systemctl("status rezadavede-aviso@preAlerta.service");
    EXPECT_EQ(gestor_.systemctl("show -p Result rezadavede-aviso@preAlerta.service"), "Result=success\n");

    // The timer's next run finds nothing to read.
    const int resumenes = veces(registro_completo(), "[preAlerta] Resumen ");
    ASSERT_GT(resumenes, 0) << registro_completo();
    gestor_.systemctl("start rezadavede@preAlerta.service");
    EXPECT_EQ(gestor_.systemctl("show -p Result rezadavede@preAlerta.service"), "Result=success\n");
    EXPECT_EQ(gestor_.systemctl("is-failed rezadavede@preAlerta.service"), "inactive\n");
    const std::string registro = registro_completo();
    EXPECT_EQ(veces(registro, "[preAlerta] Nada que hacer en preAlerta"), 1) << registro;
    EXPECT_EQ(veces(registro, "[preAlerta] Resumen "), resumenes) << registro;
    const Corrida r = corro_programa({"--estado=monitoreo"}, 60);
    EXPECT_EQ(r.salida, 2) << r.salida_std;
    EXPECT_TRUE(contiene(r.salida_std, "preAlerta: 1 archivo rechazado en las últimas 24 horas")) << r.salida_std;
}

REZ_ON_BOTH_ENGINES(AdministradorUsuarioTest);
