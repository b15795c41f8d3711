// The headless program's summary of each save run, on standard error.
#include "app/core/consola.h"
#include "consola_fixture.h"
#include "util/InifilesX.h"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;
using namespace rez;
using namespace rez::test;

namespace {
long cuantas(const std::vector<std::string>& lineas, const std::string& fin) {
    return std::count_if(lineas.begin(), lineas.end(), [&](const std::string& l) {
        return l.size() >= fin.size() && l.compare(l.size() - fin.size(), fin.size(), fin) == 0;
    });
}
} // namespace

TEST(TextoResumen, SavedAndNotSavedInTheOperatorsWords) {
    struct Caso {
        ResumenGrabacion r;
        const char* texto;
    } casos[] = {{{0, 0, {}}, "Guías grabadas: 0 - no grabadas: 0"},
                 {{12, 1, {}}, "Guías grabadas: 12 - no grabadas: 1"},
                 {{0, 3, {}}, "Guías grabadas: 0 - no grabadas: 3"}};
    for (const Caso& c : casos)
        EXPECT_EQ(texto_resumen(c.r), c.texto);
}

// A scheduler splits each line at its tab: a database message of several lines, or with tabs
// of its own, must not make more lines or fields.
TEST(LineaNoGrabada, NumberTabReasonOnOneLine) {
    struct Caso {
        GuiaNoGrabada g;
        const char* linea;
    } casos[] = {{{"G1", "rechazada", "a.xml"}, "G1\trechazada"},
                 {{"G2", "ERROR: rechazada\nCONTEXT:\tfuncion\r\n", "a.xml"},
                  "G2\tERROR: rechazada CONTEXT: funcion  "},
                 {{"G 3", "", ""}, "G 3\t"},
                 // A file's text on a terminal: no escape sequence, 7-bit or 8-bit, reaches it.
                 {{"G4\xC2\x9B"
                   "2J",
                   "sin \x1B[31mcolor\xC2\x85", "b.xlsx"},
                  "G42J\tsin [31mcolor"},
                 {{"G5\t\x7F", "tab\there\xC2\x9F", ""}, "G5 \ttab here"},
                 {{"Ñandú\xE2\x82\xAC", "\xC2\xA0ok", ""}, "Ñandú€\t\xC2\xA0ok"}};
    for (const Caso& c : casos)
        EXPECT_EQ(linea_no_grabada(c.g), c.linea);
}

class ConsolaResumenTest : public ConsolaFixture {
protected:
    void SetUp() override {
        ConsolaFixture::SetUp();
        if (IsSkipped()) return;
        preparo("cr", {"YUMO"});
    }
};

TEST_P(ConsolaResumenTest, EachSaveRunPrintsItsSummaryOnStandardErrorOnly) {
    fs::copy_file(source_path("samples/yumo/yumo_20240311.xml"), entrada + "/yumo.xml");
    Salidas r = corro(alias() + " --lote=yumo --importar --importar");
    ASSERT_EQ(r.estado, 0);
    const long grabadas = cuantas(r.salida, " ingresada correctamente");
    EXPECT_GT(grabadas, 0);
    // The second run finds nothing left: saved guides leave the collection.
    EXPECT_EQ(r.errores,
              (std::vector<std::string>{"Guías grabadas: " + std::to_string(grabadas) + " - no grabadas: 0",
                                        "Guías grabadas: 0 - no grabadas: 0"}));
    EXPECT_EQ(cuantas(r.salida, " - no grabadas: 0"), 0);
    // A batch alone saves nothing and says nothing about saving.
    fs::copy_file(source_path("samples/yumo/yumo_20240311.xml"), entrada + "/otra.xml");
    r = corro(alias() + " --lote=yumo");
    EXPECT_EQ(r.estado, 0);
    EXPECT_TRUE(r.errores.empty());
}

REZ_ON_BOTH_ENGINES(ConsolaResumenTest);
