// An older installation whose goods and payment tables have their unique index over the guide
// key alone refuses every guide's second line. The start replaces each such index with the one
// over the guide key and the line's position, once, even when several programs start at the
// same moment, and says so in the log; guides with several lines then save.
#include "hijo_en_curso.h"
#include "lote_yumo.h"
#include "proceso.h"
#include "puesto.h"

#include "db/indices.h"
#include "util/text.h"

#include <vector>

using namespace rez;
using namespace rez::test;

namespace {
const char* const kIndices[][2] = {{"CONOC_MERCADERIASX01", "CONOC_MERCADERIAS"},
                                   {"CONOC_PAGOSX01", "CONOC_PAGOS"}};

std::vector<std::string> columnas_en_mayusculas(DBConn& db, const char* tabla, const char* indice) {
    std::vector<std::string> out;
    for (const std::string& c : columnas_del_indice(db, tabla, indice))
        out.push_back(UpperCase(c));
    return out;
}
} // namespace

class IndiceLineasTest : public ProcesoTest {};

TEST_P(IndiceLineasTest, ProgramasQueArrancanALaVezLoReemplazanUnaVez) {
    ASSERT_TRUE(db.Connect(parameters_for(engine()), ""));
    // As the start used to create them.
    for (const auto& [indice, tabla] : kIndices) {
        exec(db, std::string("create unique index ") + indice + " on " + tabla + " (idCono)");
        ASSERT_EQ(columnas_en_mayusculas(db, tabla, indice), std::vector<std::string>{"IDCONO"});
    }
    db.DeConnect();

    constexpr int kProgramas = 3;
    std::vector<int> pids;
    for (int k = 0; k < kProgramas; ++k) {
        const std::string carpeta = scratch_folder() + "/arranque" + std::to_string(k);
        preparo_puesto(carpeta, engine(), {});
        Puesto puesto(carpeta);
        pids.push_back(arranco_programa({alias(), "--importar"}));
    }
    std::string salidas;
    for (int pid : pids) {
        const Corrida r = espero_programa(pid, 300);
        ASSERT_TRUE(r.termino_bien()) << r.errores;
        EXPECT_EQ(r.salida, 0) << r.salida_std << r.errores;
        EXPECT_EQ(errores_mostrados(r.errores), "");
        salidas += r.salida_std;
    }
    ASSERT_TRUE(db.Connect(parameters_for(engine()), ""));
    for (const auto& [indice, tabla] : kIndices) {
        EXPECT_EQ(cuento_apariciones(salidas, std::string("Indice ") + indice + " reemplazado"), 1)
            << salidas;
        EXPECT_EQ(columnas_en_mayusculas(db, tabla, indice), (std::vector<std::string>{"IDCONO", "ORDEN"}));
    }
    db.DeConnect();

    // Guides of two goods lines each, which the old index refused.
    const LoteYumo lote = lote_yumo("IX", 5, 1);
    ASSERT_EQ(lote.mercaderias, 2);
    escribo_archivo(entrada + "/lote.xml", lote.xml);
    const Corrida r = corro_programa({alias(), "--lote=yumo", "--importar"}, 300);
    ASSERT_TRUE(r.termino_bien()) << r.errores;
    EXPECT_EQ(r.salida, 0) << r.salida_std << r.errores;
    ASSERT_TRUE(db.Connect(parameters_for(engine()), ""));
    EXPECT_EQ(count(db, "CONOC_MERCADERIAS m",
                    "m.idCono in (select id from CONOCIMIENTOS where numero like 'IX%')"),
              5 * lote.mercaderias);
    // A later start finds nothing to replace.
    db.DeConnect();
    const Corrida otra = corro_programa({alias(), "--importar"}, 300);
    EXPECT_EQ(otra.salida, 0) << otra.errores;
    EXPECT_EQ(otra.salida_std.find("reemplazado"), std::string::npos) << otra.salida_std;
}

REZ_ON_BOTH_ENGINES(IndiceLineasTest);
