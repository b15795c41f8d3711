// Workbook cells through the headless program: rows with an error value are skipped with
// their log line and the run goes on to save the others; birth dates of a workbook kept in
// the 1904 date system are saved as the dates the sheet shows.
#include "proceso.h"

#include <filesystem>

namespace fs = std::filesystem;
using namespace rez::test;

namespace {

// Copies a fixture workbook into `carpeta` under its own name; with default options copy_file
// throws if the target already exists, so this relies on SetUp having left the input folder empty.
void copio_planilla(const std::string& nombre, const std::string& carpeta) {
    fs::copy_file(source_path("tests/importers/fixtures/planillas/" + nombre), carpeta + "/" + nombre);
}

// Prepending a newline lets the first line match, and the trailing newline makes `linea` count
// only as a whole line: in "x\nab\n", "ab" is found but "a" is not, and a last line with no final
// newline is never found.
bool tiene_linea(const std::string& salida, const std::string& linea) {
    return ("\n" + salida).find("\n" + linea + "\n") != std::string::npos;
}

class PlanillaCeldasProcesoTest : public ProcesoTest {};

TEST_P(PlanillaCeldasProcesoTest, ErrorCellsSkipTheirRowAnd1904DatesAreSaved) {
    configuro("PREALERTA", "xlsx");
    copio_planilla("prealerta_celdas.xlsx", entrada);
    copio_planilla("prealerta_1904_libreoffice.xlsx", entrada);
    // Both workbooks are read in one batch, and the 300-second bound turns a hang into a failed
    // run instead of a stuck suite.
    const Corrida r = corro_programa({alias(), "--lote=preAlerta", "--importar"}, 300);
    ASSERT_TRUE(r.termino_bien()) << r.errores;
    EXPECT_EQ(r.salida, 0) << r.salida_std << r.errores;
    for (const char* linea : {"Fila 3 de prealerta_celdas.xlsx: celda con error en la columna 1",
                              "Fila 4 de prealerta_celdas.xlsx: celda con error en la columna 3",
                              "Fila 6 de prealerta_celdas.xlsx: celda con error en la columna 8"})
        EXPECT_TRUE(tiene_linea(r.salida_std, linea)) << linea << "\n" << r.salida_std;
    // The workbook with skipped rows is still marked processed, like the one with no error cells.
    EXPECT_TRUE(fs::exists(temporal + "/Procesados/prealerta_celdas.xlsx.pro"));
    EXPECT_TRUE(fs::exists(temporal + "/Procesados/prealerta_1904_libreoffice.xlsx.pro"));

    ASSERT_TRUE(db.Connect(parameters_for(engine()), ""));
    EXPECT_EQ(rows(db, "select numero, nombrecons, fechaNacimientoCons, manifiesto from CONOCIMIENTOS "
                       "order by numero"),
              (std::vector<std::vector<std::string>>{{"UY300000001", "ANA  LOPEZ", "19850314", "999997"},
                                                     {"UY300000004", "MARTA  GÓMEZ", "19900701", "999997"},
                                                     {"UY300000006", "SOFÍA SILVA", "19980909", "999997"},
                                                     {"UY400000001", "ANA GÓMEZ", "19850314", "999997"},
                                                     {"UY400000002", "BRUNO DÍAZ", "20000229", "999997"},
                                                     {"UY400000003", "CARLA NÚÑEZ", "19040102", "999997"}}));
    // No error value, whose text starts with '#', was stored as a guide number.
    EXPECT_EQ(count(db, "CONOCIMIENTOS", "numero like '#%'"), 0);
    db.DeConnect();
}

REZ_ON_BOTH_ENGINES(PlanillaCeldasProcesoTest);

} // namespace
