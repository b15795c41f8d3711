// Folders and files the program cannot use as it expects: a missing input folder, an unreadable
// source file, a temporary folder where "Procesados" cannot be created, a "Procesados" that
// refuses the move, links in the input and temporary folders, and a temporary folder on another
// file system. Each gets a message that says what and where, and no source file is lost.
#include "proceso.h"
#include "util/InifilesX.h"

#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;
using namespace rez::test;

namespace {

const char kYumo[] = "samples/yumo/yumo_20240311.xml";

} // namespace

class CarpetasTest : public ProcesoTest {
protected:
    // Runs the program obeying file permissions even as root; false (and the test skipped)
    // when the machine does not let the child drop the capabilities that override them.
    bool corro(const std::vector<std::string>& args, Corrida& r) {
        r = corro_programa(args, 300, true);
        if (r.salida == kSinCapacidades) return false;
        EXPECT_TRUE(r.termino_bien()) << r.errores;
        EXPECT_FALSE(contiene(r.errores, "Sanitizer")) << r.errores;
        return true;
    }
    void TearDown() override {
        std::error_code ec;
        for (const std::string& d : {entrada, temporal, temporal + "/Procesados"})
            fs::permissions(d, fs::perms::owner_all, fs::perm_options::add, ec);
        ProcesoTest::TearDown();
    }
};

TEST_P(CarpetasTest, MissingInputFolderIsNamedAndTheBatchFindsNothing) {
    const std::string falta = entrada + "/no_existe";
    rez::set_ini("IMPORTACION.INI", "YUMO", "IN", falta);
    Corrida r;
    if (!corro({alias(), "--lote=yumo"}, r)) GTEST_SKIP() << "sin permiso para dejar las capacidades de root";
    EXPECT_EQ(r.salida, 0) << r.errores;
    EXPECT_TRUE(contiene(r.salida_std, "Se encontraron 0 de archivos")) << r.salida_std;
    EXPECT_TRUE(contiene(r.salida_std, "No se pudo leer la carpeta de entrada '" + falta + "': "))
        << r.salida_std;
}

TEST_P(CarpetasTest, UnreadableSourceFilesAreReportedAndKept) {
    struct Caso {
        const char* clase;
        const char* seccion;
        const char* nombre;
        const char* fuente;
        int salida;
        const char* mensaje; // standard output with status 0, standard error with status 3
        // Where it goes: Procesados (the batch goes on past an XML file it cannot read) or
        // Rechazados (a workbook it cannot read ends the batch).
        std::string destino;
    };
    const Caso casos[] = {
        {"yumo", "YUMO", "ilegible.xml", kYumo, 3, "Error al leer el XML", "/Rechazados/ilegible.xml"},
        {"preAlerta", "PREALERTA", "ilegible.xls", "tests/importers/fixtures/planillas/prealerta_lote.xls", 3,
         "no se pudo abrir el archivo", "/Rechazados/ilegible.xls"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        fs::remove_all(temporal);
        fs::create_directories(temporal);
        configuro(c.seccion, fs::path(c.nombre).extension().string().substr(1));
        const std::string archivo = entrada + "/" + c.nombre;
        fs::copy_file(source_path(c.fuente), archivo);
        const auto tamano = fs::file_size(archivo);
        fs::permissions(archivo, fs::perms::none);

        Corrida r;
        if (!corro({alias(), std::string("--lote=") + c.clase}, r))
            GTEST_SKIP() << "sin permiso para dejar las capacidades de root";
        EXPECT_EQ(r.salida, c.salida) << r.salida_std << r.errores;
        EXPECT_TRUE(contiene(r.salida_std + r.errores, c.mensaje)) << r.salida_std << r.errores;
        const std::string queda = temporal + c.destino;
        EXPECT_FALSE(fs::exists(archivo));
        ASSERT_TRUE(fs::exists(queda));
        EXPECT_EQ(fs::file_size(queda), tamano);
        fs::remove(queda);
    }
}

TEST_P(CarpetasTest, ReadOnlyTemporaryFolderEndsTheBatchWithTheFilesInPlace) {
    fs::copy_file(source_path(kYumo), entrada + "/a.xml");
    fs::copy_file(source_path(kYumo), entrada + "/b.xml");
    fs::permissions(temporal, fs::perms::owner_read | fs::perms::owner_exec);

    Corrida r;
    if (!corro({alias(), "--lote=yumo"}, r)) GTEST_SKIP() << "sin permiso para dejar las capacidades de root";
    EXPECT_EQ(r.salida, 3);
    EXPECT_TRUE(contiene(r.errores, "No se pudo crear la carpeta '" + temporal + "/Pendientes/'"))
        << r.errores;
    EXPECT_TRUE(fs::exists(entrada + "/a.xml"));
    EXPECT_TRUE(fs::exists(entrada + "/b.xml"));
}

// The save run deletes from the input folder a file whose move failed because "Procesados"
// already held one of its name; a move refused for any other reason must not cost the file.
TEST_P(CarpetasTest, ProcessedFolderThatRefusesTheMoveKeepsTheFileThroughTheSaveRun) {
    fs::copy_file(source_path(kYumo), entrada + "/a.xml");
    fs::create_directories(temporal + "/Procesados");
    fs::permissions(temporal + "/Procesados", fs::perms::owner_read | fs::perms::owner_exec);
    Corrida r;
    if (!corro({alias(), "--lote=yumo", "--importar"}, r))
        GTEST_SKIP() << "sin permiso para dejar las capacidades de root";
    // Saved, but a file left behind is something to look at: the run says so in its status.
    EXPECT_EQ(r.salida, 3) << r.errores;
    EXPECT_TRUE(contiene(r.salida_std, "No se pudo mover el archivo '" + temporal +
                                           "/Pendientes/yumo/a.xml' a '" + temporal + "/Procesados/': "))
        << r.salida_std;
    EXPECT_TRUE(contiene(r.salida_std, "Proceso finalizado")) << r.salida_std;
    EXPECT_TRUE(contiene(r.salida_std, " ingresada correctamente")) << r.salida_std;
    // Its guides are saved; the file waits where it was, and is never lost.
    EXPECT_TRUE(fs::exists(temporal + "/Pendientes/yumo/a.xml"));
    EXPECT_FALSE(fs::exists(temporal + "/Procesados/a.xml.pro"));
}

// A temporary folder on another file system than the input folder, as /dev/shm usually is;
// "" when the machine has none.
std::string temporal_en_otro_sistema(const std::string& entrada) {
    struct stat a {
    }, b{};
    if (::stat("/dev/shm", &b) != 0 || ::stat(entrada.c_str(), &a) != 0 || a.st_dev == b.st_dev) return "";
    char plantilla[] = "/dev/shm/reztemp-XXXXXX";
    return mkdtemp(plantilla) ? plantilla : "";
}

fs::perms permisos(const std::string& ruta) {
    return fs::symlink_status(ruta).permissions();
}

// A link in the input folder to a private file elsewhere: once copied into Procesados as a
// new, world-readable file when the temporary folder was on another file system.
TEST_P(CarpetasTest, SymbolicLinksInTheInputFolderAreNeverReadMovedOrCopied) {
    const std::string otro = temporal_en_otro_sistema(entrada);
    if (!otro.empty()) rez::set_ini("IMPORTACION.INI", "YUMO", "TEMP", otro);
    const std::string tmp = otro.empty() ? temporal : otro;
    const std::string privado = scratch_folder() + "/privado.xml";
    fs::remove(privado);
    fs::copy_file(source_path(kYumo), privado);
    fs::permissions(privado, fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink(privado, entrada + "/enlace.xml");
    fs::copy_file(source_path(kYumo), entrada + "/z_bueno.xml");

    Corrida r;
    const bool corrio = corro({alias(), "--lote=yumo"}, r);
    const bool enlace_procesado = fs::exists(tmp + "/Pendientes/yumo/enlace.xml");
    const bool bueno_procesado = fs::exists(tmp + "/Pendientes/yumo/z_bueno.xml");
    if (!otro.empty()) fs::remove_all(otro);
    if (!corrio) GTEST_SKIP() << "sin permiso para dejar las capacidades de root";
    EXPECT_EQ(r.salida, 0) << r.salida_std << r.errores;
    EXPECT_TRUE(
        contiene(r.salida_std, "Se omite el enlace simbolico 'enlace.xml'\nSe encontraron 1 de archivos\n"))
        << r.salida_std;
    EXPECT_FALSE(contiene(r.salida_std, "Procesando archivo: enlace.xml")) << r.salida_std;
    EXPECT_FALSE(enlace_procesado);
    EXPECT_TRUE(bueno_procesado);
    EXPECT_TRUE(fs::is_symlink(entrada + "/enlace.xml"));
    EXPECT_EQ(leo_archivo(privado), leo_archivo(source_path(kYumo)));
    EXPECT_EQ(permisos(privado), fs::perms::owner_read | fs::perms::owner_write);
}

TEST_P(CarpetasTest, MoveToAnotherFileSystemKeepsPermissionsAndReportsASourceItCannotRemove) {
    const std::string otro = temporal_en_otro_sistema(entrada);
    if (otro.empty()) GTEST_SKIP() << "no hay /dev/shm en otro sistema de archivos";
    rez::set_ini("IMPORTACION.INI", "YUMO", "TEMP", otro);
    fs::copy_file(source_path(kYumo), entrada + "/a.xml");
    const fs::perms propios = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions(entrada + "/a.xml", propios);
    Corrida r;
    if (!corro({alias(), "--lote=yumo"}, r)) {
        fs::remove_all(otro);
        GTEST_SKIP() << "sin permiso para dejar las capacidades de root";
    }
    EXPECT_EQ(r.salida, 0) << r.salida_std << r.errores;
    EXPECT_FALSE(fs::exists(entrada + "/a.xml"));
    EXPECT_TRUE(leo_archivo(otro + "/Pendientes/yumo/a.xml") == leo_archivo(source_path(kYumo)));
    EXPECT_EQ(permisos(otro + "/Pendientes/yumo/a.xml"), propios);

    // An input folder the program cannot delete from: the copy is made and both stay, said in the log.
    // Other bytes than a.xml's, which waits pending: the same bytes would not be read again.
    escribo_archivo(entrada + "/b.xml", leo_archivo(source_path(kYumo)) + "<!-- b -->\n");
    fs::permissions(entrada, fs::perms::owner_read | fs::perms::owner_exec);
    corro({alias(), "--lote=yumo"}, r);
    fs::permissions(entrada, fs::perms::owner_all);
    const std::string copia = otro + "/Pendientes/yumo/b.xml";
    const bool copiado = fs::exists(copia);
    fs::remove_all(otro);
    EXPECT_EQ(r.salida, 0) << r.salida_std << r.errores;
    EXPECT_TRUE(contiene(r.salida_std, "Se copio el archivo '" + entrada + "/b.xml' a '" + copia +
                                           "' pero no se pudo borrar el original: "))
        << r.salida_std;
    EXPECT_TRUE(copiado);
    EXPECT_TRUE(fs::exists(entrada + "/b.xml"));
}

TEST_P(CarpetasTest, CleaningTheTemporaryFolderStaysInsideIt) {
    const std::string afuera = scratch_folder() + "/afuera";
    fs::remove_all(afuera);
    fs::create_directories(afuera + "/carpeta");
    escribo_archivo(afuera + "/archivo.txt", "afuera");
    escribo_archivo(afuera + "/carpeta/dentro.txt", "afuera");
    fs::create_symlink(afuera + "/archivo.txt", temporal + "/enlace_archivo");
    fs::create_directory_symlink(afuera + "/carpeta", temporal + "/enlace_carpeta");
    escribo_archivo(temporal + "/viejo.tmp", "se borra");
    ASSERT_EQ(::mkfifo((temporal + "/tubo").c_str(), 0600), 0);
    // A file to read: a run with nothing to do empties nothing.
    escribo_archivo(entrada + "/vacio.xml", "<MANIFIESTO/>");
    Corrida r;
    if (!corro({alias(), "--lote=yumo"}, r)) GTEST_SKIP() << "sin permiso para dejar las capacidades de root";
    EXPECT_EQ(r.salida, 0) << r.salida_std << r.errores;
    // Only its plain files go, each one named; links and pipes are nobody's working files.
    EXPECT_FALSE(fs::exists(temporal + "/viejo.tmp"));
    EXPECT_TRUE(contiene(r.salida_std, "Se borro de la carpeta temporal 'viejo.tmp'\n")) << r.salida_std;
    EXPECT_FALSE(contiene(r.salida_std, "Se borro de la carpeta temporal 'enlace")) << r.salida_std;
    EXPECT_TRUE(fs::is_symlink(temporal + "/enlace_archivo"));
    EXPECT_TRUE(fs::is_fifo(temporal + "/tubo"));
    EXPECT_EQ(leo_archivo(afuera + "/archivo.txt"), "afuera");
    EXPECT_EQ(leo_archivo(afuera + "/carpeta/dentro.txt"), "afuera");
}

// A name as long as the folder allows: its ".pro" would not fit, so it is shortened at a
// character's start, keeping its extension, and the log names both; nothing is left behind.
TEST_P(CarpetasTest, ANameTooLongForItsProcessedNameIsShortened) {
    std::string base;
    for (int i = 0; i < 125; ++i)
        base += "ñ";
    const std::string nombre = base + "a.xml"; // 255 bytes
    ASSERT_EQ(nombre.size(), 255u);
    fs::copy_file(source_path(kYumo), entrada + "/" + nombre);
    Corrida r;
    if (!corro({alias(), "--lote=yumo", "--importar"}, r))
        GTEST_SKIP() << "sin permiso para dejar las capacidades de root";
    EXPECT_EQ(r.salida, 0) << r.salida_std << r.errores;
    const std::string corto = base.substr(0, 246) + ".xml.pro";
    EXPECT_TRUE(fs::exists(temporal + "/Procesados/" + corto)) << r.salida_std;
    EXPECT_TRUE(contiene(r.salida_std,
                         "El nombre '" + nombre + ".pro' no cabe en la carpeta: queda como '" + corto + "'"))
        << r.salida_std;
    EXPECT_TRUE(fs::is_empty(entrada));
    EXPECT_FALSE(fs::exists(temporal + "/Pendientes/yumo/" + nombre));
}

// File permissions do not depend on the engine: one leg is enough.
INSTANTIATE_TEST_SUITE_P(Engines, CarpetasTest, ::testing::Values(Engine::SQLite), EngineName());
