// A file is done only when its guides are in the database: read whole, it waits in
// TEMP/Pendientes/<clase>; whatever ends the run before its guides are saved (a kill, a lost
// database, a signal) leaves it there, and the next batch of its kind reads it again. Each fault
// is reached by something the test holds: on PostgreSQL the row of a recorded guide the file
// takes over (the save stops inside that guide), on SQLite the program's own output, which the
// test stops reading (it stops between two guides).
#include "archivo_cambiante.h"
#include "bloqueo_ajeno.h"
#include "hijo_en_curso.h"
#include "lote_yumo.h"
#include "proceso.h"
#include "rechazo_en_la_base.h"
#include "retencion.h"
#include "salida_retenida.h"

#include "util/text.h"

#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>
#include <sys/resource.h>
#include <sys/wait.h>

namespace fs = std::filesystem;
using namespace rez;
using namespace rez::test;

namespace {

// The save is held once this many guides are saved.
constexpr int kRetenida = 3;

std::vector<std::string> lineas_con(const std::string& texto, const std::string& parte) {
    std::vector<std::string> out;
    for (const std::string& l : split_lines(texto))
        if (contiene(l, parte)) out.push_back(l);
    return out;
}

} // namespace

class PendientesTest : public ProcesoTest {
protected:
    void SetUp() override {
        ProcesoTest::SetUp();
        configuro("YUMO", "xml");
    }

    // Enough guides on SQLite for the held output to stop the save before its end.
    int guias() const { return engine() == Engine::SQLite ? 300 : 20; }

    // lote.xml: guides the database already holds on an entry manifest, so that the save takes
    // each over (and a file read twice still leaves each on its one row).
    void preparo_registradas() {
        lote_ = lote_yumo("PE", guias(), 1);
        escribo_archivo(entrada + "/lote.xml", lote_.xml);
        ASSERT_TRUE(db.Connect(parameters_for(engine()), ""));
        exec(
            db,
            "insert into MANIFIESTOS (id, tipo_transporte, tipo_manif, numero_manif, recinto, fecha, estado) "
            "values (500, 4, 0, 'REGISTRO', '2081', '20240301', 3)");
        for (int i = 0; i < guias(); ++i)
            exec(db, "insert into CONOCIMIENTOS (id, manifiesto, numero, Bultos, nombrecons) values (" +
                         std::to_string(1000 + i) + ", 500, '" + numero_de_lote("PE", i) +
                         "', 0, 'ANTERIOR')");
        db.DeConnect();
    }

    // Starts `--lote=yumo --importar` and holds its save once kRetenida guides are saved.
    void arranco_retenida() {
        if (engine() == Engine::PostgreSQL)
            retencion_.tomo("select id from CONOCIMIENTOS where id = " + std::to_string(1000 + kRetenida) +
                            " for update");
        hijo_ =
            std::make_unique<SalidaRetenida>(std::vector<std::string>{alias(), "--lote=yumo", "--importar"});
        EXPECT_TRUE(hijo_->retengo_tras("ingresada correctamente", kRetenida)) << "no llego a grabar";
    }
    // Lets it go on and collects what it did.
    Corrida espero_fin() {
        retencion_.suelto();
        return hijo_->suelto_y_espero(300);
    }

    // Every guide of lote.xml once, with the file's data; the file processed, nothing pending.
    void todo_una_vez() {
        ASSERT_TRUE(db.Connect(parameters_for(engine()), ""));
        EXPECT_EQ(count(db, "CONOCIMIENTOS", "numero like 'PE%'"), guias());
        EXPECT_EQ(count(db, "CONOCIMIENTOS", "numero like 'PE%' and nombrecons = 'ANTERIOR'"), 0);
        EXPECT_EQ(count(db, "CONOC_PAGOS", "idCono >= 1000"), guias() * lote_.pagos);
        db.DeConnect();
        EXPECT_TRUE(leo_archivo(temporal + "/Procesados/lote.xml.pro") == lote_.xml);
        EXPECT_TRUE(archivos_en(temporal + "/Pendientes/yumo").empty());
        EXPECT_FALSE(fs::exists(entrada + "/lote.xml"));
    }

    // The file waits in Pendientes, not processed.
    void pendiente() {
        EXPECT_TRUE(leo_archivo(temporal + "/Pendientes/yumo/lote.xml") == lote_.xml);
        EXPECT_FALSE(fs::exists(temporal + "/Procesados/lote.xml.pro"));
        EXPECT_FALSE(fs::exists(entrada + "/lote.xml"));
    }

    Corrida vuelvo_a_correr() {
        const Corrida r = corro_programa({alias(), "--lote=yumo", "--importar"}, 300);
        EXPECT_TRUE(r.termino_bien()) << r.errores;
        EXPECT_EQ(r.salida, 0) << r.salida_std << r.errores;
        EXPECT_TRUE(contiene(r.salida_std, "Se retoma el archivo pendiente lote.xml")) << r.salida_std;
        return r;
    }

    static std::vector<std::string> archivos_en(const std::string& carpeta) {
        std::vector<std::string> out;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(carpeta, ec))
            if (e.path().filename().string()[0] != '.') out.push_back(e.path().filename().string());
        return out;
    }

    LoteYumo lote_;
    Retencion retencion_{engine()};
    std::unique_ptr<SalidaRetenida> hijo_;
};

// Killed with SIGKILL in the middle of a save: the file waits, and a plain rerun saves the rest.
TEST_P(PendientesTest, MatadoAMitadDeLaGrabacionLaCorridaSiguienteLaTermina) {
    preparo_registradas();
    arranco_retenida();
    // While it saves, the kind is still its own: another run, with a file of its own to read,
    // touches nothing.
    escribo_archivo(entrada + "/otro.xml", "<MANIFIESTO/>");
    const Corrida otra = corro_programa({alias(), "--lote=yumo"}, 300);
    EXPECT_EQ(otra.salida, 0) << otra.salida_std << otra.errores;
    EXPECT_TRUE(contiene(otra.salida_std, "Otra ejecucion de yumo en curso")) << otra.salida_std;
    EXPECT_TRUE(fs::exists(entrada + "/otro.xml"));
    fs::remove(entrada + "/otro.xml");
    ::kill(hijo_->pid(), SIGKILL);
    const Corrida r = espero_fin();
    EXPECT_EQ(r.senal, SIGKILL);
    pendiente();

    vuelvo_a_correr();
    todo_una_vez();
}

// SIGTERM (a logout, a shutdown, the service manager) during a save: the guide in hand is
// finished, the run stops with status 3 and says so, the file waits for the next run.
TEST_P(PendientesTest, SigtermTerminaLaGuiaEnCursoYDejaElArchivoPendiente) {
    preparo_registradas();
    arranco_retenida();
    ::kill(hijo_->pid(), SIGTERM);
    const Corrida r = espero_fin();
    ASSERT_TRUE(r.termino_bien()) << r.errores;
    EXPECT_EQ(r.salida, 3) << r.salida_std << r.errores;
    const auto detenida = lineas_con(r.salida_std, "Corrida detenida por SIGTERM: ");
    ASSERT_EQ(detenida.size(), 1u) << r.salida_std;
    EXPECT_TRUE(contiene(detenida[0], " guias sin grabar; sus archivos quedan pendientes")) << detenida[0];
    EXPECT_LT(cuento_apariciones(r.salida_std, "ingresada correctamente"), guias());
    EXPECT_FALSE(contiene(r.salida_std, "Proceso finalizado"));
    pendiente();

    vuelvo_a_correr();
    todo_una_vez();
}

// A new file of the same name arriving while the save runs is a new file: it stays in the input
// folder, and only the file that was read is moved.
TEST_P(PendientesTest, UnArchivoDelMismoNombreQueLlegaDuranteLaGrabacionNoSeToca) {
    preparo_registradas();
    arranco_retenida();
    escribo_archivo(entrada + "/lote.xml", "llego durante la grabacion");
    const Corrida r = espero_fin();
    ASSERT_TRUE(r.termino_bien()) << r.errores;
    EXPECT_EQ(r.salida, 0) << r.salida_std << r.errores;
    EXPECT_TRUE(leo_archivo(temporal + "/Procesados/lote.xml.pro") == lote_.xml);
    EXPECT_EQ(leo_archivo(entrada + "/lote.xml"), "llego durante la grabacion");
}

// The database lost in the middle of a save: PostgreSQL ends the program's session while it
// waits inside a guide. The run stops at once with status 3, the file waits, and the next run
// saves everything.
TEST_P(PendientesTest, LaBasePerdidaDetieneLaGrabacionYElArchivoQuedaPendiente) {
    if (engine() == Engine::SQLite) GTEST_SKIP() << "SQLite: ver PendientesDiscoLlenoTest";
    preparo_registradas();
    arranco_retenida();
    ASSERT_TRUE(db.Connect(parameters_for(engine()), ""));
    // Its session is the one waiting for the row the test holds.
    bool terminada = false;
    for (int i = 0; i < 100000 && !terminada && !termino(hijo_->pid()); ++i)
        terminada = value(db, "select count(pg_terminate_backend(pid)) from pg_stat_activity where datname = "
                              "current_database() and wait_event_type = 'Lock'") != "0";
    db.DeConnect();
    EXPECT_TRUE(terminada);
    const Corrida r = espero_fin();
    ASSERT_TRUE(r.termino_bien()) << r.errores;
    EXPECT_EQ(r.salida, 3) << r.salida_std << r.errores;
    EXPECT_EQ(lineas_con(r.salida_std, "Se perdio la base de datos: ").size(), 1u) << r.salida_std;
    EXPECT_TRUE(contiene(r.errores, "vuelva a iniciarlo")) << r.errores;
    // The guide in hand when the session ended is not one the database refused.
    EXPECT_FALSE(contiene(r.errores, numero_de_lote("PE", kRetenida) + "\t")) << r.errores;
    EXPECT_FALSE(fs::exists(temporal + "/Rechazados"));
    pendiente();

    vuelvo_a_correr();
    todo_una_vez();
}

// A statement of one guide other than its row's (a payment line) refused by the database: that
// guide is named and rolled back, the others are saved, the file goes to Rechazados (status 4).
TEST_P(PendientesTest, UnPagoRechazadoEsDeSuGuiaYLaCorridaSigue) {
    preparo_registradas();
    const std::string numero = numero_de_lote("PE", 5);
    ASSERT_TRUE(db.Connect(parameters_for(engine()), ""));
    rechazo_en_la_base(db, engine(), "CONOC_PAGOS", "NEW.idCono = 1005");
    db.DeConnect();
    const Corrida r = corro_programa({alias(), "--lote=yumo", "--importar"}, 300);
    ASSERT_TRUE(r.termino_bien()) << r.errores;
    EXPECT_EQ(r.salida, 4) << r.salida_std << r.errores;
    const auto linea = lineas_con(r.errores, numero + "\t");
    ASSERT_EQ(linea.size(), 1u) << r.errores;
    EXPECT_TRUE(contiene(linea[0], "rechazada por la base")) << linea[0];
    EXPECT_TRUE(contiene(r.errores, "no grabadas: 1")) << r.errores;
    EXPECT_EQ(cuento_apariciones(r.salida_std, "ingresada correctamente"), guias() - 1);
    EXPECT_TRUE(leo_archivo(temporal + "/Rechazados/lote.xml") == lote_.xml);
    ASSERT_TRUE(db.Connect(parameters_for(engine()), ""));
    // Rolled back whole: its row as recorded, its payments none.
    EXPECT_EQ(value(db, "select nombrecons from CONOCIMIENTOS where id = 1005"), "ANTERIOR");
    EXPECT_EQ(count(db, "CONOC_PAGOS", "idCono = 1005"), 0);
    EXPECT_EQ(count(db, "CONOCIMIENTOS", "numero like 'PE%' and nombrecons = 'ANTERIOR'"), 1);
}

// A guide repeated in two files gathers from both: the database refusing it sends both files
// to Rechazados, while the guides only one of them carries are saved.
TEST_P(PendientesTest, UnaGuiaRepetidaEnDosArchivosEsDeAmbos) {
    escribo_archivo(entrada + "/a.xml", lote_yumo("RP", 2).xml);
    const std::string b = replace_all(lote_yumo("RQ", 2).xml, "RQ0000", "RP0001");
    escribo_archivo(entrada + "/b.xml", b);
    ASSERT_TRUE(db.Connect(parameters_for(engine()), ""));
    rechazo_guia(db, engine(), "RP0001");
    db.DeConnect();
    const Corrida r = corro_programa({alias(), "--lote=yumo", "--importar"}, 300);
    ASSERT_TRUE(r.termino_bien()) << r.errores;
    EXPECT_EQ(r.salida, 4) << r.salida_std << r.errores;
    EXPECT_TRUE(contiene(r.salida_std, "Guia: RP0000 ingresada correctamente")) << r.salida_std;
    EXPECT_TRUE(contiene(r.salida_std, "Guia: RQ0001 ingresada correctamente")) << r.salida_std;
    for (const char* nombre : {"a.xml", "b.xml"}) {
        EXPECT_TRUE(fs::exists(temporal + "/Rechazados/" + nombre)) << nombre;
        EXPECT_FALSE(fs::exists(temporal + "/Procesados/" + std::string(nombre) + ".pro")) << nombre;
        EXPECT_TRUE(contiene(r.salida_std,
                             "Archivo rechazado: " + std::string(nombre) + ": no se grabo la guia RP0001"))
            << r.salida_std;
    }
}

// A workbook that fails part-way is all or nothing: the guides of its rows before the failure do
// not stay in the collection, and the save run that follows saves none of them.
TEST_P(PendientesTest, UnaPlanillaQueFallaAMitadNoDejaGuias) {
    configuro("ESHOP", "xls");
    fs::copy_file(source_path("tests/importers/fixtures/planillas/eshop_error_fila4.xls"),
                  entrada + "/e.xls");
    const Corrida r = corro_programa({alias(), "--lote=eShop", "--importar"}, 300);
    ASSERT_TRUE(r.termino_bien()) << r.errores;
    EXPECT_EQ(r.salida, 3) << r.salida_std << r.errores;
    EXPECT_FALSE(contiene(r.salida_std, "ingresada correctamente")) << r.salida_std;
    EXPECT_TRUE(contiene(r.errores, "no grabadas: 0")) << r.errores;
    EXPECT_TRUE(fs::exists(temporal + "/Rechazados/e.xls"));
    ASSERT_TRUE(db.Connect(parameters_for(engine()), ""));
    EXPECT_EQ(count(db, "CONOCIMIENTOS", "manifiesto = 999996"), 0);
}

// An XML file that is not well-formed (cut short, still being written) goes to Rechazados, never
// to Procesados; the batch goes on with the next file and the run ends with status 3.
TEST_P(PendientesTest, UnXmlMalFormadoVaARechazados) {
    const std::string muestra = leo_archivo(source_path("samples/yumo/yumo_20240311.xml"));
    escribo_archivo(entrada + "/a_cortado.xml", muestra.substr(0, muestra.size() / 2));
    escribo_archivo(entrada + "/b_bueno.xml", muestra);
    const Corrida r = corro_programa({alias(), "--lote=yumo", "--importar"}, 300);
    ASSERT_TRUE(r.termino_bien()) << r.errores;
    EXPECT_EQ(r.salida, 3) << r.salida_std << r.errores;
    EXPECT_TRUE(contiene(r.salida_std, "Archivo rechazado: a_cortado.xml: Error al leer el XML"))
        << r.salida_std;
    EXPECT_TRUE(leo_archivo(temporal + "/Rechazados/a_cortado.xml") == muestra.substr(0, muestra.size() / 2));
    EXPECT_FALSE(fs::exists(temporal + "/Procesados/a_cortado.xml.pro"));
    EXPECT_TRUE(fs::exists(temporal + "/Procesados/b_bueno.xml.pro"));
}

// Settling: a copy that kept the sender's old modification time, and a file dated in the future,
// are new by their status-change time; still being copied once the run's wait is over, they are
// left for a later run with their reason.
TEST_P(PendientesTest, ElReposoMiraCuandoLlegoElArchivo) {
    struct Caso {
        const char* nombre;
        long desplazamiento; // seconds from now of its modification time
        const char* motivo;
    };
    const Caso casos[] = {
        {"viejo.xml", -30L * 24 * 3600, "modificado hace menos de 1 segundos"},
        {"futuro.xml", 30L * 24 * 3600, "con fecha futura, copiado hace menos de 1 segundos"},
    };
    const std::string muestra = leo_archivo(source_path("samples/yumo/yumo_20240311.xml"));
    std::vector<std::unique_ptr<ArchivoCambiante>> copiandose;
    for (const Caso& c : casos) {
        escribo_archivo(entrada + "/" + c.nombre, muestra);
        copiandose.push_back(std::make_unique<ArchivoCambiante>(entrada + "/" + c.nombre, c.desplazamiento));
    }
    const Corrida r = corro_programa({alias(), "--lote=yumo", "--reposo=1"}, 300);
    copiandose.clear();
    ASSERT_TRUE(r.termino_bien()) << r.errores;
    EXPECT_EQ(r.salida, 0) << r.salida_std << r.errores;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_TRUE(contiene(r.salida_std,
                             "Se deja para la proxima corrida '" + std::string(c.nombre) + "': " + c.motivo))
            << r.salida_std;
        EXPECT_TRUE(fs::exists(entrada + "/" + c.nombre));
    }
    EXPECT_TRUE(contiene(r.salida_std, "Se encontraron 0 de archivos")) << r.salida_std;
}

// A batch that empties the collection after unsaved guides of an earlier batch would drop them:
// the command line is refused before anything runs.
TEST_P(PendientesTest, UnLoteQueDescartariaGuiasSinGrabarSeRechaza) {
    const struct {
        std::vector<std::string> pasos;
        int salida;
    } casos[] = {
        {{"--lote=jrx", "--lote=eShop", "--importar"}, 2},
        {{"--lote=yumo", "--lote=viajes"}, 2},
        {{"--lote=jrx", "--lote=jrx", "--importar"}, 0},
        {{"--lote=eShop", "--lote=jrx", "--importar"}, 0},
        {{"--lote=yumo", "--importar", "--lote=viajes", "--importar"}, 0},
    };
    fs::copy_file(source_path("samples/yumo/yumo_20240311.xml"), entrada + "/y.xml");
    for (const auto& c : casos) {
        std::vector<std::string> argumentos{alias()};
        argumentos.insert(argumentos.end(), c.pasos.begin(), c.pasos.end());
        SCOPED_TRACE(join_lines(c.pasos, " "));
        const Corrida r = corro_programa(argumentos, 300);
        ASSERT_TRUE(r.termino_bien()) << r.errores;
        EXPECT_EQ(r.salida, c.salida) << r.salida_std << r.errores;
        if (c.salida == 2) {
            EXPECT_TRUE(r.salida_std.empty()) << r.salida_std;
            EXPECT_TRUE(contiene(r.errores, c.pasos[0].substr(7)) &&
                        contiene(r.errores, c.pasos[1].substr(7)))
                << r.errores;
            EXPECT_TRUE(fs::exists(entrada + "/y.xml")) << "a refused line reads nothing";
        }
    }
}

// The locks of the whole command line are taken before anything runs: a run one of whose kinds
// another run holds reads, moves and saves nothing, and does not connect.
TEST_P(PendientesTest, UnaClaseTomadaDetieneLaLineaEnteraAntesDeEmpezar) {
    fs::copy_file(source_path("samples/yumo/yumo_20240311.xml"), entrada + "/y.xml");
    BloqueoAjeno otra(ClaseArchivo::JRX);
    const Corrida r = corro_programa({alias(), "--lote=yumo", "--lote=jrx", "--importar"}, 300);
    ASSERT_TRUE(r.termino_bien()) << r.errores;
    EXPECT_EQ(r.salida, 0) << r.salida_std << r.errores;
    EXPECT_TRUE(contiene(r.salida_std, "Otra ejecucion de jrx en curso")) << r.salida_std;
    EXPECT_FALSE(contiene(r.salida_std, "Conectado a la base de datos")) << r.salida_std;
    EXPECT_FALSE(contiene(r.salida_std, "Buscando archivos")) << r.salida_std;
    EXPECT_TRUE(fs::exists(entrada + "/y.xml"));
    EXPECT_FALSE(fs::exists(temporal + "/Pendientes/yumo/y.xml"));
}

REZ_ON_BOTH_ENGINES(PendientesTest);

// SQLite's disk filling up during a save (the file-size limit of the process, with SIGXFSZ
// ignored so that a write beyond it fails instead of killing it): the run stops as with a lost
// database, and once there is room the next run saves everything.
class PendientesDiscoLlenoTest : public PendientesTest {};

TEST_P(PendientesDiscoLlenoTest, ElDiscoLlenoDetieneLaGrabacionYElArchivoQuedaPendiente) {
    preparo_registradas();
    // The schema steps of a first start write too: done before the limit is set.
    ASSERT_EQ(corro_programa({alias(), "--importar"}, 300).salida, 0);
    // Room for a few guides' pages beyond the database file (its write-ahead log starts empty).
    const rlim_t limite = static_cast<rlim_t>(fs::file_size(sqlite_file()) + 128 * 1024);
    rlimit antes{};
    ::getrlimit(RLIMIT_FSIZE, &antes);
    struct sigaction ignorar {
    }, anterior{};
    ignorar.sa_handler = SIG_IGN;
    ::sigaction(SIGXFSZ, &ignorar, &anterior);
    rlimit nuevo{limite, antes.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &nuevo);
    const int pid = arranco_programa({alias(), "--lote=yumo", "--importar"});
    ::setrlimit(RLIMIT_FSIZE, &antes);
    ::sigaction(SIGXFSZ, &anterior, nullptr);
    const Corrida r = espero_programa(pid, 300);
    ASSERT_TRUE(r.termino_bien()) << r.errores;
    EXPECT_EQ(r.salida, 3) << r.salida_std << r.errores;
    EXPECT_EQ(lineas_con(r.salida_std, "Se perdio la base de datos: ").size(), 1u) << r.salida_std;
    EXPECT_LT(cuento_apariciones(r.salida_std, "ingresada correctamente"), guias());
    EXPECT_FALSE(fs::exists(temporal + "/Rechazados"));
    pendiente();

    vuelvo_a_correr();
    todo_una_vez();
}

INSTANTIATE_TEST_SUITE_P(Engines, PendientesDiscoLlenoTest, ::testing::Values(Engine::SQLite), EngineName());
