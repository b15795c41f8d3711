/*
 * Runs the built program as a child process. arranco_programa forks and execs it, sending standard
 * output and standard error to files named after the child's pid. espero_programa then polls that
 * pid until the child exits or passes its deadline, gathers the exit status, signal, peak memory
 * and both outputs into a Corrida, and deletes the files. corro_programa chains the two calls,
 * while a test that must act during the run calls them separately with the same pid.
 */
#include "proceso.h"

#include "util/InifilesX.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <linux/capability.h>
#include <sstream>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace rez::test {

// The child builds this path from its own getpid() and the parent from fork's result, which is the
// same number, so both name the same file.
std::string salida_de(int pid) {
    return scratch_folder() + "/hijo-" + std::to_string(pid) + ".out";
}
std::string errores_de(int pid) {
    return scratch_folder() + "/hijo-" + std::to_string(pid) + ".err";
}

std::string leo_archivo(const std::string& ruta) {
    std::ifstream in(ruta, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void escribo_archivo(const std::string& ruta, const std::string& contenido) {
    std::ofstream out(ruta, std::ios::binary);
    out << contenido;
}

const std::string& programa() {
    static const std::string ruta = std::string(REZ_BINARY_DIR) + "/rezadavede";
    return ruta;
}

std::vector<char*> argv_del_programa(const std::vector<std::string>& argumentos) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(programa().c_str()));
    for (const std::string& a : argumentos)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    return argv;
}

int arranco_programa(const std::vector<std::string>& argumentos, bool respeta_permisos) {
    std::vector<char*> argv = argv_del_programa(argumentos);
    const pid_t pid = fork();
    if (pid == 0) {
        const std::string out = salida_de(getpid());
        const std::string err = errores_de(getpid());
        // O_TRUNC drops anything left by an earlier child that had the same pid.
        int fo = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int fe = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // The exit status is 126 when the outputs cannot be opened and 127 when execv fails, which
        // keeps the two cases apart.
        if (fo < 0 || fe < 0) _exit(126);
        dup2(fo, 1);
        dup2(fe, 2);
        // Dropping these from the bounding set keeps them out of the program's capabilities after
        // execv, where root would otherwise get them. The drop needs CAP_SETPCAP, and when it
        // fails the child ends with kSinCapacidades.
        if (respeta_permisos && geteuid() == 0) {
            for (int capacidad : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
                if (prctl(PR_CAPBSET_DROP, capacidad, 0, 0, 0) != 0) _exit(kSinCapacidades);
        }
        execv(programa().c_str(), argv.data());
        _exit(127);
    }
    return static_cast<int>(pid);
}

Corrida espero_programa(int pid, int segundos) {
    Corrida c;
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(segundos);
    int estado = 0;
    rusage uso{};
    for (;;) {
        // The poll does not block, so the deadline can be checked every 20 ms; wait4 also fills
        // the child's rusage, and Linux gives its ru_maxrss in kilobytes.
        const pid_t r = wait4(pid, &estado, WNOHANG, &uso);
        if (r == pid) break;
        // When the wait itself fails, the default Corrida comes back with salida -1, so
        // termino_bien is false and no output is read.
        if (r < 0) return c;
        // Past the deadline the child is killed and then reaped with a blocking wait, so the
        // result has vencida set and senal equal to SIGKILL.
        if (std::chrono::steady_clock::now() > limite) {
            c.vencida = true;
            ::kill(pid, SIGKILL);
            wait4(pid, &estado, 0, &uso);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (WIFEXITED(estado)) c.salida = WEXITSTATUS(estado);
    if (WIFSIGNALED(estado)) c.senal = WTERMSIG(estado);
    c.rss_max_kb = uso.ru_maxrss;
    c.salida_std = leo_archivo(salida_de(pid));
    c.errores = leo_archivo(errores_de(pid));
    fs::remove(salida_de(pid));
    fs::remove(errores_de(pid));
    return c;
}

Corrida corro_programa(const std::vector<std::string>& argumentos, int segundos, bool respeta_permisos) {
    return espero_programa(arranco_programa(argumentos, respeta_permisos), segundos);
}

void ProcesoTest::SetUp() {
    CourierDbTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    const TDBParameters p = parameters_for(engine());
    set_ini("", "BASE", "USER", p.Username);
    set_ini("", "BASE", "PASS", p.Password);
    entrada = scratch_folder() + "/r_entrada";
    temporal = scratch_folder() + "/r_temp";
    for (const std::string& d : {entrada, temporal}) {
        // A test may have left the folder read-only.
        std::error_code ec;
        // The error_code form keeps a missing folder from throwing, and adding owner permissions
        // lets remove_all delete what is inside.
        fs::permissions(d, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(d);
        fs::create_directories(d);
    }
    // Every kind is pointed at the same two folders with extension xml; a test re-points the kind
    // it runs with configuro.
    for (const char* s : {"JRX", "YUMO", "VIAJES", "PREALERTA", "ESHOP"})
        configuro(s, "xml");
    db.DeConnect();
}

void ProcesoTest::configuro(const char* seccion, const std::string& ext) {
    set_ini("IMPORTACION.INI", seccion, "IN", entrada);
    set_ini("IMPORTACION.INI", seccion, "TEMP", temporal);
    set_ini("IMPORTACION.INI", seccion, "EXT", ext);
}

} // namespace rez::test
