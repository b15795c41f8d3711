// Cells as office suites leave them, through the two spreadsheet batches: error values skip
// their row with a log line and the batch goes on; a workbook saved by LibreOffice Calc in any
// of its formats gives the same guides as the one the Python writer wrote; dates of the 1904
// date system are the same dates; a date or a logical value is no declared value.
#include "importers/eshop.h"
#include "importers/pre_alerta.h"
#include "planilla_guias_fixture.h"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace rez::test {
namespace {

// What a batch made of one workbook: its guides, field by field, and its log lines about
// error cells with the file's name taken out (the files differ only in their name).
struct Resultado {
    Filas guias;
    std::vector<std::string> errores;
    bool operator==(const Resultado&) const = default;
};

std::ostream& operator<<(std::ostream& o, const Resultado& r) {
    for (const auto& g : r.guias)
        o << join_lines(g, "|") << "\n";
    for (const std::string& e : r.errores)
        o << e << "\n";
    return o;
}

class PlanillaCeldasTest : public PlanillaGuiasTest {
protected:
    Resultado importo(Importador importador, const std::string& archivo) {
        const std::string in = copio("in_celdas", {archivo});
        obj.ManifImp->Clear();
        pantalla.log.clear();
        w->idManifPreAlerta = 999997;
        w->idManifEshop = 999996;
        importador(*w, in, archivo);
        Resultado r;
        ItemManif& m = *obj.ManifImp->getitem(0);
        for (int i = 0; i < m.conocs->Count(); ++i) {
            const conocImport& g = *m.conocs->getitem(i)->conoc;
            const pago& p = g.pagos.get_item(g.pagos.Count() - 1);
            r.guias.push_back({g.numero, g.NombreCons, g.fechaNacimientoCons, g.NumeroCons, g.TelefonoCons,
                               g.CorreoCons, g.DireccionConsig, g.NombreRemitente, FloatToStr(g.Bultos),
                               FloatToStr(g.ValorFOB), p.emisor, p.tarjeta});
        }
        for (std::string l : pantalla.log) {
            const std::size_t de = l.find(" de " + archivo + ": ");
            if (de == std::string::npos) continue;
            r.errores.push_back(l.replace(de, archivo.size() + 4, " de <archivo>"));
        }
        return r;
    }
};

TEST_P(PlanillaCeldasTest, PreAlertWorkbooksOfEveryWriterGiveTheSameRows) {
    const Resultado python = importo(&proceso_excel_pre_alerta, "prealerta_celdas.xlsx");
    // Three blanks are three: the name rule's one pass leaves two of them.
    const Filas guias{{"UY300000001", "ANA  LOPEZ", "19850314", "45678901", "099\t123 456",
                       "ana.lopez@correo.com.uy", "", "", "0", "0", "VISA", "1234"},
                      {"UY300000004", "MARTA  GÓMEZ", "19900701", "12345678", "2 916 0000",
                       "marta@correo.com.uy", "", "", "0", "0", "MAST", "4321"},
                      {"UY300000006", "SOFÍA SILVA", "19980909", "21098765", "099 000 111",
                       "sofia@correo.com.uy", "", "", "0", "0", "VISA", "6614"}};
    EXPECT_EQ(python.guias, guias);
    // The error in column 9, which no row reads, skips nothing.
    EXPECT_EQ(python.errores,
              (std::vector<std::string>{"Fila 3 de <archivo>: celda con error en la columna 1",
                                        "Fila 4 de <archivo>: celda con error en la columna 3",
                                        "Fila 6 de <archivo>: celda con error en la columna 8"}));
    for (const char* archivo : {"prealerta_celdas_libreoffice.xls", "prealerta_celdas_libreoffice.xlsx",
                                "prealerta_celdas_libreoffice.ods"})
        EXPECT_EQ(importo(&proceso_excel_pre_alerta, archivo), python) << archivo;
}

TEST_P(PlanillaCeldasTest, EshopWorkbooksOfEveryWriterGiveTheSameRows) {
    const Resultado python = importo(&proceso_excel_eshop, "eshop_celdas.xlsx");
    ASSERT_EQ(python.guias.size(), 3u) << python;
    EXPECT_EQ(python.guias[0][0], "ES600000001");
    EXPECT_EQ(python.guias[0][1], "ANA LÓPEZ  GARCÍA");
    EXPECT_EQ(python.guias[0][7], "  Tienda\tOnline  "); // the shipper as the cell reads
    EXPECT_EQ(python.guias[1][0], "ES600000002");        // an error in a column no row reads
    EXPECT_EQ(python.guias[2][0], "ES600000007");
    EXPECT_EQ(python.guias[2][9], "35.5");
    EXPECT_EQ(python.errores,
              (std::vector<std::string>{"Fila 4 de <archivo>: celda con error en la columna 17",
                                        "Fila 5 de <archivo>: celda con error en la columna 19",
                                        "Fila 6 de <archivo>: celda con error en la columna 21",
                                        "Fila 7 de <archivo>: celda con error en la columna 14"}));
    for (const char* archivo :
         {"eshop_celdas_libreoffice.xls", "eshop_celdas_libreoffice.xlsx", "eshop_celdas_libreoffice.ods"})
        EXPECT_EQ(importo(&proceso_excel_eshop, archivo), python) << archivo;
}

TEST_P(PlanillaCeldasTest, BirthDatesOfThe1904DateSystem) {
    for (const char* archivo : {"prealerta_1904.xlsx", "prealerta_1904.ods", "prealerta_1904_libreoffice.xls",
                                "prealerta_1904_libreoffice.xlsx", "prealerta_1904_libreoffice.ods"}) {
        const Resultado r = importo(&proceso_excel_pre_alerta, archivo);
        ASSERT_EQ(r.guias.size(), 3u) << archivo;
        EXPECT_EQ(r.guias[0][2], "19850314") << archivo;
        EXPECT_EQ(r.guias[1][2], "20000229") << archivo;
        EXPECT_EQ(r.guias[2][2], "19040102") << archivo;
    }
}

TEST_P(PlanillaCeldasTest, DateOrLogicalDeclaredValueIsAConversionError) {
    struct Caso {
        const char* archivo;
        const char* motivo;
    };
    for (const Caso& c : std::initializer_list<Caso>{
             {"eshop_valor_fecha.xls", "no es un número: es una fecha"},
             {"eshop_valor_fecha.xlsx", "no es un número: es una fecha"},
             {"eshop_valor_fecha.ods", "no es un número: es una fecha"},
             {"eshop_valor_logico.xls", "no es un número: es un valor lógico"},
             {"eshop_valor_logico.xlsx", "no es un número: es un valor lógico"},
             {"eshop_valor_logico.ods", "no es un número: es un valor lógico"},
         }) {
        std::string error;
        try {
            importo(&proceso_excel_eshop, c.archivo);
        } catch (const std::runtime_error& e) {
            error = e.what();
        }
        EXPECT_EQ(error,
                  std::string("El valor declarado de la fila 3 del archivo '") + c.archivo + "' " + c.motivo);
        // The guide of the row before stays in the collection.
        EXPECT_EQ(numeros(*obj.ManifImp->getitem(0)), std::vector<std::string>{"ES500000001"}) << c.archivo;
    }
}

// Through the batch itself: the skipped rows are logged, the batch finishes its files and
// moves them, and the save writes only the rows that became guides.
TEST_P(PlanillaCeldasTest, TheBatchGoesOnPastErrorCells) {
    const std::string in =
        copio("in_lote_celdas", {"prealerta_celdas_libreoffice.xls", "prealerta_1904.xlsx"});
    fs::rename(in + "/prealerta_1904.xlsx", in + "/prealerta_1904.xls"); // told by content, not by name
    const std::string temp = configuro("PREALERTA", in, "xls");
    Principal p(db, obj, pantalla, {{ClaseArchivo::PREALERTA, &proceso_excel_pre_alerta}});
    ASSERT_TRUE(p.lote(ClaseArchivo::PREALERTA)) << (dialogos.errores.empty() ? "" : dialogos.errores[0]);
    EXPECT_TRUE(dialogos.errores.empty());
    EXPECT_TRUE(fs::exists(temp + "/Pendientes/preAlerta/prealerta_celdas_libreoffice.xls"));
    EXPECT_TRUE(fs::exists(temp + "/Pendientes/preAlerta/prealerta_1904.xls"));
    EXPECT_NE(std::find(pantalla.log.begin(), pantalla.log.end(),
                        "Fila 3 de prealerta_celdas_libreoffice.xls: celda con error en la columna 1"),
              pantalla.log.end());
    ASSERT_TRUE(p.importar_guias()) << (dialogos.errores.empty() ? "" : dialogos.errores[0]);
    EXPECT_EQ(rows(db, "select numero, fechaNacimientoCons from CONOCIMIENTOS order by numero"),
              (Filas{{"UY300000001", "19850314"},
                     {"UY300000004", "19900701"},
                     {"UY300000006", "19980909"},
                     {"UY400000001", "19850314"},
                     {"UY400000002", "20000229"},
                     {"UY400000003", "19040102"}}));
}

REZ_ON_BOTH_ENGINES(PlanillaCeldasTest);

} // namespace
} // namespace rez::test
