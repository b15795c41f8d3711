// The workbook reader over hostile workbooks of a few kilobytes (hostiles.py writes them): each
// is read or refused in words, with bounded work, and what a cell holds is read whole. The
// limits of one cell and of one workbook, at their edges.
#include "courier_db.h"
#include "importers/planilla.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

namespace fs = std::filesystem;

namespace rez {
namespace {

// The hostile workbook `caso` of hostiles.py, written under the scratch folder.
std::string hostil(const std::string& caso, const std::string& extension) {
    const std::string ruta = test::scratch_folder() + "/hostil_" + caso + "." + extension;
    fs::remove(ruta);
    const std::string orden = "/usr/bin/python3 " +
                              test::source_path("tests/importers/fixtures/planillas/hostiles.py") + " " + caso +
                              " " + ruta;
    EXPECT_EQ(std::system(orden.c_str()), 0) << orden;
    return ruta;
}

// The message of the PlanillaIlegible that `f` raises, "" when it raises none.
template <class F> std::string refusal(F f) {
    try {
        f();
    } catch (const PlanillaIlegible& e) {
        return e.what();
    }
    return "";
}

struct CasoHostil {
    const char* caso;
    const char* extension;
    // What reading it gives: the checks on the sheet, or the reason it is refused with.
    std::function<void(const Planilla&)> lectura;
    const char* motivo;
};

const char kCeldaLarga[] = "tiene un texto de más de 32.767 caracteres, más de lo que cabe en una celda";
const char kDemasiadoAntiguo[] =
    "el libro está en un formato .xls demasiado antiguo (anterior a 1997) para leerlo: ábralo con su programa "
    "de planillas y guárdelo de nuevo como .xls 97-2003 o .xlsx";

const CasoHostil kHostiles[] = {
    // 100,000 row groups nested: read without recursion, the rows inside them where they are.
    {"ods_anidada", "ods",
     [](const Planilla& p) {
         EXPECT_EQ(p.filas(), 2);
         EXPECT_EQ(p.texto(2, 1), "UY900000001");
         EXPECT_EQ(p.texto(2, 2), "ana anidada");
     },
     nullptr},
    // One row written once for a million: answered as one row with its repeat count.
    {"ods_fila_repetida", "ods",
     [](const Planilla& p) {
         EXPECT_EQ(p.filas(), Planilla::kMaxFilas);
         EXPECT_EQ(p.repeticiones(1), 1);
         EXPECT_EQ(p.repeticiones(2), 1048575);
         EXPECT_EQ(p.repeticiones(3), 1048574);
         EXPECT_EQ(p.texto(2, 2), "ana repetida");
         EXPECT_EQ(p.texto(Planilla::kMaxFilas, 1), "UY900000002");
     },
     nullptr},
    // The same with a name of a million characters: refused at its first read.
    {"ods_fila_repetida_enorme", "ods",
     [](const Planilla& p) {
         EXPECT_EQ(p.texto(2, 1), "UY900000003");
         p.texto(2, 2);
     },
     kCeldaLarga},
    // One shared string of 60 MB for every row: never copied whole, refused at its first read.
    {"xlsx_amplificada", "xlsx",
     [](const Planilla& p) {
         EXPECT_EQ(p.repeticiones(2), 1);
         EXPECT_EQ(p.texto(2, 1), "UY900000002");
         p.texto(2, 2);
     },
     kCeldaLarga},
    // Rich text in any namespace: its characters are the cell's text.
    {"xml2003_texto_rico", "xml",
     [](const Planilla& p) {
         EXPECT_EQ(p.filas(), 4);
         EXPECT_EQ(p.texto(2, 2), "ana pérez");
         EXPECT_EQ(p.texto(3, 2), "bruno díaz");
         EXPECT_EQ(p.texto(4, 2), "carla núñez");
         EXPECT_EQ(p.numero(4, 3), 31120);
     },
     nullptr},
    // Excel 5.0/95 with formatted texts, small enough to live in the compound file's mini stream.
    {"xls_95_texto_rico", "xls", nullptr, kDemasiadoAntiguo},
    // The same beside a stream of zeros named as the workbooks of 1997 and later keep theirs.
    {"xls_95_con_workbook_vacio", "xls", nullptr, kDemasiadoAntiguo},
    // A table of shared texts that claims two thousand million: damaged, and what to do.
    {"xls_sst_corrupto", "xls", nullptr,
     "está dañado o incompleto: ábralo con su programa de planillas, guárdelo de nuevo y vuelva a ponerlo en la "
     "carpeta de entrada"},
};

TEST(PlanillasHostiles, CadaUnaSeLeeOSeRechazaConSuMotivo) {
    for (const CasoHostil& c : kHostiles) {
        SCOPED_TRACE(c.caso);
        const std::string ruta = hostil(c.caso, c.extension);
        const std::string motivo = refusal([&] {
            const auto p = Planilla::abro(ruta);
            if (c.lectura) c.lectura(*p);
        });
        if (!c.motivo) {
            EXPECT_EQ(motivo, "");
            continue;
        }
        EXPECT_EQ(motivo.rfind("No se pudo leer la planilla '" + ruta + "': ", 0), 0u) << motivo;
        EXPECT_NE(motivo.find(c.motivo), std::string::npos) << motivo;
    }
}

// What stands under a workbook's name and is no file is refused in words, never followed nor
// waited on: a link to a private file, a pipe nobody writes to, a folder.
TEST(PlanillasHostiles, LoQueNoEsUnArchivoSeRechazaSinSeguirloNiEsperarlo) {
    const std::string dir = test::scratch_folder() + "/no_archivos";
    fs::remove_all(dir);
    fs::create_directories(dir + "/carpeta.xls");
    {
        std::ofstream(dir + "/secreto.txt") << "root:secreto\n";
    }
    ASSERT_EQ(::symlink((dir + "/secreto.txt").c_str(), (dir + "/enlace.xls").c_str()), 0);
    ASSERT_EQ(::mkfifo((dir + "/tuberia.xls").c_str(), 0600), 0);
    for (const auto& [nombre, motivo] : std::initializer_list<std::pair<const char*, const char*>>{
             {"enlace.xls", "es un enlace simbólico, que no se sigue"},
             {"tuberia.xls", "no es un archivo (es una tubería)"},
             {"carpeta.xls", "no es un archivo (es una carpeta)"}}) {
        SCOPED_TRACE(nombre);
        const std::string ruta = dir + "/" + nombre;
        const std::string e = refusal([&] { Planilla::abro(ruta); });
        EXPECT_EQ(e, "No se pudo leer la planilla '" + ruta + "': " + motivo);
    }
}

// A workbook a reader library cannot follow is refused with what happened and what to do; the
// library's own words (its name, its codes, its internals) are kept apart, for the log.
TEST(PlanillasHostiles, LosMotivosNoHablanComoLasBibliotecas) {
    for (const char* nombre : {"xlsx_cortado.xlsx", "xls_danado.xls"}) {
        SCOPED_TRACE(nombre);
        const std::string ruta = test::source_path("tests/importers/fixtures/planillas/") + nombre;
        std::string motivo, detalle;
        try {
            Planilla::abro(ruta);
        } catch (const PlanillaIlegible& e) {
            motivo = e.what();
            detalle = e.detalle();
        }
        EXPECT_NE(motivo.find("dañado"), std::string::npos) << motivo;
        EXPECT_NE(motivo.find("guárdelo de nuevo"), std::string::npos) << motivo;
        for (const char* tecnico : {"libzip", "FreeXL", "código", "señal", "::", "proceso de lectura"})
            EXPECT_EQ(motivo.find(tecnico), std::string::npos) << motivo;
        EXPECT_FALSE(detalle.empty());
    }
}

// An XML spreadsheet of 2003 of one row whose cells are the given Data elements.
std::string xml_2003(const std::string& nombre, const std::string& celdas) {
    const std::string ruta = test::scratch_folder() + "/" + nombre;
    std::ofstream(ruta) << "<?xml version=\"1.0\"?>\n<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" "
                           "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\"><Worksheet ss:Name=\"H\">"
                           "<Table><Row>"
                        << celdas << "</Row></Table></Worksheet></Workbook>";
    return ruta;
}

std::string celda_de_texto(const std::string& texto) {
    return "<Cell><Data ss:Type=\"String\">" + texto + "</Data></Cell>";
}

std::string repetido(const std::string& s, int veces) {
    std::string out;
    for (int i = 0; i < veces; ++i)
        out += s;
    return out;
}

// The most characters a cell holds are counted as characters, not bytes: 32,767 of two bytes
// each are read, one more refuses the workbook, naming the cell.
TEST(PlanillasHostiles, UnaCeldaTieneHasta32767Caracteres) {
    const std::string justa = repetido("ñ", Planilla::kMaxCaracteresCelda);
    auto p = Planilla::abro(xml_2003("celda_justa.xml", celda_de_texto("a") + celda_de_texto(justa)));
    EXPECT_EQ(p->texto(1, 2), justa);

    const std::string ruta = xml_2003("celda_larga.xml", celda_de_texto("a") + celda_de_texto(justa + "ñ"));
    auto larga = Planilla::abro(ruta);
    EXPECT_EQ(larga->texto(1, 1), "a");
    EXPECT_EQ(refusal([&] { larga->texto(1, 2); }),
              "No se pudo leer la planilla '" + ruta + "': la celda B1 " + kCeldaLarga +
                  ": el archivo no es una planilla que se pueda leer; pida al remitente que lo envíe de nuevo");
}

// An .ods of `filas` rows, each one row of one cell repeated over every column of the format,
// written once: a few hundred bytes that stand for millions of cells.
std::string ods_llena(const std::string& nombre, const std::string& texto, int filas) {
    const std::string ruta = test::scratch_folder() + "/" + nombre;
    fs::remove(ruta);
    static std::string contenido;
    contenido = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content "
                "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
                "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body><office:spreadsheet>"
                "<table:table table:name=\"H\"><table:table-row table:number-rows-repeated=\"" +
                std::to_string(filas) +
                "\"><table:table-cell table:number-columns-repeated=\"16384\" office:value-type=\"string\"><text:p>" +
                texto +
                "</text:p></table:table-cell></table:table-row></table:table></office:spreadsheet></office:body>"
                "</office:document-content>";
    int error = 0;
    zip_t* z = zip_open(ruta.c_str(), ZIP_CREATE | ZIP_EXCL, &error);
    EXPECT_NE(z, nullptr);
    zip_source_t* fuente = zip_source_buffer(z, contenido.data(), contenido.size(), 0);
    EXPECT_GE(zip_file_add(z, "content.xml", fuente, ZIP_FL_OVERWRITE), 0);
    EXPECT_EQ(zip_close(z), 0);
    return ruta;
}

// Reads every cell, row after row, as an importer reads a sheet; how many were read before the
// workbook was refused, and why.
std::pair<long long, std::string> leo_todo(const Planilla& p) {
    long long leidas = 0;
    const std::string motivo = refusal([&] {
        for (int r = 1; r <= p.filas(); ++r)
            for (int c = 1; c <= 16384; ++c) {
                p.texto(r, c);
                // Read again, as importers read a cell as text and then for an error value:
                // the same cell is not counted twice.
                p.celda(r, c);
                ++leidas;
            }
    });
    return {leidas, motivo};
}

// A workbook gives at most a million cells with data and 256 MB of text: the read past either
// refuses it, saying which and what to do.
TEST(PlanillasHostiles, UnLibroDaHastaUnMillonDeCeldasY256MBDeTexto) {
    const auto [celdas, por_celdas] = leo_todo(*Planilla::abro(ods_llena("millones.ods", "x", 100)));
    EXPECT_EQ(celdas, Planilla::kMaxCeldasLeidas);
    EXPECT_NE(por_celdas.find("tiene más de 1.000.000 celdas con datos, más de las que se leen de un archivo: "
                              "divídala en archivos más chicos"),
              std::string::npos)
        << por_celdas;

    const std::string largo(Planilla::kMaxCaracteresCelda, 'x');
    const auto [textos, por_texto] = leo_todo(*Planilla::abro(ods_llena("textos.ods", largo, 2)));
    EXPECT_EQ(textos, Planilla::kMaxBytesTexto / Planilla::kMaxCaracteresCelda);
    EXPECT_NE(por_texto.find("sus celdas tienen más de 256 MB de texto, más de lo que se lee de un archivo"),
              std::string::npos)
        << por_texto;
}

} // namespace
} // namespace rez
