// What the status line and --estado read for each kind, from the folders, the daily logs and the
// lock files, without the database.
#include "app/core/bloqueo_clase.h"
#include "app/core/estado_clases.h"
#include "app/core/registro_diario.h"
#include "courier_db.h"
#include "util/InifilesX.h"

#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace rez;
using namespace rez::test;

namespace {

std::string fecha_local(std::time_t t) {
    std::tm tm{};
    localtime_r(&t, &tm);
    char texto[16];
    std::strftime(texto, sizeof texto, "%Y-%m-%d", &tm);
    return texto;
}

void escribo(const std::string& ruta, const std::string& texto) {
    fs::create_directories(fs::path(ruta).parent_path());
    std::ofstream(ruta, std::ios::app) << texto;
}

} // namespace

TEST(EstadoClases, EachKindsFilesLastRunAndHolderAsShownAndChecked) {
    const std::string base = scratch_folder() + "/estado_clases";
    fs::remove_all(base);
    fs::remove_all(carpeta_registro());
    const std::string hoy = fecha_local(std::time(nullptr)), ayer = fecha_local(std::time(nullptr) - 86400);
    const std::string registro = carpeta_registro() + "/";
    const std::string pid = std::to_string(::getpid());
    for (const char* s : {"JRX", "YUMO", "VIAJES", "PREALERTA"})
        set_ini("IMPORTACION.INI", s, "TEMP", base + "/" + s);
    set_ini("IMPORTACION.INI", "ESHOP", "TEMP", "");

    // JRX: folders with nothing in them, no run.
    fs::create_directories(base + "/JRX/Rechazados");
    fs::create_directories(base + "/JRX/Pendientes/jrx");
    // YUMO: two rejected files (a folder beside them is none); two runs today, the later counts,
    // and one yesterday that today's hides.
    escribo(base + "/YUMO/Rechazados/a.xml", "x");
    escribo(base + "/YUMO/Rechazados/b-1.xml", "x");
    fs::create_directories(base + "/YUMO/Rechazados/carpeta");
    escribo(registro + ayer + ".log",
            "23:00:00 [yumo] Resumen pid=7 estado=4 grabadas=1 no_grabadas=1 rechazados=1\n");
    escribo(registro + hoy + ".log",
            "09:00:00 [yumo] Resumen pid=7 estado=3 grabadas=0 no_grabadas=0 rechazados=0\n"
            "09:00:01 [importar] Resumen de otra cosa\n"
            "10:35:12 [yumo] Resumen pid=8 estado=0 grabadas=120 no_grabadas=0 rechazados=0\n"
            "10:36:00 [yumo] Resumen pid=9 estado=0 grabadas=12\n");
    // VIAJES: held by a run now (its pending files are its work, not counted); its last run only
    // in yesterday's file.
    escribo(base + "/VIAJES/Pendientes/viajes/v1.xml", "x");
    escribo(registro + ayer + ".log",
            "08:00:00 [viajes] Resumen pid=5 estado=4 grabadas=5 no_grabadas=2 rechazados=0\n");
    BloqueoClases viajes;
    ClaseArchivo ocupada;
    ASSERT_EQ(viajes.tomo({ClaseArchivo::VIAJES}, ocupada), BloqueoClases::Tomado);
    // PREALERTA: one pending file and the hidden lock beside it, nobody at work.
    escribo(base + "/PREALERTA/Pendientes/preAlerta/p.xls", "x");
    escribo(base + "/PREALERTA/Pendientes/preAlerta/.bloqueo", "");
    // ESHOP: no temporary folder; its lock file names a living process that does not hold it (a
    // run killed while it held it, its number since reused).
    fs::remove(ruta_bloqueo(ClaseArchivo::ESHOP));
    escribo(ruta_bloqueo(ClaseArchivo::ESHOP), pid + "\n");
    escribo(registro + ayer + ".log",
            "07:00:00 [eShop] Resumen pid=4 estado=0 grabadas=3 no_grabadas=0 rechazados=0\n");

    const std::vector<EstadoClase> estados = estado_de_clases();
    ASSERT_EQ(estados.size(), 5u);
    const struct {
        std::string linea;
        bool atencion;
    } esperados[] = {
        {"jrx\t0\t0\t-\t-\t-", false},
        {"yumo\t0\t2\t" + hoy + " 10:35:12\t0\t-", true},
        {"viajes\t-\t0\t" + ayer + " 08:00:00\t4\t" + pid, true},
        {"preAlerta\t1\t0\t-\t-\t-", true},
        {"eShop\t0\t0\t" + ayer + " 07:00:00\t0\t-", false},
    };
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(linea_estado(estados[i]), esperados[i].linea);
        EXPECT_EQ(necesita_atencion(estados[i]), esperados[i].atencion);
    }
    const std::string dia_ayer = ayer.substr(8, 2) + "/" + ayer.substr(5, 2);
    EXPECT_EQ(texto_estado(estados, hoy),
              "Yumo: 2 rechazados · última corrida 10:35, 120 guías grabadas   |   "
              "Viajes: corrida en curso · última corrida " +
                  dia_ayer + " 08:00, 5 guías grabadas, 2 sin grabar   |   Pre alertas: 1 pendiente");

    // Let go: the lock file names nobody, and the kind's pending file is counted again.
    viajes.suelto();
    EXPECT_EQ(pid_en_curso(ruta_bloqueo(ClaseArchivo::VIAJES)), 0);
    EXPECT_EQ(linea_estado(estado_de_clases()[2]), "viajes\t1\t0\t" + ayer + " 08:00:00\t4\t-");
}

TEST(EstadoClases, NothingToReportShowsNothing) {
    fs::remove_all(carpeta_registro());
    for (const char* s : {"JRX", "YUMO", "VIAJES", "PREALERTA", "ESHOP"})
        set_ini("IMPORTACION.INI", s, "TEMP", scratch_folder() + "/estado_vacio");
    const std::vector<EstadoClase> estados = estado_de_clases();
    EXPECT_EQ(texto_estado(estados, "2024-03-11"), "");
    for (const EstadoClase& e : estados)
        EXPECT_FALSE(necesita_atencion(e)) << linea_estado(e);
}

// A FIFO or a link under a newer day's name is neither waited on (the test would hang) nor
// followed: the last run comes from the plain log of the day before.
TEST(EstadoClases, OnlyPlainLogFilesAreRead) {
    fs::remove_all(carpeta_registro());
    for (const char* s : {"JRX", "YUMO", "VIAJES", "PREALERTA", "ESHOP"})
        set_ini("IMPORTACION.INI", s, "TEMP", scratch_folder() + "/estado_vacio");
    const std::time_t ahora = std::time(nullptr);
    const std::string registro = carpeta_registro() + "/";
    const std::string ayer = fecha_local(ahora - 86400);
    escribo(registro + ayer + ".log",
            "08:00:00 [yumo] Resumen pid=7 estado=0 grabadas=3 no_grabadas=0 rechazados=0\n");
    const std::string fuera = scratch_folder() + "/otro_registro.log";
    fs::remove(fuera);
    escribo(fuera, "09:00:00 [yumo] Resumen pid=9 estado=4 grabadas=0 no_grabadas=5 rechazados=0\n");
    ASSERT_EQ(::mkfifo((registro + fecha_local(ahora + 86400) + ".log").c_str(), 0600), 0);
    fs::create_symlink(fuera, registro + fecha_local(ahora) + ".log");

    const EstadoClase yumo = estado_de_clases()[1];
    ASSERT_TRUE(yumo.hay_corrida);
    EXPECT_EQ(yumo.fecha, ayer);
    EXPECT_EQ(yumo.ultima.grabadas, 3);
    fs::remove_all(carpeta_registro());
}
