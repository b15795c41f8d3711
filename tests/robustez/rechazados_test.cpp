// Files the program could not finish go to TEMP/Rechazados, never to Procesados, and what a
// scheduler reads (exit status, standard error) says so: the file that ended a batch, and,
// without a window, a file with a guide the database refused.
#include "proceso.h"
#include "rechazo_en_la_base.h"

#include "util/text.h"

#include <filesystem>

namespace fs = std::filesystem;
using namespace rez;
using namespace rez::test;

namespace {

// Lines of `texto` that start with `inicio`.
std::vector<std::string> lineas_con(const std::string& texto, const std::string& inicio) {
    std::vector<std::string> out;
    for (const std::string& l : split_lines(texto))
        if (l.rfind(inicio, 0) == 0) out.push_back(l);
    return out;
}

} // namespace

class RechazadosTest : public ProcesoTest {};

// Pre-alert a_ok, b_mal (not a workbook), c_ok: the batch ends at b_mal, which would end every
// later batch first; c_ok was never read and must not be marked processed by the save run.
TEST_P(RechazadosTest, TheFileThatEndsABatchIsRefusedAndTheFilesAfterItWait) {
    configuro("PREALERTA", "xls");
    const std::string planilla = source_path("tests/importers/fixtures/planillas/prealerta_lote.xls");
    fs::copy_file(planilla, entrada + "/a_ok.xls");
    escribo_archivo(entrada + "/b_mal.xls", "esto no es una planilla");
    fs::copy_file(planilla, entrada + "/c_ok.xls");
    fs::create_directories(temporal + "/Rechazados");
    escribo_archivo(temporal + "/Rechazados/b_mal.xls", "de antes");

    Corrida r = corro_programa({alias(), "--lote=preAlerta", "--importar"}, 300);
    ASSERT_TRUE(r.termino_bien()) << r.errores;
    EXPECT_EQ(r.salida, 3) << r.salida_std << r.errores;
    const std::vector<std::string> rechazo = lineas_con(r.salida_std, "Archivo rechazado: ");
    ASSERT_EQ(rechazo.size(), 1u) << r.salida_std;
    EXPECT_TRUE(contiene(rechazo[0], "Archivo rechazado: b_mal.xls: No se pudo leer la planilla"))
        << rechazo[0];
    EXPECT_TRUE(contiene(r.salida_std, "ingresada correctamente")) << "the guides of a_ok are saved";
    EXPECT_TRUE(fs::exists(temporal + "/Procesados/a_ok.xls.pro"));
    EXPECT_FALSE(fs::exists(entrada + "/b_mal.xls"));
    EXPECT_EQ(leo_archivo(temporal + "/Rechazados/b_mal.xls"), "de antes");
    EXPECT_EQ(leo_archivo(temporal + "/Rechazados/b_mal-1.xls"), "esto no es una planilla");
    EXPECT_TRUE(fs::exists(entrada + "/c_ok.xls"));
    EXPECT_FALSE(fs::exists(temporal + "/Procesados/c_ok.xls.pro"));

    // The next batch reads the file that waited; saved, it is processed.
    r = corro_programa({alias(), "--lote=preAlerta", "--importar"}, 300);
    EXPECT_EQ(r.salida, 0) << r.salida_std << r.errores;
    EXPECT_TRUE(contiene(r.salida_std, "Se encontraron 1 de archivos")) << r.salida_std;
    EXPECT_TRUE(fs::exists(temporal + "/Procesados/c_ok.xls.pro"));
}

// The save refuses one guide of a.xml: the run goes on, the guide is named with the database's
// reason, the status is 4, and a.xml goes back to the operator instead of staying processed.
TEST_P(RechazadosTest, AGuideTheDatabaseRefusesIsNamedAndItsFileIsRefused) {
    configuro("YUMO", "xml");
    const std::string muestra = leo_archivo(source_path("samples/yumo/yumo_20240311.xml"));
    escribo_archivo(entrada + "/a.xml", muestra);
    escribo_archivo(entrada + "/b.xml", replace_all(muestra, "YM240311", "YB240311"));
    ASSERT_TRUE(db.Connect(parameters_for(engine()), ""));
    rechazo_guia(db, engine(), "YM240311003");
    db.DeConnect();

    const Corrida r = corro_programa({alias(), "--lote=yumo", "--importar"}, 300);
    ASSERT_TRUE(r.termino_bien()) << r.errores;
    EXPECT_EQ(r.salida, 4) << r.salida_std << r.errores;
    // The database's reason, whole and on one line (the server's message has two).
    const std::vector<std::string> log = lineas_con(r.salida_std, "Guia: YM240311003 no se grabo: ");
    ASSERT_EQ(log.size(), 1u) << r.salida_std;
    EXPECT_TRUE(contiene(log[0], "guia rechazada por la base")) << log[0];
    const std::vector<std::string> err = lineas_con(r.errores, "YM240311003\t");
    ASSERT_EQ(err.size(), 1u) << r.errores;
    EXPECT_EQ(err[0], "YM240311003\t" + log[0].substr(log[0].find(": ", 6) + 2));
    EXPECT_EQ(lineas_con(r.errores, "YB240311").size(), 0u) << r.errores;
    EXPECT_EQ(lineas_con(r.salida_std, "Archivo rechazado: a.xml: no se grabo la guia YM240311003").size(),
              1u)
        << r.salida_std;
    EXPECT_TRUE(contiene(r.salida_std, "Guia: YB240311003 ingresada correctamente")) << r.salida_std;
    EXPECT_EQ(leo_archivo(temporal + "/Rechazados/a.xml"), muestra);
    EXPECT_FALSE(fs::exists(temporal + "/Procesados/a.xml.pro"));
    EXPECT_FALSE(fs::exists(entrada + "/a.xml"));
    EXPECT_TRUE(fs::exists(temporal + "/Procesados/b.xml.pro"));
    ASSERT_TRUE(db.Connect(parameters_for(engine()), ""));
    EXPECT_EQ(count(db, "CONOCIMIENTOS", "numero = 'YM240311003'"), 0);
    EXPECT_EQ(count(db, "CONOCIMIENTOS", "numero = 'YM240311001'"), 1);
    db.DeConnect();

    // Put back once the cause is gone, it is read and saved like any other file.
    ASSERT_TRUE(db.Connect(parameters_for(engine()), ""));
    quito_rechazo(db, engine());
    db.DeConnect();
    fs::rename(temporal + "/Rechazados/a.xml", entrada + "/a.xml");
    const Corrida otra = corro_programa({alias(), "--lote=yumo", "--importar"}, 300);
    EXPECT_EQ(otra.salida, 0) << otra.salida_std << otra.errores;
    EXPECT_TRUE(contiene(otra.salida_std, "Guia: YM240311003 ingresada correctamente")) << otra.salida_std;
    EXPECT_TRUE(fs::exists(temporal + "/Procesados/a.xml.pro"));
}

// An error that reaches the start-up's failure handling (the remaining steps skipped) is an
// error of the run, even when the batches after it work: BULTOS is gone, so adding its column
// at start fails after the objects a YUMO batch needs are made.
TEST_P(RechazadosTest, AStartUpErrorGivesStatus3AfterTheStepsRan) {
    configuro("YUMO", "xml");
    fs::copy_file(source_path("samples/yumo/yumo_20240311.xml"), entrada + "/a.xml");
    ASSERT_TRUE(db.Connect(parameters_for(engine()), ""));
    exec(db, "DROP TABLE BULTOS");
    db.DeConnect();
    const Corrida r = corro_programa({alias(), "--lote=yumo", "--importar"}, 300);
    ASSERT_TRUE(r.termino_bien()) << r.errores;
    EXPECT_EQ(r.salida, 3) << r.salida_std << r.errores;
    EXPECT_FALSE(contiene(r.salida_std, "Prontos para procesar")) << r.salida_std;
    EXPECT_TRUE(contiene(r.salida_std, "ingresada correctamente")) << r.salida_std;
    EXPECT_TRUE(contiene(r.errores, "no grabadas: 0")) << r.errores;
}

REZ_ON_BOTH_ENGINES(RechazadosTest);
