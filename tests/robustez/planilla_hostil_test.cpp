// Hostile workbooks of a few kilobytes through the pre-alert batch of the headless program: each
// is read or refused with its reason in words, the process neither crashes, hangs nor takes
// gigabytes, and a file swapped for a link or a pipe after the listing is refused, never
// followed nor waited on. Every run is bounded by the test's kill deadline only, so that a hang
// fails the test instead of holding the suite.
#include "hijo_en_curso.h"
#include "proceso.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace rez::test;

namespace {

// The hostile workbook `caso` of hostiles.py written as `ruta`.
bool escribo_hostil(const std::string& caso, const std::string& ruta) {
    const std::string orden = "/usr/bin/python3 " +
                              source_path("tests/importers/fixtures/planillas/hostiles.py") + " " + caso +
                              " " + ruta;
    return std::system(orden.c_str()) == 0;
}

// How many times `linea` is a whole line of `salida`.
int lineas_iguales(const std::string& salida, const std::string& linea) {
    int n = 0;
    const std::string buscada = "\n" + linea + "\n";
    const std::string todo = "\n" + salida;
    for (std::size_t p = todo.find(buscada); p != std::string::npos; p = todo.find(buscada, p + 1))
        ++n;
    return n;
}

const char kCeldaLarga[] = "tiene un texto de más de 32.767 caracteres, más de lo que cabe en una celda";

struct CasoPlanilla {
    const char* caso; // of hostiles.py
    const char* ext;
    int salida;          // exit status of the batch and save run
    const char* mensaje; // a whole line of standard output (status 0), or a text of standard error
    // The guides saved, number and consignee, in number order.
    std::vector<std::vector<std::string>> guias;
    // What only a developer reads of a refusal, on a log line of its own; null when none.
    const char* detalle = nullptr;
};

const CasoPlanilla kCasos[] = {
    {"ods_anidada", "ods", 0, "Guia: UY900000001 ingresada correctamente", {{"UY900000001", "ANA ANIDADA"}}},
    {"ods_fila_repetida",
     "ods",
     0,
     "Fila 2 de a_hostil.ods: la fila se repite 1048575 veces; se lee una sola vez",
     {{"UY900000002", "ANA REPETIDA"}}},
    {"ods_fila_repetida_enorme", "ods", 3, kCeldaLarga, {}},
    {"xlsx_amplificada", "xlsx", 3, kCeldaLarga, {}},
    {"xml2003_texto_rico",
     "xml",
     0,
     "Guia: UY900000013 ingresada correctamente",
     {{"UY900000011", "ANA PÉREZ"}, {"UY900000012", "BRUNO DÍAZ"}, {"UY900000013", "CARLA NÚÑEZ"}}},
    {"xls_95_texto_rico",
     "xls",
     3,
     "el libro está en un formato .xls demasiado antiguo (anterior a 1997) para leerlo: ábralo con su "
     "programa "
     "de planillas y guárdelo de nuevo como .xls 97-2003 o .xlsx",
     {},
     "Detalle de la planilla 'a_hostil.xls': versión BIFF 5"},
};

// Peak memory allowed to a batch of small files, with room for the sanitizers' shadow memory.
constexpr long kMemoriaMaxKb = 1024 * 1024;

} // namespace

class PlanillaHostilTest : public ProcesoTest {
protected:
    void limpio_carpetas() {
        for (const std::string& d : {entrada, temporal}) {
            fs::remove_all(d);
            fs::create_directories(d);
        }
    }
    std::vector<std::vector<std::string>> guias_grabadas() {
        EXPECT_TRUE(db.Connect(parameters_for(engine()), ""));
        auto filas =
            rows(db, "select numero, nombrecons from CONOCIMIENTOS where numero like 'UY9%' order by numero");
        exec(db, "delete from CONOCIMIENTOS where numero like 'UY9%'");
        db.DeConnect();
        return filas;
    }
};

TEST_P(PlanillaHostilTest, CadaLibroSeLeeOSeRechazaConSuMotivoSinColgarseNiCrecer) {
    for (const CasoPlanilla& c : kCasos) {
        SCOPED_TRACE(c.caso);
        limpio_carpetas();
        configuro("PREALERTA", c.ext);
        const std::string nombre = std::string("a_hostil.") + c.ext;
        ASSERT_TRUE(escribo_hostil(c.caso, entrada + "/" + nombre));

        const Corrida r = corro_programa({alias(), "--lote=preAlerta", "--importar"}, 300);
        ASSERT_TRUE(r.termino_bien()) << "senal " << r.senal << (r.vencida ? ", vencida" : "") << "\n"
                                      << r.errores;
        EXPECT_EQ(r.salida, c.salida) << r.salida_std << r.errores;
        if (c.salida == 0)
            EXPECT_EQ(lineas_iguales(r.salida_std, c.mensaje), 1) << r.salida_std;
        else
            EXPECT_TRUE(contiene(r.errores, c.mensaje)) << r.errores;
        if (c.detalle) {
            EXPECT_EQ(lineas_iguales(r.salida_std, c.detalle), 1) << r.salida_std;
            EXPECT_FALSE(contiene(r.errores, "versión BIFF")) << r.errores;
        }
        EXPECT_LT(r.rss_max_kb, kMemoriaMaxKb);
        EXPECT_FALSE(contiene(r.errores, "Sanitizer")) << r.errores;
        // Refused: in Rechazados; read: processed.
        EXPECT_EQ(fs::exists(temporal + "/Rechazados/" + nombre), c.salida != 0);
        EXPECT_EQ(fs::exists(temporal + "/Procesados/" + nombre + ".pro"), c.salida == 0);
        EXPECT_EQ(guias_grabadas(), c.guias);
    }
}

// A workbook swapped, after the batch listed it, for a link to a private file or for a pipe
// nobody writes to: the batch stops itself after taking the file before it, the test swaps the
// second, and the batch goes on. It refuses the second in words (the status of a workbook that
// ends its batch), reads nothing through the link and does not wait on the pipe.
TEST_P(PlanillaHostilTest, UnLibroCambiadoPorEnlaceOTuberiaTrasListarloSeRechaza) {
    const std::string secreto = scratch_folder() + "/secreto_planilla.xls";
    escribo_archivo(secreto, "root:x:0:0:SECRETO:/root:/bin/bash\n");
    struct Cambio {
        const char* caso;
        std::function<int(const std::string&)> pongo; // puts it at the path; 0 when done
        const char* motivo;
    };
    const Cambio cambios[] = {
        {"enlace", [&](const std::string& ruta) { return ::symlink(secreto.c_str(), ruta.c_str()); },
         "es un enlace simbólico, que no se sigue"},
        {"tuberia", [](const std::string& ruta) { return ::mkfifo(ruta.c_str(), 0600); },
         "no es un archivo (es una tubería)"},
    };
    for (const Cambio& c : cambios) {
        SCOPED_TRACE(c.caso);
        limpio_carpetas();
        configuro("PREALERTA", "xls");
        fs::copy_file(source_path("tests/importers/fixtures/planillas/prealerta_lote.xls"),
                      entrada + "/a_bueno.xls");
        fs::copy_file(source_path("tests/importers/fixtures/planillas/prealerta_segundo.xls"),
                      entrada + "/b_cambiado.xls");
        ::setenv("REZ_CORTE_PAUSA", "toma:1", 1);
        const int pid = arranco_programa({alias(), "--lote=preAlerta"});
        ::unsetenv("REZ_CORTE_PAUSA");
        ASSERT_TRUE(espero_detenido(pid)) << "el programa no llego a tomar su primer archivo";
        fs::remove(entrada + "/b_cambiado.xls");
        ASSERT_EQ(c.pongo(entrada + "/b_cambiado.xls"), 0);
        ::kill(pid, SIGCONT);
        const Corrida r = espero_programa(pid, 300);

        ASSERT_TRUE(r.termino_bien()) << "senal " << r.senal << (r.vencida ? ", vencida" : "") << "\n"
                                      << r.errores;
        // Not a file any more: left where it is, with its line, as the listing leaves such names;
        // the batch goes on.
        EXPECT_EQ(r.salida, 0) << r.salida_std << r.errores;
        EXPECT_TRUE(contiene(r.salida_std,
                             "No se pudo leer el archivo '" + entrada + "/b_cambiado.xls': " + c.motivo))
            << r.salida_std;
        EXPECT_FALSE(contiene(r.salida_std + r.errores, "SECRETO"));
        EXPECT_TRUE(fs::exists(temporal + "/Procesados/a_bueno.xls.pro") ||
                    fs::exists(temporal + "/Pendientes/preAlerta/a_bueno.xls"));
        const bool enlace = std::string(c.caso) == "enlace";
        struct stat st {};
        EXPECT_EQ(::lstat((entrada + "/b_cambiado.xls").c_str(), &st), 0) << r.salida_std;
        EXPECT_TRUE(enlace ? S_ISLNK(st.st_mode) : S_ISFIFO(st.st_mode)) << std::oct << st.st_mode;
    }
    EXPECT_EQ(leo_archivo(secreto), "root:x:0:0:SECRETO:/root:/bin/bash\n");
}

// Bad input does not depend on the engine: one leg is enough.
INSTANTIATE_TEST_SUITE_P(Engines, PlanillaHostilTest, ::testing::Values(Engine::SQLite), EngineName());
