// The way of a file on its own: when a file of the input folder is settled, and the folder of a
// kind's pending files.
#include "app/core/archivos_fuente.h"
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

// A name cut to fit keeps its number, extension and suffix whole, and never half a character.
TEST(CaminoArchivo, ANameIsCutToFitAtACharactersStart) {
    const struct {
        const char* caso;
        std::string nombre, numero, sufijo;
        std::size_t maximo;
        std::string esperado;
    } casos[] = {
        {"fits", "abc.xml", "", ".pro", 20, "abc.xml.pro"},
        {"exactly fits", "abcdef.xml", "", ".pro", 14, "abcdef.xml.pro"},
        {"cut before the extension", "abcdefgh.xml", "", ".pro", 14, "abcdef.xml.pro"},
        {"with a number", "abcdefgh.xml", "-12", "", 10, "abc-12.xml"},
        {"never half a character", "a\xC3\xB1\xC3\xB1.xml", "", ".pro", 12, "a\xC3\xB1.xml.pro"},
        {"a long extension is part of the name", "a.0123456789abcdefghij", "", ".pro", 12, "a.012345.pro"},
        {"nothing left to cut", "abc.xml", "", ".pro", 6, "abc.xml.pro"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(nombre_que_cabe(c.nombre, c.numero, c.sufijo, c.maximo), c.esperado) << c.caso;
}
