// The sample files a new office's setup copies (`setup-default.sh --ejemplos`), read and saved in
// the order the manual walks them, as the window shows them: every guide passes the checks but
// the one deliberate guide of each kind whose error the manual explains.
#include "app/core/principal.h"
#include "dialogos_grabados.h"
#include "importacion_fixture.h"
#include "importers/eshop.h"
#include "importers/jrx.h"
#include "importers/pre_alerta.h"
#include "importers/viajes.h"
#include "importers/yumo.h"
#include "util/InifilesX.h"

#include <filesystem>
#include <map>

namespace fs = std::filesystem;
using namespace rez;
using namespace rez::test;

namespace {

// A screen with the window's list: each guide's validation as its row would show it.
class PantallaConEstados : public PantallaGrabada {
public:
    // Claiming to show status makes each guide's row reach marco_fila. That keeps the last state
    // and messages per guide, so a later row for the same guide replaces the earlier one, and the
    // last argument is ignored.
    bool muestra_estado() const override { return true; }
    void marco_fila(const std::string& guia, int estado, const std::vector<std::string>& mensajes,
                    bool) override {
        estados[guia] = {estado, mensajes};
    }
    // Keyed by guide number, so each kind's rows print in sorted order.
    std::map<std::string, std::pair<int, std::vector<std::string>>> estados;
};

} // namespace

class EjemplosTest : public ImportacionTest {
protected:
    void SetUp() override {
        ImportacionTest::SetUp();
        if (IsSkipped()) return;
        // Dialog answers are recorded rather than shown. TearDown sets this back to nullptr before
        // the fixture ends.
        set_dialogos(&dialogos);
        // As the setup leaves it: no rate service.
        set_ini("", "CAMBIO", "URL", "");
        // Each row holds the kind's section in IMPORTACION.INI, the folder name under samples/
        // (also the suffix of its test folders), and the value written as EXT.
        const char* const secciones[][3] = {{"JRX", "jrx", "XML"},
                                             {"YUMO", "yumo", "XML"},
                                             {"VIAJES", "viajes", "XML"},
                                             {"PREALERTA", "prealerta", "XLS"},
                                             {"ESHOP", "eshop", "XLS"}};
        for (const auto& s : secciones) {
            // Every sample of the kind is copied into a fresh input folder, with its own temporary
            // folder beside it.
            const std::string in = carpeta(std::string("ejemplos_") + s[1]);
            for (const auto& e : fs::directory_iterator(source_path(std::string("samples/") + s[1])))
                fs::copy_file(e.path(), in + "/" + e.path().filename().string());
            set_ini("IMPORTACION.INI", s[0], "IN", in);
            set_ini("IMPORTACION.INI", s[0], "TEMP", carpeta(std::string("ejemplos_") + s[1] + "_temp"));
            set_ini("IMPORTACION.INI", s[0], "EXT", s[2]);
        }
        // All five kinds map to their importer, so lote can run any kind in the loop below.
        p = std::make_unique<Principal>(db, obj, pantalla,
                                        std::map<ClaseArchivo, Importador>{{ClaseArchivo::JRX, &proceso_xml_jrx},
                                                                           {ClaseArchivo::YUMO, &proceso_xml_yumo},
                                                                           {ClaseArchivo::VIAJES, &proceso_xml_viajes},
                                                                           {ClaseArchivo::PREALERTA,
                                                                            &proceso_excel_pre_alerta},
                                                                           {ClaseArchivo::ESHOP,
                                                                            &proceso_excel_eshop}});
    }
    void TearDown() override {
        // The Principal is destroyed first, while the screen, the dialogs and the database it was
        // built with still exist.
        p.reset();
        set_dialogos(nullptr);
        ImportacionTest::TearDown();
    }
    PantallaConEstados pantalla;
    DialogosGrabados dialogos;
    std::unique_ptr<Principal> p;
};

// Only the return values of lote and importar_guias are checked. Per kind, the states are cleared
// so only that kind's guides print, each as kind key, guide, state and its messages joined by " |
// ". After saving, the log lines about unsaved guides or rates are printed to be read.
TEST_P(EjemplosTest, Explora) {
    for (ClaseArchivo c : {ClaseArchivo::YUMO, ClaseArchivo::VIAJES, ClaseArchivo::PREALERTA, ClaseArchivo::ESHOP,
                           ClaseArchivo::JRX}) {
        pantalla.estados.clear();
        EXPECT_TRUE(p->lote(c));
        for (const auto& [g, e] : pantalla.estados) {
            std::string m;
            for (const std::string& x : e.second)
                m += x + " | ";
            std::cout << definicion(c).clave << " " << g << " " << e.first << " " << m << "\n";
        }
        EXPECT_TRUE(p->importar_guias());
        for (const std::string& l : pantalla.log)
            if (l.find("no se grabo") != std::string::npos || l.find("cambio") != std::string::npos)
                std::cout << "   " << l << "\n";
    }
}

REZ_ON_BOTH_ENGINES(EjemplosTest);
