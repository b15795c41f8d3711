// The embedded default as the setup script leaves it: the courier database (consignees'
// personal data) and the settings files that hold passwords are readable by their owner only,
// also when an earlier setup or the operator left them open to everyone.
#include "proceso.h"

#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace rez::test;

namespace {

// Runs the setup script for a user whose folders are all under `base`; `entorno` and
// `argumentos` go before and after it on the shell line.
int corro_instalacion(const std::string& base, const std::string& argumentos = "",
                      const std::string& entorno = "") {
    const std::string odbc = entorno.empty() ? "ODBCINI='" + base + "/odbc.ini' " : entorno + " ";
    const std::string orden = "umask 022; " + odbc + "WINDIR='" + base + "/config' XDG_DATA_HOME='" + base +
                              "/datos' REZ_WORK_AREA='" + base + "/trabajo' bash '" +
                              source_path("scripts/setup-default.sh") + "' " + argumentos + " >'" + base +
                              "/salida.txt' 2>&1";
    const int r = std::system(orden.c_str());
    return WIFEXITED(r) ? WEXITSTATUS(r) : -1;
}

unsigned modo(const std::string& ruta) {
    struct stat st {};
    return ::stat(ruta.c_str(), &st) == 0 ? (st.st_mode & 0777) : 01000;
}

} // namespace

TEST(Instalacion, LaBaseYLosArchivosConClavesSonSoloDelUsuario) {
    const std::string base = scratch_folder() + "/instalacion";
    fs::remove_all(base);
    fs::create_directories(base + "/config");
    const std::string proxy = base + "/config/PROXY.INI";
    escribo_archivo(proxy, "[PROXY]\nHOST=proxy\nPASS=secreta\n");
    ::chmod(proxy.c_str(), 0644);

    ASSERT_EQ(corro_instalacion(base), 0) << leo_archivo(base + "/salida.txt");
    const std::string db = base + "/datos/rezadavede/courier.db";
    const std::string ini = base + "/config/rezadavede.ini";
    EXPECT_EQ(modo(db), 0600u);
    EXPECT_EQ(modo(ini), 0600u);
    EXPECT_EQ(modo(proxy), 0600u);
    EXPECT_FALSE(fs::exists(db + ".tmp"));

    // Left readable by an earlier setup: tightened, and nothing of them rewritten.
    ::chmod(db.c_str(), 0644);
    ::chmod(ini.c_str(), 0644);
    const std::string clave = leo_archivo(ini);
    const auto tamano = fs::file_size(db);
    ASSERT_EQ(corro_instalacion(base), 0) << leo_archivo(base + "/salida.txt");
    EXPECT_EQ(modo(db), 0600u);
    EXPECT_EQ(modo(ini), 0600u);
    EXPECT_EQ(leo_archivo(ini), clave);
    EXPECT_EQ(fs::file_size(db), tamano);
}

TEST(Instalacion, LosEjemplosSoloCuandoSePidenYElOrigenDondeApuntaHome) {
    const std::string base = scratch_folder() + "/instalacion_ejemplos";
    fs::remove_all(base);
    fs::create_directories(base + "/casa");
    // unixODBC's own choice would be the account's file: it must stay as it was.
    const passwd* cuenta = ::getpwuid(::geteuid());
    ASSERT_NE(cuenta, nullptr);
    const std::string de_la_cuenta = std::string(cuenta->pw_dir) + "/.odbc.ini";
    const bool existia = fs::exists(de_la_cuenta);
    const std::string antes = existia ? leo_archivo(de_la_cuenta) : "";

    // An office's setup, units and all, must leave nothing for them to import.
    ASSERT_EQ(corro_instalacion(base, "", "env -u ODBCINI HOME='" + base + "/casa'"), 0)
        << leo_archivo(base + "/salida.txt");
    for (const char* clase : {"jrx", "yumo", "viajes", "prealerta", "eshop"}) {
        SCOPED_TRACE(clase);
        EXPECT_TRUE(fs::is_directory(base + "/trabajo/" + clase + "/entrada"));
        EXPECT_TRUE(fs::is_empty(base + "/trabajo/" + clase + "/entrada"));
    }
    EXPECT_TRUE(contiene(leo_archivo(base + "/casa/.odbc.ini"), "[DBCOURIER]"));
    EXPECT_EQ(fs::exists(de_la_cuenta), existia);
    if (existia) EXPECT_EQ(leo_archivo(de_la_cuenta), antes);

    // A newcomer's first start asks for them.
    ASSERT_EQ(corro_instalacion(base, "--ejemplos", "env -u ODBCINI HOME='" + base + "/casa'"), 0)
        << leo_archivo(base + "/salida.txt");
    for (const char* clase : {"jrx", "yumo", "viajes", "prealerta", "eshop"}) {
        SCOPED_TRACE(clase);
        EXPECT_FALSE(fs::is_empty(base + "/trabajo/" + clase + "/entrada"));
    }
    EXPECT_TRUE(fs::exists(base + "/trabajo/yumo/entrada/yumo_20240311.xml"));
}
