// "--reposo=SEGUNDOS": a file modified within that many seconds may still be arriving, so the
// batch waits for it, and leaves one that keeps changing in the input folder for the next run.
#include "archivo_cambiante.h"
#include "proceso.h"

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace fs = std::filesystem;
using namespace rez;
using namespace rez::test;

class ReposoTest : public ProcesoTest {};

// A file is judged by when it last changed in this folder too: one whose copy kept the sender's
// old modification time arrived now. The run waits for fresh files to settle, three times the
// settle time at most, and reads them; one still being written after that waits for the next run.
TEST_P(ReposoTest, FreshFilesAreWaitedForAndOneStillBeingWrittenWaitsForTheNextRun) {
    const std::string muestra = source_path("samples/yumo/yumo_20240311.xml");
    fs::copy_file(muestra, entrada + "/antiguo.xml");
    fs::copy_file(muestra, entrada + "/llegando.xml");
    // Copied just now keeping a time of two days ago, and one being written all along.
    const timespec hace_dos_dias[2] = {{std::time(nullptr) - 2 * 86400, 0},
                                       {std::time(nullptr) - 2 * 86400, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (entrada + "/antiguo.xml").c_str(), hace_dos_dias, 0), 0);
    Corrida r;
    {
        ArchivoCambiante escribiendo(entrada + "/llegando.xml", 0);
        r = corro_programa({alias(), "--lote=yumo", "--importar", "--reposo=1"}, 300);
    }
    ASSERT_TRUE(r.termino_bien()) << r.errores;
    EXPECT_EQ(r.salida, 0) << r.salida_std << r.errores;
    EXPECT_TRUE(contiene(r.salida_std,
                         "Se deja para la proxima corrida 'llegando.xml': modificado hace menos "
                         "de 1 segundos\nSe encontraron 1 de archivos\n"))
        << r.salida_std;
    EXPECT_TRUE(contiene(r.salida_std, "Procesando archivo: antiguo.xml")) << r.salida_std;
    EXPECT_TRUE(fs::exists(temporal + "/Procesados/antiguo.xml.pro"));
    EXPECT_TRUE(fs::exists(entrada + "/llegando.xml"));

    // Without the option every file is read, as before.
    r = corro_programa({alias(), "--lote=yumo", "--importar"}, 300);
    EXPECT_EQ(r.salida, 0) << r.salida_std << r.errores;
    EXPECT_TRUE(fs::exists(temporal + "/Procesados/llegando.xml.pro"));
}

TEST_P(ReposoTest, ASettleTimeThatIsNotANumberOfSecondsIsABadArgument) {
    escribo_archivo(entrada + "/a.xml", "<raiz/>");
    for (const char* valor : {"", "diez", "-5", "10s", "99999999999"}) {
        Corrida r = corro_programa({alias(), "--lote=yumo", std::string("--reposo=") + valor}, 60);
        EXPECT_EQ(r.salida, 2) << valor;
        EXPECT_TRUE(contiene(r.errores, "Valor de --reposo incorrecto: '" + std::string(valor) + "'"))
            << r.errores;
        EXPECT_TRUE(r.salida_std.empty()) << r.salida_std;
    }
    EXPECT_TRUE(fs::exists(entrada + "/a.xml"));
}

REZ_ON_BOTH_ENGINES(ReposoTest);
