// The sample workbooks shipped for the first run import as they are, in both formats.
#include "importers/eshop.h"
#include "importers/pre_alerta.h"
#include "planilla_guias_fixture.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace rez::test {
namespace {

class MuestrasTest : public PlanillaGuiasTest {};

// The same check runs on four sample workbooks, the .xls and the .xlsx of each importer; the loop
// stops at the first case whose import does not yield exactly one entry.
TEST_P(MuestrasTest, SampleWorkbooksImport) {
    // Each case names a sample, the importer to call, the Trabajo member that receives the entry
    // id (a pointer to member), that id, and the guide numbers expected in order.
    struct Caso {
        const char* muestra;
        Importador importador;
        int Trabajo::*id;
        int valor_id;
        std::vector<std::string> guias;
    };
    const std::vector<std::string> prealertas{"UY210300101", "UY210300102", "UY210300103", "UY210300104",
                                              "UY210300105"};
    const std::vector<std::string> pedidos{"ES310400201", "ES310400202", "ES310400203", "ES310400204"};
    for (const Caso& c : std::initializer_list<Caso>{
             {"samples/prealerta/prealerta_20240311.xls", &proceso_excel_pre_alerta,
              &Trabajo::idManifPreAlerta, 999997, prealertas},
             {"samples/xlsx/prealerta_20240312.xlsx", &proceso_excel_pre_alerta, &Trabajo::idManifPreAlerta,
              999997, prealertas},
             {"samples/eshop/eshop_pedidos_20240311.xls", &proceso_excel_eshop, &Trabajo::idManifEshop,
              999996, pedidos},
             {"samples/xlsx/eshop_pedidos_20240312.xlsx", &proceso_excel_eshop, &Trabajo::idManifEshop,
              999996, pedidos},
         }) {
        const fs::path muestra = source_path(c.muestra);
        const std::string in = carpeta("in_muestra");
        // The importer gets a folder and a bare file name, so the sample is copied into the input
        // folder under its own name.
        fs::copy_file(muestra, in + "/" + muestra.filename().string());
        // Clearing ManifImp per case makes the count of 1 below refer only to this sample.
        obj.ManifImp->Clear();
        (*w).*(c.id) = c.valor_id;
        c.importador(*w, in, muestra.filename().string());
        ASSERT_EQ(obj.ManifImp->Count(), 1) << c.muestra;
        EXPECT_EQ(numeros(*obj.ManifImp->getitem(0)), c.guias) << c.muestra;
        for (int i = 0; i < obj.ManifImp->getitem(0)->conocs->Count(); ++i) {
            const conocImport& g = *obj.ManifImp->getitem(0)->conocs->getitem(i)->conoc;
            EXPECT_FALSE(g.NombreCons.empty()) << c.muestra << " " << g.numero;
            EXPECT_EQ(g.fechaNacimientoCons.size(), 8u) << c.muestra << " " << g.numero;
            // "18991230" is what an empty date cell becomes, so every sample row must carry a real
            // birth date.
            EXPECT_NE(g.fechaNacimientoCons, "18991230") << c.muestra << " " << g.numero;
            EXPECT_EQ(g.pagos.Count(), 1) << c.muestra << " " << g.numero;
        }
    }
}

REZ_ON_BOTH_ENGINES(MuestrasTest);

} // namespace
} // namespace rez::test
