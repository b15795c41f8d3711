// The embedded default as the setup script leaves it: the courier database (consignees'
// personal data) and the settings files that hold passwords are readable by their owner only,
// also when an earlier setup or the operator left them open to everyone.
#include "proceso.h"

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;
using namespace rez::test;

namespace {

int corro_instalacion(const std::string& base) {
    const std::string orden = "umask 022; WINDIR='" + base + "/config' XDG_DATA_HOME='" + base +
                              "/datos' REZ_WORK_AREA='" + base + "/trabajo' ODBCINI='" + base +
                              "/odbc.ini' bash '" + source_path("scripts/setup-default.sh") + "' >'" + base +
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
