// The batch's progress counts inside the file being read, through the real importers: a large
// file moves the bar while it is read instead of leaving it at 0% until it ends.
#include "app/core/principal.h"
#include "fuentes_grandes.h"
#include "importacion_fixture.h"
#include "importers/pre_alerta.h"
#include "importers/yumo.h"
#include "util/InifilesX.h"

#include <filesystem>

namespace fs = std::filesystem;
using namespace rez;
using namespace rez::test;

namespace {

class PantallaConAvance : public PantallaGrabada {
public:
    void progreso(int hecho, int total) override { pasos.push_back({hecho, total}); }
    std::vector<std::pair<int, int>> pasos;
};

} // namespace

class AvanceLoteTest : public ImportacionTest {
protected:
    void SetUp() override {
        ImportacionTest::SetUp();
        if (IsSkipped()) return;
        entrada = carpeta("avance_entrada");
        temporal = carpeta("avance_temporal");
        for (const char* seccion : {"YUMO", "PREALERTA"}) {
            set_ini("IMPORTACION.INI", seccion, "IN", entrada);
            set_ini("IMPORTACION.INI", seccion, "TEMP", temporal);
        }
        set_ini("IMPORTACION.INI", "YUMO", "EXT", "xml");
        set_ini("IMPORTACION.INI", "PREALERTA", "EXT", "xls");
        p = std::make_unique<Principal>(
            db, obj, con_avance,
            std::map<ClaseArchivo, Importador>{{ClaseArchivo::YUMO, &proceso_xml_yumo},
                                               {ClaseArchivo::PREALERTA, &proceso_excel_pre_alerta}});
    }
    void TearDown() override {
        p.reset();
        ImportacionTest::TearDown();
    }
    // The steps reported while the file `indice` of `archivos` was read: strictly between its
    // start and its end.
    std::vector<int> dentro_del_archivo(int indice, int archivos) const {
        std::vector<int> out;
        const int paso = con_avance.pasos.empty() ? 0 : con_avance.pasos.back().second / archivos;
        for (const auto& [hecho, total] : con_avance.pasos)
            if (hecho > indice * paso && hecho < (indice + 1) * paso) out.push_back(hecho);
        return out;
    }
    // Every step forward, all of one total, ending at it.
    void sube_hasta_el_final() const {
        ASSERT_FALSE(con_avance.pasos.empty());
        const int total = con_avance.pasos.back().second;
        EXPECT_GT(total, 0);
        EXPECT_EQ(con_avance.pasos.back().first, total);
        for (std::size_t i = 0; i < con_avance.pasos.size(); ++i) {
            EXPECT_EQ(con_avance.pasos[i].second, total) << i;
            if (i > 0) {
                EXPECT_GE(con_avance.pasos[i].first, con_avance.pasos[i - 1].first) << i;
            }
        }
    }

    PantallaConAvance con_avance;
    std::unique_ptr<Principal> p;
    std::string entrada, temporal;
};

TEST_P(AvanceLoteTest, AnXmlFileMovesTheBarWhileItIsRead) {
    escribo(entrada, "a_grande.xml", yumo_con_guias(200));
    // Other bytes: the same bytes twice would be read once.
    escribo(entrada, "b_grande.xml", yumo_con_guias(200) + "\n<!-- segundo envio -->\n");
    ASSERT_TRUE(p->lote(ClaseArchivo::YUMO));
    ASSERT_EQ(obj.ManifImp->getitem(0)->conocs->Count(), 200) << "the second file's guides";
    sube_hasta_el_final();
    for (int archivo : {0, 1}) {
        const std::vector<int> dentro = dentro_del_archivo(archivo, 2);
        // Two hundred guides: the bar moves far more than a few times inside each file.
        EXPECT_GE(dentro.size(), 50u) << archivo;
        if (dentro.empty()) continue;
        const int paso = con_avance.pasos.back().second / 2;
        // It reaches the file's last guides before the file ends.
        EXPECT_GT(dentro.back(), archivo * paso + paso * 9 / 10) << archivo;
    }
}

TEST_P(AvanceLoteTest, AWorkbookMovesTheBarRowByRow) {
    fs::copy_file(source_path("tests/importers/fixtures/planillas/prealerta_lote.xls"),
                  entrada + "/lote.xls");
    ASSERT_TRUE(p->lote(ClaseArchivo::PREALERTA));
    sube_hasta_el_final();
    EXPECT_GE(dentro_del_archivo(0, 1).size(), 2u) << ::testing::PrintToString(con_avance.pasos);
}

REZ_ON_BOTH_ENGINES(AvanceLoteTest);
