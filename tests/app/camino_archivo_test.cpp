// The way of a file on its own: when a file of the input folder is settled, and the folder of a
// kind's pending files.
#include "app/core/camino_archivo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace rez;

namespace {
timespec en(long segundos) {
    return timespec{segundos, 0};
}
} // namespace

// Judged by the later of the modification and status-change times; a modification time in the
// future is no judge, the status change (the arrival in the folder) is.
TEST(CaminoArchivo, WhenAFileIsSettled) {
    const timespec ahora = en(1'000'000);
    const struct {
        const char* caso;
        long modificado, cambiado; // seconds before now (negative: in the future)
        const char* motivo;
    } casos[] = {
        {"old and long here", 3600, 3600, ""},
        {"being written", 2, 2, "modificado hace menos de 10 segundos"},
        {"copied keeping an old time", 86400, 2, "modificado hace menos de 10 segundos"},
        {"dated in the future, copied now", -86400, 2, "con fecha futura, copiado hace menos de 10 segundos"},
        {"dated in the future, here for an hour", -86400, 3600, ""},
        {"exactly the settle time", 10, 10, ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        struct stat st {};
        st.st_mtim = en(ahora.tv_sec - c.modificado);
        st.st_ctim = en(ahora.tv_sec - c.cambiado);
        EXPECT_EQ(sin_asentar(st, 10, ahora), c.motivo);
    }
}

// Any file waiting there is one read once, whatever its extension; the lock file is not one.
TEST(CaminoArchivo, PendingFilesAreEveryPlainFileButTheLock) {
    namespace fs = std::filesystem;
    const fs::path temp = fs::temp_directory_path() / ("rez-camino-" + std::to_string(::getpid()));
    const fs::path carpeta = carpeta_pendientes(temp.string(), "preAlerta");
    fs::create_directories(carpeta / "sub");
    for (const char* nombre : {"b.xls", "a.XLSX", ".bloqueo", "c"})
        std::ofstream(carpeta / nombre) << "x";
    fs::create_symlink(carpeta / "b.xls", carpeta / "enlace.xls");
    EXPECT_EQ(archivos_pendientes(temp.string(), "preAlerta"),
              (std::vector<std::string>{"a.XLSX", "b.xls", "c"}));
    EXPECT_TRUE(archivos_pendientes(temp.string(), "jrx").empty());
    fs::remove_all(temp);
}
