// Faults in the middle of a save run of 2,000 guides: the program killed at random points, the
// database server stopped under it. Afterwards no guide is half written, and the next run
// after a fresh batch saves everything.
#include "hijo_en_curso.h"
#include "lote_yumo.h"
#include "proceso.h"

#include "soporte/sql_script.h"
#include "util/InifilesX.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sys/wait.h>
#include <thread>

namespace fs = std::filesystem;
using namespace rez;
using namespace rez::test;

namespace {

constexpr int kGuias = 2000;
// Kills per engine: twenty in all over the two engines.
constexpr int kMuertes = 10;

// The sample's first guide, repeated under the numbers "RB<serie><0000..1999>".
LoteYumo lote_de(int serie) {
    const std::string t = std::to_string(serie);
    return lote_yumo("RB" + std::string(t.size() < 2 ? 2 - t.size() : 0, '0') + t, kGuias);
}

} // namespace

// Run by the entries robustez_fallas.* only, which set REZ_TEST_FALLAS.
static bool fallas_pedidas() {
    return std::getenv("REZ_TEST_FALLAS") != nullptr;
}

class FallasGrabacionTest : public ProcesoTest {
protected:
    void SetUp() override {
        if (!fallas_pedidas()) GTEST_SKIP() << "corre en robustez_fallas.*";
        ProcesoTest::SetUp();
    }

    // A new batch folder holding one file of 2,000 new guides.
    LoteYumo preparo(int serie) {
        for (const std::string& d : {entrada, temporal}) {
            fs::remove_all(d);
            fs::create_directories(d);
        }
        configuro("YUMO", "xml");
        LoteYumo l = lote_de(serie);
        escribo_archivo(entrada + "/lote.xml", l.xml);
        return l;
    }

    // No guide row holding only its key, and every guide with all its goods and payments.
    void sin_guias_a_medias(DBConn& base, const LoteYumo& l) {
        EXPECT_EQ(count(base, "CONOCIMIENTOS", "numero is null or manifiesto is null"), 0);
        EXPECT_EQ(
            count(base, "CONOCIMIENTOS c",
                  "c.numero like 'RB%' and ((select count(*) from CONOC_PAGOS p where p.idCono = c.id) <> " +
                      std::to_string(l.pagos) +
                      " or (select count(*) from CONOC_MERCADERIAS m where m.idCono = c.id) <> " +
                      std::to_string(l.mercaderias) + ")"),
            0);
    }

    // Runs the batch and the save run, and kills the program once `matar_en` guides are saved.
    Corrida corro_y_mato(int matar_en) {
        const int pid = arranco_programa({alias(), "--lote=yumo", "--importar"});
        const auto limite = std::chrono::steady_clock::now() + std::chrono::minutes(5);
        while (!termino(pid) && grabadas_hasta_ahora(pid) < matar_en &&
               std::chrono::steady_clock::now() < limite)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ::kill(pid, SIGKILL);
        return espero_programa(pid, 60);
    }
};

TEST_P(FallasGrabacionTest, MatadoEnPuntosAlAzarNoDejaGuiasAMedias) {
    const unsigned semilla = std::random_device{}();
    SCOPED_TRACE("semilla " + std::to_string(semilla));
    std::mt19937 azar(semilla);
    // Up to nine tenths of the run, so that the kill always lands before its end.
    std::uniform_int_distribution<int> punto(0, kGuias * 9 / 10);
    int muertes = 0;
    for (int serie = 0; serie < kMuertes; ++serie) {
        const LoteYumo l = preparo(serie);
        const int en = punto(azar);
        const Corrida r = corro_y_mato(en);
        SCOPED_TRACE("matado tras " + std::to_string(en) + " guias");
        if (r.senal == SIGKILL) ++muertes;
        ASSERT_TRUE(db.Connect(parameters_for(engine()), ""));
        sin_guias_a_medias(db, l);
        // The file is still somewhere: in the input folder, waiting for its guides, or processed.
        EXPECT_TRUE(fs::exists(entrada + "/lote.xml") || fs::exists(temporal + "/Pendientes/yumo/lote.xml") ||
                    fs::exists(temporal + "/Procesados/lote.xml.pro"));
        db.DeConnect();
    }
    EXPECT_EQ(muertes, kMuertes);

    // A fresh batch then saves all of its guides.
    const LoteYumo l = preparo(kMuertes);
    const Corrida r = corro_programa({alias(), "--lote=yumo", "--importar"}, 600);
    ASSERT_TRUE(r.termino_bien()) << r.errores;
    EXPECT_EQ(r.salida, 0) << r.errores;
    EXPECT_EQ(cuento_apariciones(r.salida_std, "ingresada correctamente"), kGuias);
    ASSERT_TRUE(db.Connect(parameters_for(engine()), ""));
    EXPECT_EQ(count(db, "CONOCIMIENTOS", "numero like 'RB" + std::to_string(kMuertes) + "%'"), kGuias);
    sin_guias_a_medias(db, l);
}

REZ_ON_BOTH_ENGINES(FallasGrabacionTest);

// A PostgreSQL server of this test's own, stopped in the middle of a save run.
class ServidorDetenidoTest : public FallasGrabacionTest {
protected:
    void SetUp() override {
        if (!fallas_pedidas()) GTEST_SKIP() << "corre en robustez_fallas.*";
        if (!postgres_available()) GTEST_SKIP() << "PostgreSQL no disponible";
        // Outside the scratch folder: the server's own user must reach it.
        carpeta_pg = (fs::temp_directory_path() / ("rezpg-robustez-" + std::to_string(getpid()))).string();
        puerto = std::to_string(30000 + getpid() % 20000);
        const std::string orden = "bash " + source_path("scripts/pg-throwaway.sh") + " start " + carpeta_pg +
                                  " " + puerto + " >/dev/null";
        if (std::system(orden.c_str()) != 0) GTEST_SKIP() << "no se pudo iniciar un PostgreSQL propio";
        std::ofstream(scratch_folder() + "/odbc.ini", std::ios::app)
            << "[REZTEST_PGPROPIO_ADMIN]\nDriver=PostgreSQL Unicode\nServername=127.0.0.1\nPort=" << puerto
            << "\nDatabase=postgres\n\n[REZTEST_PGPROPIO]\nDriver=PostgreSQL "
               "Unicode\nServername=127.0.0.1\nPort="
            << puerto << "\nDatabase=courier\n\n";
        {
            DBConn admin;
            ASSERT_TRUE(admin.Connect(login("REZTEST_PGPROPIO_ADMIN"), ""));
            exec(admin, "CREATE DATABASE courier ENCODING 'UTF8' TEMPLATE template0");
        }
        ASSERT_TRUE(db.Connect(login("REZTEST_PGPROPIO"), ""));
        run_sql_file(db, source_path("db/courier_schema.sql"));
        run_sql_file(db, source_path("db/reference_data.sql"));
        db.DeConnect();
        entrada = scratch_folder() + "/r_entrada";
        temporal = scratch_folder() + "/r_temp";
        set_ini("", "BASE", "USER", login("").Username);
        set_ini("", "BASE", "PASS", login("").Password);
    }
    void TearDown() override {
        db.DeConnect();
        if (carpeta_pg.empty()) return;
        std::system(("bash " + source_path("scripts/pg-throwaway.sh") + " stop " + carpeta_pg).c_str());
    }
    static TDBParameters login(const std::string& alias) {
        TDBParameters p = parameters_for(Engine::PostgreSQL);
        p.Alias = alias;
        return p;
    }
    // The server's main process, as its data folder names it.
    std::string postmaster() {
        std::ifstream in(carpeta_pg + "/data/postmaster.pid");
        std::string pid;
        std::getline(in, pid);
        return pid;
    }
    void arranco_servidor() {
        const std::string bin = "$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)";
        const std::string orden = "runuser -u rezpg -- " + bin + "/pg_ctl -D " + carpeta_pg + "/data -l " +
                                  carpeta_pg + "/server.log -w -t 60 -o \"-c listen_addresses=127.0.0.1 -p " +
                                  puerto + " -k " + carpeta_pg + "/sock -c fsync=off\" start >/dev/null";
        ASSERT_EQ(std::system(orden.c_str()), 0);
    }
    std::string carpeta_pg, puerto;
};

TEST_P(ServidorDetenidoTest, ElServidorSeDetieneDuranteLaGrabacion) {
    LoteYumo l = preparo(30);
    const int pid = arranco_programa({"/ALIAS=REZTEST_PGPROPIO", "--lote=yumo", "--importar"});
    const auto limite = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    while (!termino(pid) && grabadas_hasta_ahora(pid) < kGuias / 4 &&
           std::chrono::steady_clock::now() < limite)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Immediate shutdown: every connection is cut where it stands.
    ::kill(std::stoi(postmaster()), SIGQUIT);
    const Corrida r = espero_programa(pid, 300);
    ASSERT_TRUE(r.termino_bien()) << r.errores;
    EXPECT_EQ(r.salida, 3) << r.salida_std << r.errores;
    EXPECT_FALSE(r.errores.empty());
    EXPECT_LT(cuento_apariciones(r.salida_std, "ingresada correctamente"), kGuias);
    // A lost database leaves the file waiting for its guides.
    EXPECT_TRUE(fs::exists(temporal + "/Pendientes/yumo/lote.xml"));

    for (int i = 0; i < 100 && fs::exists(carpeta_pg + "/data/postmaster.pid"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    arranco_servidor();
    ASSERT_TRUE(db.Connect(login("REZTEST_PGPROPIO"), ""));
    sin_guias_a_medias(db, l);
    db.DeConnect();

    l = preparo(31);
    const Corrida otra = corro_programa({"/ALIAS=REZTEST_PGPROPIO", "--lote=yumo", "--importar"}, 600);
    ASSERT_TRUE(otra.termino_bien()) << otra.errores;
    EXPECT_EQ(otra.salida, 0) << otra.errores;
    EXPECT_EQ(cuento_apariciones(otra.salida_std, "ingresada correctamente"), kGuias);
    ASSERT_TRUE(db.Connect(login("REZTEST_PGPROPIO"), ""));
    sin_guias_a_medias(db, l);
}

INSTANTIATE_TEST_SUITE_P(Engines, ServidorDetenidoTest, ::testing::Values(Engine::PostgreSQL), EngineName());
