// The workbook reader over files from the writers the agencies use, over the ways writers
// differ, over sheets that claim far more rows than they hold, and over files that are not
// workbooks at all.
#include "courier_db.h"
#include "importers/planilla.h"
#include "planilla_guias_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>
#include <zip.h>

namespace fs = std::filesystem;

namespace rez {
namespace {

std::string fixture(const std::string& nombre) {
    return test::source_path("tests/importers/fixtures/planillas/" + nombre);
}

// The message of the error that `f` raises, "" when it raises none.
template <class F> std::string error_de(F f) {
    try {
        f();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

// A file name as a test name: letters and digits, the rest as "_".
std::string nombre_de_archivo(const testing::TestParamInfo<const char*>& i) {
    std::string n = i.param;
    for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return n;
}

// ------------------------------------------------------------------ one sheet, four writers

class LecturaPorEscritor : public testing::TestWithParam<const char*> {};

TEST_P(LecturaPorEscritor, TextsNumbersDatesAndEmptyCells) {
    auto p = Planilla::abro(fixture(GetParam()));
    EXPECT_EQ(p->filas(), 6); // the last row holds only a cell in column G

    struct Texto {
        int fila, columna;
        const char* esperado;
    };
    for (const Texto& t : std::initializer_list<Texto>{
             {1, 1, "Guia"},
             {2, 1, "1234567890"}, // a number cell reads as its digits
             {2, 2, "ana pérez"},
             {2, 3, "31120"}, // a date reads as its serial
             {2, 4, "4.567.890-1"},
             {2, 5, "1250.5"},
             {2, 6, ""},
             {3, 1, "  UY123  "},
             {3, 2, "ÑANDÚ ÁVILA"},
             {3, 4, "45678901"},
             {3, 5, "-0.25"},
             {4, 1, ""},
             {5, 1, "31120"},
             {5, 3, "   "},
             {6, 7, "fin"},
             {7, 1, ""},  // below the used range
             {2, 40, ""}, // right of it
             {0, 1, ""},
         })
        EXPECT_EQ(p->texto(t.fila, t.columna), t.esperado) << "fila " << t.fila << ", columna " << t.columna;

    struct Numero {
        int fila, columna;
        double esperado;
    };
    for (const Numero& n : std::initializer_list<Numero>{
             {2, 1, 1234567890},
             {2, 3, 31120},               // 1985-03-14
             {3, 3, 45351 + 13.5 / 24.0}, // 2024-02-29 13:30
             {2, 5, 1250.5},
             {3, 5, -0.25},
             {2, 6, 0},     // empty
             {4, 2, 0},     // empty row
             {5, 1, 31120}, // digits written as text
             {5, 3, 0},     // blanks only
         })
        EXPECT_DOUBLE_EQ(p->numero(n.fila, n.columna), n.esperado)
            << "fila " << n.fila << ", columna " << n.columna;

    // Logical values read as 1 and 0.
    EXPECT_EQ(p->texto(2, 7), "1");
    EXPECT_EQ(p->numero(2, 7), 1);
    EXPECT_EQ(p->texto(3, 7), "0");
    EXPECT_EQ(p->numero(3, 7), 0);
    EXPECT_EQ(p->celda(2, 7).tipo, TipoCelda::logico);
    // A date is a date whatever the writer: xlsx keeps it as a number with a date format.
    EXPECT_EQ(p->celda(2, 3).tipo, TipoCelda::fecha);
    EXPECT_EQ(p->celda(3, 3).tipo, TipoCelda::fecha);

    EXPECT_EQ(p->celda(2, 5).tipo, TipoCelda::numero);
    EXPECT_EQ(p->celda(2, 4).tipo, TipoCelda::texto);
    EXPECT_EQ(p->celda(2, 6).tipo, TipoCelda::vacia);

    const std::string mensaje = error_de([&] { p->numero(5, 2); });
    EXPECT_NE(mensaje.find("B5"), std::string::npos) << mensaje;
    EXPECT_NE(mensaje.find(GetParam()), std::string::npos) << mensaje;
    EXPECT_NE(mensaje.find("'abc'"), std::string::npos) << mensaje;
}

TEST_P(LecturaPorEscritor, NumbersDoNotDependOnTheLocale) {
    test::LocaleNumerico uruguay("es_UY.UTF-8");
    ASSERT_TRUE(uruguay.ok()) << "es_UY.UTF-8 is not installed";
    auto p = Planilla::abro(fixture(GetParam()));
    EXPECT_EQ(p->numero(2, 5), 1250.5);
    EXPECT_EQ(p->texto(2, 5), "1250.5");
    EXPECT_EQ(p->numero(3, 5), -0.25);
    EXPECT_DOUBLE_EQ(p->numero(3, 3), 45351 + 13.5 / 24.0);
    EXPECT_EQ(p->numero(5, 1), 31120);
}

INSTANTIATE_TEST_SUITE_P(Escritores, LecturaPorEscritor,
                         testing::Values("lectura.xls", "lectura_xlsxwriter.xlsx", "lectura_openpyxl.xlsx",
                                         "lectura.ods"),
                         nombre_de_archivo);

// ------------------------------------------------------------------ what writers vary in

TEST(LecturaDePlanillas, XlsxVariationsOfWriters) {
    // Prefixed names, a chart sheet listed first, targets with "..", runs, phonetic readings,
    // rows and cells without references, rows out of order, formula results, errors, ISO dates.
    auto p = Planilla::abro(fixture("variantes_a_mano.xlsx"));
    EXPECT_EQ(p->filas(), 5); // the cells reach further than the declared dimension
    EXPECT_EQ(p->texto(1, 1), "Guia");
    EXPECT_EQ(p->texto(1, 2), "Nombre");
    EXPECT_EQ(p->texto(1, 3), "Nacimiento");
    EXPECT_EQ(p->texto(2, 1), "1234567890");
    EXPECT_EQ(p->texto(2, 2), "Hola Mundo"); // a line break in a cell is a blank
    EXPECT_EQ(p->texto(2, 3), "#N/A");
    EXPECT_EQ(p->celda(2, 3).tipo, TipoCelda::error);
    EXPECT_NE(error_de([&] { p->numero(2, 3); }).find("C2"), std::string::npos);
    EXPECT_DOUBLE_EQ(p->numero(2, 4), 45351 + 13.5 / 24.0);
    EXPECT_EQ(p->celda(2, 4).tipo, TipoCelda::fecha);
    EXPECT_EQ(p->numero(2, 5), 1);
    EXPECT_EQ(p->celda(2, 6).tipo, TipoCelda::vacia);
    EXPECT_EQ(p->numero(2, 7), 1500);
    EXPECT_EQ(p->texto(4, 1), "cuatro");
    EXPECT_EQ(p->texto(5, 1), " con blancos ");
    EXPECT_EQ(p->texto(5, 2), "   ");
    EXPECT_EQ(p->numero(5, 2), 0);
}

// Escaped code units are decoded as UTF-16 is, and what comes out goes through the same
// cleaning as every cell's text: no control character but tab, valid UTF-8 only.
TEST(LecturaDePlanillas, XlsxEscapesAndControlCharacters) {
    auto p = Planilla::abro(fixture("escapes.xlsx"));
    const std::string R = "\uFFFD";
    const std::vector<std::pair<int, std::string>> filas = {
        {1, "ab"},      {2, "a" + R + "b"},          {3, "\U0001F600"},
        {4, R + R},     {5, "linea1 linea2 3"},      {6, "[2Jrojo\x7F"},
        {7, "tab\tok"}, {8, "_x0000_ _xZZZZ_ _x00"}, {9, "ab" + R + R + "c"},
        {10, "f" + R},
    };
    for (const auto& [fila, esperado] : filas)
        EXPECT_EQ(p->texto(fila, 1), esperado) << "fila " << fila;
}

TEST(LecturaDePlanillas, XmlSpreadsheetNamedXls) {
    for (const char* locale : {"C", "es_UY.UTF-8"}) {
        test::LocaleNumerico numeros(locale);
        ASSERT_TRUE(numeros.ok()) << locale << " is not installed";
        auto p = Planilla::abro(fixture("xml_2003.xls"));
        EXPECT_EQ(p->filas(), 4);
        EXPECT_EQ(p->texto(1, 1), "Guia");
        EXPECT_EQ(p->texto(2, 1), "1234567890") << locale;
        EXPECT_EQ(p->texto(2, 2), "ana pérez");
        EXPECT_DOUBLE_EQ(p->numero(2, 3), 31120);
        EXPECT_EQ(p->texto(3, 1), "");
        EXPECT_EQ(p->texto(4, 3), "fin");
    }
}

TEST(LecturaDePlanillas, FormatToldByContentNotByName) {
    const std::string dir = test::scratch_folder() + "/nombres_cambiados";
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const auto& [origen, destino] : std::initializer_list<std::pair<const char*, const char*>>{
             {"lectura.xls", "lectura.xlsx"},
             {"lectura_openpyxl.xlsx", "lectura.xls"},
             {"lectura.ods", "LECTURA.XLS"},
             {"lectura_xlsxwriter.xlsx", "sin_extension"}}) {
        fs::copy_file(fixture(origen), dir + "/" + destino);
        auto p = Planilla::abro(dir + "/" + destino);
        EXPECT_EQ(p->texto(2, 1), "1234567890") << origen << " as " << destino;
        EXPECT_DOUBLE_EQ(p->numero(2, 3), 31120) << origen << " as " << destino;
    }
}

// ------------------------------------------------------------------ what office suites write

// A formula cell gives the result saved with it, of every kind, as the .xlsx reader does;
// written by python3-xlwt with the results a spreadsheet program saves (formulas_xls.py).
TEST(LecturaDePlanillas, XlsFormulasGiveTheirSavedResults) {
    auto p = Planilla::abro(fixture("formulas.xls"));
    EXPECT_EQ(p->filas(), 3);
    EXPECT_EQ(p->celda(2, 2).tipo, TipoCelda::numero);
    EXPECT_DOUBLE_EQ(p->numero(2, 2), 20);
    EXPECT_EQ(p->texto(2, 2), "20");
    EXPECT_EQ(p->celda(2, 3).tipo, TipoCelda::texto);
    EXPECT_EQ(p->texto(2, 3), "aa");
    EXPECT_EQ(p->celda(2, 4).tipo, TipoCelda::logico);
    EXPECT_EQ(p->numero(2, 4), 1);
    EXPECT_EQ(p->celda(2, 5).tipo, TipoCelda::error);
    EXPECT_EQ(p->texto(2, 5), "#DIV/0!");
    EXPECT_EQ(p->celda(2, 6).tipo, TipoCelda::vacia);
    EXPECT_EQ(p->texto(2, 7), "Ñandú €");
    EXPECT_DOUBLE_EQ(p->numero(3, 2), 1250.5);
    // The constants beside them as before.
    EXPECT_DOUBLE_EQ(p->numero(2, 1), 10);
    EXPECT_EQ(p->texto(3, 1), "constante");
}

TEST(LecturaDePlanillas, XmlSpreadsheetFormulasGiveTheirSavedResults) {
    const std::string ruta = test::scratch_folder() + "/formulas_2003.xml";
    std::ofstream(ruta)
        << "<?xml version=\"1.0\"?>\n<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" "
           "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\"><Worksheet ss:Name=\"H\"><Table>"
           "<Row><Cell><Data ss:Type=\"Number\">10</Data></Cell>"
           "<Cell ss:Formula=\"=RC[-1]*2\"><Data ss:Type=\"Number\">20</Data></Cell>"
           "<Cell ss:Formula=\"=&quot;a&quot;&amp;&quot;a&quot;\"><Data ss:Type=\"String\">aa</Data></Cell>"
           "<Cell ss:Index=\"5\" ss:Formula=\"=1=1\"><Data ss:Type=\"Boolean\">1</Data></Cell>"
           "<Cell ss:Formula=\"=1/0\"><Data ss:Type=\"Error\">#DIV/0!</Data></Cell></Row>"
           "</Table></Worksheet></Workbook>";
    auto p = Planilla::abro(ruta);
    EXPECT_DOUBLE_EQ(p->numero(1, 1), 10);
    EXPECT_DOUBLE_EQ(p->numero(1, 2), 20);
    EXPECT_EQ(p->texto(1, 3), "aa");
    EXPECT_EQ(p->celda(1, 4).tipo, TipoCelda::vacia);
    EXPECT_EQ(p->celda(1, 5).tipo, TipoCelda::logico);
    EXPECT_EQ(p->numero(1, 5), 1);
    EXPECT_EQ(p->celda(1, 6).tipo, TipoCelda::error);
    EXPECT_EQ(p->texto(1, 6), "#DIV/0!");
}

// An .ods of one row whose cells are given as the content part writes them.
std::string ods_de(const std::string& nombre, const std::string& celdas) {
    const std::string ruta = test::scratch_folder() + "/" + nombre;
    fs::remove(ruta);
    static std::string contenido;
    contenido =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content "
        "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body><office:spreadsheet>"
        "<table:table table:name=\"H\"><table:table-row>" +
        celdas +
        "</table:table-row></table:table></office:spreadsheet></office:body></office:document-content>";
    int error = 0;
    zip_t* z = zip_open(ruta.c_str(), ZIP_CREATE | ZIP_EXCL, &error);
    EXPECT_NE(z, nullptr);
    zip_source_t* fuente = zip_source_buffer(z, contenido.data(), contenido.size(), 0);
    EXPECT_GE(zip_file_add(z, "content.xml", fuente, ZIP_FL_OVERWRITE), 0);
    EXPECT_EQ(zip_close(z), 0);
    return ruta;
}

// A number a workbook holds that is not finite is no value, read as text or as a number: the
// error names the cell and the file.
TEST(LecturaDePlanillas, NumbersThatAreNotFiniteAreConversionErrorsOfTheirCell) {
    const std::string horas(306, '9');
    const std::string ruta = ods_de(
        "duracion.ods", "<table:table-cell office:value-type=\"string\"><text:p>a</text:p></table:table-cell>"
                        "<table:table-cell office:value-type=\"time\" office:time-value=\"PT" +
                            horas + "H\"/>");
    auto p = Planilla::abro(ruta);
    EXPECT_EQ(p->texto(1, 1), "a");
    const std::string esperado =
        "La celda B1 (fila 1, columna 2) de la planilla '" + ruta + "' no tiene un número finito: 'inf'";
    EXPECT_EQ(error_de([&] { p->numero(1, 2); }), esperado);
    EXPECT_EQ(error_de([&] { p->texto(1, 2); }), esperado);
}

// The format before 1997 is not read: the message says so and how to save the file again.
TEST(LecturaDePlanillas, WorkbooksOlderThanTheXlsOf1997AreRefusedWithHowToSaveThem) {
    const std::string e = error_de([] { Planilla::abro(fixture("libro_antiguo.xls")); });
    EXPECT_NE(e.find("libro_antiguo.xls"), std::string::npos) << e;
    EXPECT_NE(e.find("demasiado antiguo"), std::string::npos) << e;
    EXPECT_NE(e.find("guárdelo de nuevo como .xls 97-2003 o .xlsx"), std::string::npos) << e;
}

TEST(LecturaDePlanillas, OdsTextsKeepBlanksTabsAndLineBreaks) {
    // Office suites write a run of blanks as one element with a count, and tabs and line breaks
    // as elements of their own; several paragraphs are several lines. A line break then reads as
    // a blank, as in every workbook text.
    auto p = Planilla::abro(fixture("textos.ods"));
    struct Caso {
        int fila;
        const char* esperado;
    };
    for (const Caso& c : std::initializer_list<Caso>{
             {2, "ana   lopez"},
             {3, "  UY123  "},
             {4, "a b"},
             {5, "x\ty"},
             {6, "linea 1 linea 2"},
             {7, "uno dos"},
             {8, "Ñandú Ávila"},
         })
        EXPECT_EQ(p->texto(c.fila, 2), c.esperado) << p->texto(c.fila, 1);
}

// The same cells saved by the Python writer and by LibreOffice Calc in its three formats:
// error values (constants or a formula's result) are error cells with their code, whatever
// the format; .xls keeps them where the reader library sees nothing.
class CeldasDeOficina : public testing::TestWithParam<const char*> {};

TEST_P(CeldasDeOficina, ErrorValuesAreErrorCells) {
    auto p = Planilla::abro(fixture(GetParam()));
    EXPECT_EQ(p->filas(), 7);
    struct Caso {
        int fila, columna;
        const char* codigo;
    };
    for (const Caso& c :
         std::initializer_list<Caso>{{3, 1, "#N/A"}, {4, 3, "#DIV/0!"}, {5, 9, "#N/A"}, {6, 8, "#REF!"}}) {
        const Celda celda = p->celda(c.fila, c.columna);
        EXPECT_EQ(celda.tipo, TipoCelda::error) << c.fila << "," << c.columna;
        EXPECT_EQ(celda.texto, c.codigo) << c.fila << "," << c.columna;
        EXPECT_EQ(p->texto(c.fila, c.columna), c.codigo);
    }
    EXPECT_EQ(p->texto(2, 2), "ana   lopez");
    EXPECT_EQ(p->texto(2, 7), "099\t123 456");
    EXPECT_EQ(p->texto(5, 7), "2 916 0000");
    EXPECT_EQ(p->texto(5, 1), "  UY300000004  ");
    EXPECT_EQ(p->celda(2, 3).tipo, TipoCelda::fecha);
    EXPECT_EQ(p->numero(2, 3), 31120);
}

INSTANTIATE_TEST_SUITE_P(Escritores, CeldasDeOficina,
                         testing::Values("prealerta_celdas.xlsx", "prealerta_celdas_libreoffice.xls",
                                         "prealerta_celdas_libreoffice.xlsx",
                                         "prealerta_celdas_libreoffice.ods"),
                         nombre_de_archivo);

TEST(LecturaDePlanillas, LogicalValuesAreNotNumbers) {
    for (const char* archivo :
         {"eshop_valor_logico.xls", "eshop_valor_logico.xlsx", "eshop_valor_logico.ods"}) {
        auto p = Planilla::abro(fixture(archivo));
        EXPECT_EQ(p->celda(3, 14).tipo, TipoCelda::logico) << archivo;
        EXPECT_EQ(p->numero(3, 14), 1) << archivo;
        EXPECT_EQ(p->celda(2, 14).tipo, TipoCelda::numero) << archivo;
    }
}

// A workbook kept in the 1904 date system stores serials counted from 1904-01-01; the reader
// gives every date counted from 1899-12-30, as for any other workbook.
TEST(LecturaDePlanillas, DatesOfThe1904DateSystem) {
    for (const char* archivo : {"prealerta_1904.xlsx", "prealerta_1904.ods", "prealerta_1904_libreoffice.xls",
                                "prealerta_1904_libreoffice.xlsx", "prealerta_1904_libreoffice.ods"}) {
        auto p = Planilla::abro(fixture(archivo));
        EXPECT_EQ(p->numero(2, 3), 31120) << archivo; // 1985-03-14
        EXPECT_EQ(p->numero(3, 3), 36585) << archivo; // 2000-02-29
        EXPECT_EQ(p->numero(4, 3), 1463) << archivo;  // 1904-01-02
        EXPECT_EQ(p->celda(2, 3).tipo, TipoCelda::fecha) << archivo;
        // Numbers that are no dates are not moved.
        EXPECT_EQ(p->texto(2, 5), "1234") << archivo;
    }
}

// ------------------------------------------------------------------ bounds

TEST(LecturaDePlanillas, SheetsThatClaimAMillionRows) {
    // The declared dimension reaches the last row of the format; only three rows hold cells,
    // and a row past the format's last one is not read.
    auto xlsx = Planilla::abro(fixture("millon_de_filas.xlsx"));
    EXPECT_EQ(xlsx->filas(), Planilla::kMaxFilas);
    EXPECT_EQ(xlsx->numero(2, 1), 42);
    EXPECT_EQ(xlsx->texto(500000, 1), "");
    EXPECT_EQ(xlsx->texto(Planilla::kMaxFilas, 1), "ultima");
    EXPECT_EQ(xlsx->texto(2000000, 1), "");

    // An empty row repeated a million times before the last one.
    auto ods = Planilla::abro(fixture("filas_repetidas.ods"));
    EXPECT_EQ(ods->filas(), 1000003);
    EXPECT_EQ(ods->numero(2, 1), 42);
    EXPECT_EQ(ods->texto(500000, 1), "");
    EXPECT_EQ(ods->texto(1000003, 1), "fin");
}

TEST(LecturaDePlanillas, RowNumbersPastAnyLimitAreNotRead) {
    // Row numbers past the format's last row, past what 64 bits hold, or signed: those rows,
    // and the rows without a number after them, are outside the sheet; the sheet's own rows
    // stay where they are.
    auto p = Planilla::abro(fixture("filas_enormes.xlsx"));
    EXPECT_EQ(p->filas(), 4);
    const std::vector<std::string> esperadas = {"Guia", "dos", "", "cuatro"};
    for (int r = 1; r <= 4; ++r)
        EXPECT_EQ(p->texto(r, 1), esperadas[static_cast<std::size_t>(r - 1)]) << r;
    EXPECT_EQ(p->texto(Planilla::kMaxFilas, 1), "");
}

TEST(LecturaDePlanillas, RowsCountFromTheFirstEvenWhenItIsEmpty) {
    // The used range is A2:A4; counting its rows alone would leave the last row unread.
    auto p = Planilla::abro(fixture("primera_fila_vacia.xlsx"));
    EXPECT_EQ(p->filas(), 4);
    EXPECT_EQ(p->texto(1, 1), "");
    EXPECT_EQ(p->texto(4, 1), "UY3");
}

// ------------------------------------------------------------------ not workbooks

TEST(LecturaDePlanillas, FilesThatCannotBeReadNameTheFile) {
    const std::string carpeta = test::scratch_folder();
    struct Caso {
        std::string ruta;
        const char* motivo;
    };
    for (const Caso& c : std::initializer_list<Caso>{
             {fixture("no_es_planilla.xls"), "no es un libro .xls, .xlsx ni .ods"},
             {fixture("zip_sin_libro.xlsx"), "no es un libro .xls, .xlsx ni .ods"},
             {fixture("xls_danado.xls"), "dañado"},
             {fixture("xlsx_cortado.xlsx"), "dañado"},
             // Not decompressed at all: the part declares more than the reader takes.
             {fixture("parte_enorme.xlsx"),
              "la parte 'xl/worksheets/sheet1.xml' es demasiado grande (más de 64 MB)"},
             {fixture("no_existe.xls"), "no se pudo abrir el archivo"},
             // Its content part declares 300 bytes and holds more than 64 MB: read no further
             // than the declared size, and refused.
             {fixture("ods_tamano_falso.ods"), "la parte 'content.xml' está dañada"},
             // Found by fuzzing: a part claiming 2 GB of compressed bytes in a 2 kB file.
             {test::source_path("fuzz/hallazgos/planilla_ods-orcus-tamano-comprimido.ods"),
              "una parte dice ocupar más que el archivo"},
             {carpeta, "no es un archivo"},
         }) {
        const std::string mensaje = error_de([&] { Planilla::abro(c.ruta); });
        EXPECT_EQ(mensaje.rfind("No se pudo leer la planilla '" + c.ruta + "': ", 0), 0u) << mensaje;
        EXPECT_NE(mensaje.find(c.motivo), std::string::npos) << mensaje;
    }
}

// Workbooks that once crashed the reader (kept where the fuzzer put them): each is read or
// refused with a message that names it, and the process goes on.
TEST(LecturaDePlanillas, FilesFoundByFuzzingAreReadOrRefused) {
    const std::string carpeta = test::source_path("fuzz/hallazgos");
    int probados = 0;
    for (const auto& e : fs::directory_iterator(carpeta)) {
        if (e.path().filename().string().rfind("planilla_", 0) != 0) continue;
        ++probados;
        const std::string ruta = e.path().string();
        const std::string mensaje = error_de([&] {
            auto p = Planilla::abro(ruta);
            for (int r = 1; r <= std::min(p->filas(), 64); ++r) {
                for (int c = 1; c <= 24; ++c)
                    p->texto(r, c);
            }
        });
        if (!mensaje.empty()) {
            EXPECT_EQ(mensaje.rfind("No se pudo leer la planilla '" + ruta + "': ", 0), 0u) << mensaje;
        }
    }
    EXPECT_GT(probados, 0);
}

} // namespace
} // namespace rez
