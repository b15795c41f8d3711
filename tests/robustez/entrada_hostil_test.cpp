// Hostile source files run through the batches of the headless program: each one gets its
// message, the batch goes on past it (or ends with status 3 where a workbook cannot be read),
// and the process neither crashes, hangs nor grows without bound.
#include "proceso.h"

#include "../importers/arbitraje_servidor.h"
#include "util/InifilesX.h"
#include "util/text.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <iostream>
#include <random>
#include <utility>

namespace fs = std::filesystem;
using namespace rez::test;

namespace {

std::string muestra(const std::string& relativa) {
    return leo_archivo(source_path(relativa));
}
std::string planilla(const std::string& nombre) {
    return leo_archivo(source_path("tests/importers/fixtures/planillas/" + nombre));
}

// A sample workbook of the fixture writer, written again after the Python statements `cambio`
// have changed its rows `f`.
std::string muestra_cambiada(const std::string& muestra, const std::string& cambio) {
    const std::string destino = scratch_folder() + "/cambiada.xls";
    const std::string guion = scratch_folder() + "/cambio.py";
    escribo_archivo(guion, "import sys\nsys.path.insert(0, sys.argv[1])\nimport genero\n"
                           "f = [list(r) for r in genero." +
                               muestra + "]\n" + cambio + "\ngenero.xls(sys.argv[2], f)\n");
    const std::string orden =
        "/usr/bin/python3 " + guion + " " + source_path("tests/importers/fixtures/planillas") + " " + destino;
    if (std::system(orden.c_str()) != 0) return "";
    return leo_archivo(destino);
}

// Sets the given elements of every entry of guide `guia` in a JRX text; how many entries it has.
int cambio_en_guia(std::string& jrx, const std::string& guia,
                   std::initializer_list<std::pair<std::string, std::string>> cambios) {
    int ocurrencias = 0;
    const std::string marca = "<AirwayBillNumber>" + guia + "</AirwayBillNumber>";
    for (std::size_t p = jrx.find(marca); p != std::string::npos; p = jrx.find(marca, p + 1), ++ocurrencias)
        for (const auto& [elemento, valor] : cambios) {
            const std::size_t desde = jrx.find("<" + elemento + ">", p) + elemento.size() + 2;
            jrx.replace(desde, jrx.find("</", desde) - desde, valor);
        }
    return ocurrencias;
}

std::string basura(std::size_t bytes, unsigned semilla) {
    std::mt19937 gen(semilla);
    std::string s(bytes, '\0');
    for (char& c : s)
        c = static_cast<char>(gen() & 0xFF);
    return s;
}

std::string yumo() {
    return muestra("samples/yumo/yumo_20240311.xml");
}

// The sample with `texto` right after the root's start tag.
std::string yumo_con(const std::string& texto) {
    std::string s = yumo();
    const std::size_t raiz = s.find("<YUMO>") + 6;
    return s.insert(raiz, texto);
}

std::string anidado(int niveles) {
    std::string s = "<YUMO>";
    for (int i = 0; i < niveles; ++i)
        s += "<A>";
    for (int i = 0; i < niveles; ++i)
        s += "</A>";
    return s + "</YUMO>";
}

std::string risas() {
    std::string s = "<?xml version=\"1.0\"?>\n<!DOCTYPE YUMO [\n<!ENTITY lol \"lollollollollol\">\n";
    for (int i = 1; i <= 9; ++i) {
        s += "<!ENTITY lol" + std::to_string(i) + " \"";
        for (int j = 0; j < 10; ++j)
            s += "&lol" + (i == 1 ? std::string() : std::to_string(i - 1)) + ";";
        s += "\">\n";
    }
    s += "]>\n";
    std::string cuerpo = yumo();
    cuerpo = cuerpo.substr(cuerpo.find("<YUMO>"));
    const std::string nombre = "<CONSIGNATARIO>MARIA  FERNANDA LOPEZ</CONSIGNATARIO>";
    cuerpo.replace(cuerpo.find(nombre), nombre.size(), "<CONSIGNATARIO>&lol9;</CONSIGNATARIO>");
    return s + cuerpo;
}

std::string externa() {
    std::string cuerpo = yumo();
    cuerpo = cuerpo.substr(cuerpo.find("<YUMO>"));
    const std::string guia = "<CONOCIMIENTO_MASTER>YM240311001</CONOCIMIENTO_MASTER>";
    cuerpo.replace(cuerpo.find(guia), guia.size(), "<CONOCIMIENTO_MASTER>YM&xxe;</CONOCIMIENTO_MASTER>");
    return "<?xml version=\"1.0\"?>\n<!DOCTYPE YUMO SYSTEM \"file:///etc/passwd\" [\n"
           "<!ENTITY xxe SYSTEM \"file:///etc/passwd\">\n<!ENTITY % p SYSTEM \"file:///etc/shadow\"> "
           "%p;\n]>\n" +
           cuerpo;
}

std::string utf16(bool con_bom) {
    std::string s = con_bom ? std::string("\xFF\xFE", 2) : std::string();
    for (char c : yumo()) {
        s += c;
        s += '\0';
    }
    return s;
}

// UTF-8 that breaks off in the middle of characters after a byte-order mark, and bytes of
// Windows-1252 next to it.
std::string mezclada() {
    std::string s = yumo();
    const std::string nombre = "MARIA  FERNANDA LOPEZ";
    s.replace(s.find(nombre), nombre.size(), "MAR\xC3\xAD\xC3 A \xE2\x82 N\xD1\xF1O \xF0\x9F\x98");
    return "\xEF\xBB\xBF" + s;
}

// Birth dates no calendar holds, one per guide of the sample.
std::string fechas_xml_fuera_de_rango() {
    std::string s = yumo();
    const char* fechas[] = {"9999-99-99", "0000-00-00", "-2024-03-11", "99999999999-01-01"};
    std::size_t desde = 0;
    for (const char* f : fechas) {
        desde = s.find("<FECHA_NAC>", desde);
        if (desde == std::string::npos) break;
        desde += 11;
        s.replace(desde, s.find("</FECHA_NAC>", desde) - desde, f);
    }
    return s;
}

struct Caso {
    const char* caso;
    const char* clase;   // the batch's kind, as given on the command line
    const char* seccion; // its section of IMPORTACION.INI
    const char* ext;
    std::function<std::string()> contenido;
    int salida;          // exit status of the batch
    const char* mensaje; // a line of standard output, or a text of standard error with status 3
    bool sigue;          // the batch goes on: the file and the good one after it are moved
};

const Caso kCasos[] = {
    {"vacio", "yumo", "YUMO", "xml", [] { return std::string(); }, 0, "Error al leer el XML", true},
    {"cortado", "yumo", "YUMO", "xml", [] { return yumo().substr(0, yumo().size() / 2); }, 0,
     "Error al leer el XML", true},
    {"basura", "yumo", "YUMO", "xml", [] { return basura(65536, 1); }, 0, "Error al leer el XML", true},
    {"basura jrx", "jrx", "JRX", "xml", [] { return basura(65536, 2); }, 0, "Error al leer el XML", true},
    {"basura viajes", "viajes", "VIAJES", "xml", [] { return basura(65536, 3); }, 0, "Error al leer el XML",
     true},
    {"anidado", "yumo", "YUMO", "xml", [] { return anidado(200000); }, 0,
     "El archivo no tiene el elemento MANIFIESTO", true},
    {"anidado jrx", "jrx", "JRX", "xml",
     [] { return "<JrxMovementFile>" + anidado(200000) + "</JrxMovementFile>"; }, 0, "Se procesaron 0", true},
    {"risas", "yumo", "YUMO", "xml", risas, 0, "Error al leer el XML", true},
    {"entidad externa", "yumo", "YUMO", "xml", externa, 0, "Error al leer el XML", true},
    {"UTF-16 con BOM", "yumo", "YUMO", "xml", [] { return utf16(true); }, 0, "Limpiando temporales", true},
    {"UTF-16 sin BOM", "yumo", "YUMO", "xml", [] { return utf16(false); }, 0, "Limpiando temporales", true},
    {"codificacion mezclada", "yumo", "YUMO", "xml", mezclada, 0, "Limpiando temporales", true},
    {"planilla vacia", "preAlerta", "PREALERTA", "xls", [] { return std::string(); }, 3,
     "No se pudo leer la planilla", false},
    {"planilla basura", "eShop", "ESHOP", "xls", [] { return basura(65536, 4); }, 3,
     "No se pudo leer la planilla", false},
    {"xls danado", "preAlerta", "PREALERTA", "xls", [] { return planilla("xls_danado.xls"); }, 3,
     "No se pudo leer la planilla", false},
    {"xlsx cortado", "preAlerta", "PREALERTA", "xlsx", [] { return planilla("xlsx_cortado.xlsx"); }, 3,
     "No se pudo leer la planilla", false},
    {"xlsx sin libro", "eShop", "ESHOP", "xlsx", [] { return planilla("zip_sin_libro.xlsx"); }, 3,
     "No se pudo leer la planilla", false},
    {"hoja de un millon de filas", "preAlerta", "PREALERTA", "xlsx",
     [] { return planilla("millon_de_filas.xlsx"); }, 0, "Limpiando temporales", true},
    {"parte enorme", "preAlerta", "PREALERTA", "xlsx", [] { return planilla("parte_enorme.xlsx"); }, 3,
     "No se pudo leer la planilla", false},
    {"texto en columna de numero", "eShop", "ESHOP", "xls", [] { return planilla("eshop_error_fila4.xls"); },
     3, "fila 4", false},
    {"fecha como texto", "preAlerta", "PREALERTA", "xls",
     [] { return planilla("prealerta_fecha_texto.xls"); }, 3, "no tiene un número", false},
    {"fechas fuera de rango", "preAlerta", "PREALERTA", "xls",
     [] {
         return muestra_cambiada("MUESTRA_PREALERTA",
                                 "f[1][2] = 2958466.0; f[2][2] = -1.0; f[3][2] = 1e300; f[4][2] = -1e300");
     },
     3, "no es una fecha: '2958466'", false},
    {"fechas fuera de rango eShop", "eShop", "ESHOP", "xls",
     [] { return muestra_cambiada("MUESTRA_ESHOP", "f[1][10] = -1e300; f[2][10] = -1.0; f[3][10] = 1e300"); },
     3, "no es una fecha", false},
    {"texto en columnas de numero eShop", "eShop", "ESHOP", "xls",
     [] { return muestra_cambiada("MUESTRA_ESHOP", "f[1][13] = 'cien'; f[2][18] = 'dos'"); }, 3,
     "no es un número con el separador decimal del sistema: 'cien'", false},
    {"fechas fuera de rango XML", "yumo", "YUMO", "xml", fechas_xml_fuera_de_rango, 0, "Limpiando temporales",
     true},
};

// Peak memory allowed to a batch of small files, with room for the sanitizers' shadow memory.
constexpr long kMemoriaMaxKb = 1024 * 1024;

} // namespace

class EntradaHostilTest : public ProcesoTest {};

TEST_P(EntradaHostilTest, CadaArchivoTieneSuMensajeYElLoteSigueDondeDebe) {
    for (const Caso& c : kCasos) {
        SCOPED_TRACE(c.caso);
        for (const std::string& d : {entrada, temporal}) {
            fs::remove_all(d);
            fs::create_directories(d);
        }
        configuro(c.seccion, c.ext);
        const std::string malo = std::string("a_malo.") + c.ext;
        escribo_archivo(entrada + "/" + malo, c.contenido());
        // A good file after it in name order: the batch reaches it when it goes on.
        const std::string bueno = std::string("z_bueno.") + c.ext;
        fs::copy_file(std::string(c.ext) == "xml"
                          ? source_path(std::string(c.clase) == "jrx"
                                            ? "samples/jrx/movimiento_entrada_miami.xml"
                                            : "samples/yumo/yumo_20240311.xml")
                          : source_path("tests/importers/fixtures/planillas/prealerta_lote.xls"),
                      entrada + "/" + bueno);

        const Corrida r = corro_programa({alias(), std::string("--lote=") + c.clase}, 300);
        // An XML file that is not well-formed is refused too, and the batch goes on past it.
        const bool xml_roto = std::string(c.mensaje) == "Error al leer el XML";

        ASSERT_TRUE(r.termino_bien()) << "senal " << r.senal << (r.vencida ? ", vencida" : "") << "\n"
                                      << r.errores;
        EXPECT_EQ(r.salida, xml_roto ? 3 : c.salida) << r.salida_std << r.errores;
        const std::string donde = c.salida == 3 ? r.errores : r.salida_std;
        EXPECT_NE(donde.find(c.mensaje), std::string::npos) << r.salida_std << r.errores;
        EXPECT_LT(r.rss_max_kb, kMemoriaMaxKb);
        EXPECT_EQ(r.errores.find("Sanitizer"), std::string::npos) << r.errores;
        // Nothing of the password file reaches the output.
        EXPECT_EQ(r.salida_std.find("root:"), std::string::npos);
        EXPECT_EQ(r.salida_std.find("lollollollollollol"), std::string::npos);
        // No file is ever lost: it was read (processed, or pending with its guides), or it was
        // refused, or the batch never reached it.
        const bool rechazado = fs::exists(temporal + "/Rechazados/" + malo);
        EXPECT_EQ(rechazado, !c.sigue || xml_roto);
        for (const std::string& f : {malo, bueno}) {
            const bool leido = fs::exists(temporal + "/Procesados/" + f + ".pro") ||
                               fs::exists(temporal + "/Pendientes/" + c.clase + "/" + f);
            EXPECT_EQ(leido + fs::exists(entrada + "/" + f) + (f == malo && rechazado), 1) << f;
            EXPECT_EQ(leido, c.sigue && !(f == malo && xml_roto)) << f;
        }
    }
}

// A 100 MB source: read once, with memory a few times its size, and the batch goes on.
TEST_P(EntradaHostilTest, ArchivoDeCienMegas) {
    const std::size_t kBytes = 100u * 1024 * 1024;
    std::string relleno = "<RELLENO>" + std::string(kBytes, 'x') + "</RELLENO>";
    escribo_archivo(entrada + "/a_grande.xml", yumo_con(relleno));
    relleno.clear();
    relleno.shrink_to_fit();
    fs::copy_file(source_path("samples/yumo/yumo_20240311.xml"), entrada + "/z_bueno.xml");
    escribo_archivo(entrada + "/b_grande.xls", basura(kBytes, 5));

    const Corrida xml = corro_programa({alias(), "--lote=yumo", "--importar"}, 600);
    ASSERT_TRUE(xml.termino_bien()) << xml.errores;
    EXPECT_EQ(xml.salida, 0) << xml.errores;
    EXPECT_TRUE(fs::exists(temporal + "/Procesados/a_grande.xml.pro"));
    EXPECT_TRUE(fs::exists(temporal + "/Procesados/z_bueno.xml.pro"));
    EXPECT_LT(xml.rss_max_kb, 12 * static_cast<long>(kBytes / 1024)) << "KB";
    std::cout << "Memoria maxima con 100 MB de XML: " << xml.rss_max_kb / 1024 << " MB" << std::endl;

    configuro("PREALERTA", "xls");
    const Corrida xls = corro_programa({alias(), "--lote=preAlerta"}, 600);
    ASSERT_TRUE(xls.termino_bien()) << xls.errores;
    EXPECT_EQ(xls.salida, 3);
    EXPECT_NE(xls.errores.find("No se pudo leer la planilla"), std::string::npos) << xls.errores;
    EXPECT_TRUE(fs::exists(temporal + "/Rechazados/b_grande.xls"));
    EXPECT_LT(xls.rss_max_kb, 12 * static_cast<long>(kBytes / 1024)) << "KB";
    std::cout << "Memoria maxima con 100 MB de planilla: " << xls.rss_max_kb / 1024 << " MB" << std::endl;
}

// Above the size limit of the settings a source file is refused before it is read, with its
// size; the batch goes on past it. A malformed setting keeps the default (1 GB).
TEST_P(EntradaHostilTest, UnArchivoMayorQueElLimiteSeRechazaConSuTamano) {
    const std::string grande = yumo_con("<RELLENO>" + std::string(1024 * 1024, 'x') + "</RELLENO>");
    for (const char* ajuste : {"1", "mucho"}) {
        SCOPED_TRACE(ajuste);
        for (const std::string& d : {entrada, temporal}) {
            fs::remove_all(d);
            fs::create_directories(d);
        }
        rez::set_ini("", "ARCHIVOS", "MAXIMO_MB", ajuste);
        escribo_archivo(entrada + "/a_grande.xml", grande);
        fs::copy_file(source_path("samples/yumo/yumo_20240311.xml"), entrada + "/z_bueno.xml");
        const Corrida r = corro_programa({alias(), "--lote=yumo"}, 300);
        rez::set_ini("", "ARCHIVOS", "MAXIMO_MB", "");
        ASSERT_TRUE(r.termino_bien()) << r.errores;
        EXPECT_TRUE(fs::exists(temporal + "/Pendientes/yumo/z_bueno.xml")) << r.salida_std;
        if (std::string(ajuste) == "1") {
            EXPECT_EQ(r.salida, 3) << r.salida_std << r.errores;
            EXPECT_TRUE(fs::exists(temporal + "/Rechazados/a_grande.xml"));
            const std::string motivo = "es demasiado grande (tiene " + std::to_string(grande.size()) +
                                       " bytes; se aceptan hasta 1048576 bytes)";
            EXPECT_NE((r.salida_std + r.errores).find(motivo), std::string::npos) << r.salida_std << r.errores;
        } else {
            EXPECT_EQ(r.salida, 0) << r.salida_std << r.errores;
            EXPECT_TRUE(fs::exists(temporal + "/Pendientes/yumo/a_grande.xml")) << r.salida_std;
        }
    }
}

// Bad input does not depend on the engine: one leg is enough.
INSTANTIATE_TEST_SUITE_P(Engines, EntradaHostilTest, ::testing::Values(Engine::SQLite), EngineName());

// ---------------------------------------------------------------- what reaches the database

namespace {

// The YUMO sample with guide numbers of its own ("XQ" and `marca` where the sample has
// "YM240311"), so that the database shows which file's guides were saved.
std::string yumo_marcado(const std::string& marca) {
    std::string s = yumo();
    for (std::size_t p = s.find("YM240311"); p != std::string::npos; p = s.find("YM240311", p))
        s.replace(p, 8, "XQ" + marca);
    return s;
}

// `s` with its first `de` replaced by `por`.
std::string cambiado(std::string s, const std::string& de, const std::string& por) {
    const std::size_t p = s.find(de);
    return p == std::string::npos ? s : s.replace(p, de.size(), por);
}

const std::string kUltimoNombre = "<CONSIGNATARIO>LUCIA MARTINEZ</CONSIGNATARIO>";

// The file with its last guide's consignee written as `nombre`.
std::function<std::string(const std::string&)> con_nombre(const std::string& nombre) {
    return [nombre](const std::string& s) {
        return cambiado(s, kUltimoNombre, "<CONSIGNATARIO>" + nombre + "</CONSIGNATARIO>");
    };
}

// Files that are not well-formed XML, each broken after its first guides, where a lenient
// reader would have read them.
const std::vector<std::pair<std::string, std::function<std::string(const std::string&)>>> kMalFormados = {
    {"segunda_raiz", [](const std::string& s) { return s + "<YUMO><MANIFIESTO/></YUMO>\n"; }},
    {"texto_tras_la_raiz", [](const std::string& s) { return s + "fin del archivo\n"; }},
    {"ampersand_suelto", con_nombre("LUCIA & CIA")},
    {"entidad_no_declarada", con_nombre("LUCIA&nbsp;MARTINEZ")},
    {"caracter_de_control", con_nombre("LUCIA\x01MARTINEZ")},
    {"escape_de_terminal_referido", con_nombre("LUCIA&#27;[2JMARTINEZ")},
    {"nul", con_nombre(std::string("LUCIA\0MARTINEZ", 14))},
    {"atributo_repetido",
     [](const std::string& s) {
         const std::size_t ultima = s.rfind("<GUIA>");
         return std::string(s).replace(ultima, 6, "<GUIA tipo=\"a\" tipo=\"b\">");
     }},
};

// Every byte of `s` that is a control character other than a line feed.
std::string controles(const std::string& s) {
    std::string out;
    for (char c : s)
        if (static_cast<unsigned char>(c) < 0x20 && c != '\n')
            out += std::to_string(static_cast<int>(c)) + " ";
    return out;
}

} // namespace

class EntradaHostilEnBaseTest : public ProcesoTest {
protected:
    long long guias(const std::string& marca) {
        return count(db, "CONOCIMIENTOS", "numero like '%XQ" + marca + "%'");
    }
};

// A file that is not well-formed imports nothing: its batch logs "Error al leer el XML" right
// after the file's name, none of its guides is saved, and a good file beside it is.
TEST_P(EntradaHostilEnBaseTest, XmlMalFormadoNoImportaNada) {
    for (std::size_t i = 0; i < kMalFormados.size(); ++i) {
        const auto& [caso, rompo] = kMalFormados[i];
        escribo_archivo(entrada + "/a" + std::to_string(10 + i) + "_" + caso + ".xml",
                        rompo(yumo_marcado(std::to_string(10 + i))));
    }
    // The good file's name carries control characters too: the log shows it without them.
    const std::string bueno = "z_\x1B[31m_\r_bueno.xml";
    escribo_archivo(entrada + "/" + bueno, yumo_marcado("99"));

    const Corrida r = corro_programa({alias(), "--lote=yumo", "--importar"}, 300);
    ASSERT_TRUE(r.termino_bien()) << r.errores;
    // Each of them goes to Rechazados, and the run says it did not end well.
    EXPECT_EQ(r.salida, 3) << r.salida_std << r.errores;
    EXPECT_EQ(controles(r.salida_std), "");
    EXPECT_NE(r.salida_std.find("Procesando archivo: z_[31m_ _bueno.xml\n"), std::string::npos)
        << r.salida_std;

    ASSERT_TRUE(db.Connect(parameters_for(engine()), ""));
    for (std::size_t i = 0; i < kMalFormados.size(); ++i) {
        const std::string& caso = kMalFormados[i].first;
        SCOPED_TRACE(caso);
        const std::string nombre = "a" + std::to_string(10 + i) + "_" + caso + ".xml";
        EXPECT_NE(r.salida_std.find("Procesando archivo: " + nombre + "\nError al leer el XML\n"),
                  std::string::npos)
            << r.salida_std;
        EXPECT_EQ(guias(std::to_string(10 + i)), 0);
        EXPECT_TRUE(fs::exists(temporal + "/Rechazados/" + nombre));
    }
    EXPECT_GT(guias("99"), 0);
}

// A number a double cannot hold is read as a text that is no number: 0, and the guide is saved.
TEST_P(EntradaHostilEnBaseTest, NumeroFueraDeRangoSeLeeComoCero) {
    std::string jrx = muestra("samples/jrx/movimiento_entrada_miami.xml");
    // Every occurrence of guide 7700000001 (it comes in two handling units).
    ASSERT_EQ(
        cambio_en_guia(
            jrx, "7700000001",
            {{"NumberOfPieces", "1e999/2"}, {"ShipmentWeight", "1e999"}, {"ShipmentDeclaredValue", "1e999"}}),
        2);
    configuro("JRX", "xml");
    escribo_archivo(entrada + "/infinito.xml", jrx);

    const Corrida r = corro_programa({alias(), "--lote=jrx", "--importar"}, 300);
    ASSERT_TRUE(r.termino_bien()) << r.errores;
    EXPECT_EQ(r.salida, 0) << r.salida_std << r.errores;
    EXPECT_NE(r.salida_std.find("Guia: 7700000001 ingresada correctamente"), std::string::npos)
        << r.salida_std;
    EXPECT_TRUE(fs::exists(temporal + "/Procesados/infinito.xml.pro"));

    ASSERT_TRUE(db.Connect(parameters_for(engine()), ""));
    const auto filas =
        rows(db, "select ValorFOB, PesoBruto, Bultos from CONOCIMIENTOS where numero='7700000001'");
    ASSERT_EQ(filas.size(), 1u);
    for (const std::string& v : filas[0])
        EXPECT_EQ(std::stod(v), 0) << v;
    // The file's other guides kept their values.
    EXPECT_EQ(std::stod(value(db, "select ValorFOB from CONOCIMIENTOS where numero='7700000002'")), 160);
}

// A finite value that overflows once converted at the rate: the batch goes on, that one guide
// is not saved (it has no literal), its file waits in Rechazados and the others are saved.
TEST_P(EntradaHostilEnBaseTest, ValorDesbordadoAlConvertirNoSeGraba) {
    jrx::ServidorHttp servicio(jrx::respuesta_http(200, "<?xml version=\"1.0\"?><arbitraje>10</arbitraje>"));
    rez::set_ini("", "CAMBIO", "URL", servicio.base());
    std::string jrx = muestra("samples/jrx/movimiento_entrada_miami.xml");
    ASSERT_EQ(cambio_en_guia(jrx, "7700000001",
                             {{"ShipmentDeclaredValue", "1e308"}, {"DeclaredValueCurrencyCode", "EUR"}}),
              2);
    configuro("JRX", "xml");
    escribo_archivo(entrada + "/desborde.xml", jrx);

    const Corrida r = corro_programa({alias(), "--lote=jrx", "--importar"}, 300);
    rez::set_ini("", "CAMBIO", "URL", "");
    ASSERT_TRUE(r.termino_bien()) << r.errores;
    EXPECT_EQ(r.salida, 4) << r.salida_std << r.errores;
    EXPECT_NE(r.salida_std.find("Guia: 7700000001 no se grabo: valor numerico no finito"), std::string::npos)
        << r.salida_std;
    EXPECT_NE(r.errores.find("7700000001\tvalor numerico no finito\n"), std::string::npos) << r.errores;
    EXPECT_TRUE(fs::exists(temporal + "/Rechazados/desborde.xml"));

    ASSERT_TRUE(db.Connect(parameters_for(engine()), ""));
    EXPECT_EQ(count(db, "CONOCIMIENTOS", "numero='7700000001'"), 0);
    EXPECT_EQ(count(db, "CONOCIMIENTOS", "numero='7700000002'"), 1);
}

// No rate, no value: a guide in a currency whose rate cannot be had is not saved with a value of
// 0 dollars; it waits, its file stays pending (also unattended), the service is asked once per
// run, and the next run, with the rate, saves it converted and finishes the file.
TEST_P(EntradaHostilEnBaseTest, SinTipoDeCambioLaGuiaEsperaAOtraCorrida) {
    int pedidos = 0;
    bool responde = false;
    jrx::ServidorHttp servicio([&](const std::string&) {
        ++pedidos;
        return responde ? jrx::respuesta_http(200, "<?xml version=\"1.0\"?><arbitraje>1.5</arbitraje>")
                        : jrx::respuesta_http(500, "<error/>");
    });
    rez::set_ini("", "CAMBIO", "URL", servicio.base());
    std::string jrx = muestra("samples/jrx/movimiento_entrada_miami.xml");
    // 7700000001 comes twice in the sample (two handling units), 7700000002 once.
    ASSERT_EQ(cambio_en_guia(jrx, "7700000001",
                             {{"ShipmentDeclaredValue", "100"}, {"DeclaredValueCurrencyCode", "EUR"}}),
              2);
    ASSERT_EQ(cambio_en_guia(jrx, "7700000002",
                             {{"ShipmentDeclaredValue", "100"}, {"DeclaredValueCurrencyCode", "EUR"}}),
              1);
    configuro("JRX", "xml");
    escribo_archivo(entrada + "/eur.xml", jrx);

    Corrida r = corro_programa({alias(), "--lote=jrx", "--importar"}, 300);
    ASSERT_TRUE(r.termino_bien()) << r.errores;
    EXPECT_EQ(r.salida, 4) << r.salida_std << r.errores;
    EXPECT_EQ(pedidos, 1);
    for (const char* numero : {"7700000001", "7700000002"})
        EXPECT_TRUE(contiene(r.salida_std,
                             "Guia: " + std::string(numero) + " no se grabo: sin tipo de cambio para EUR"))
            << r.salida_std;
    EXPECT_TRUE(fs::exists(temporal + "/Pendientes/jrx/eur.xml"));
    EXPECT_FALSE(fs::exists(temporal + "/Rechazados/eur.xml"));
    ASSERT_TRUE(db.Connect(parameters_for(engine()), ""));
    EXPECT_EQ(count(db, "CONOCIMIENTOS", "numero in ('7700000001', '7700000002')"), 0);
    const int otras = std::stoi(value(db, "select count(*) from CONOCIMIENTOS"));
    EXPECT_GT(otras, 0);

    responde = true;
    r = corro_programa({alias(), "--lote=jrx", "--importar"}, 300);
    rez::set_ini("", "CAMBIO", "URL", "");
    ASSERT_TRUE(r.termino_bien()) << r.errores;
    EXPECT_EQ(r.salida, 0) << r.salida_std << r.errores;
    EXPECT_TRUE(fs::exists(temporal + "/Procesados/eur.xml.pro"));
    EXPECT_EQ(std::stod(value(db, "select ValorFOB from CONOCIMIENTOS where numero='7700000001'")), 150);
    EXPECT_EQ(std::stoi(value(db, "select count(*) from CONOCIMIENTOS")), otras + 2);
}

// Texts of workbook cells reach the database without control characters: line breaks as one
// blank, tab kept, the rest removed, escapes that are no character replaced.
TEST_P(EntradaHostilEnBaseTest, ControlesDePlanillaNoLleganALaBase) {
    const std::string guion = scratch_folder() + "/controles.py";
    const std::string xlsx = entrada + "/controles.xlsx";
    escribo_archivo(guion,
                    "import sys, zipfile\n"
                    "sys.path.insert(0, sys.argv[1])\n"
                    "import genero\n"
                    "F = genero.FECHA(1985, 3, 14)\n"
                    "filas = [genero.TITULOS_PREALERTA,\n"
                    "  ['UY700000001', 'ana\\r\\nlopez\\x00\\x1b[2J', F, '4.567.890-1', '1234', 'VISA',\n"
                    "   '099\\t123', 'a\\x01b@correo.com.uy'],\n"
                    "  ['UY700000002', 'SUSTITUTO perez\\rgomez\\n', F, '1.234.567-8', '5678', 'OCA',\n"
                    "   '099 000', 'c@correo.com.uy']]\n"
                    "tmp = sys.argv[2] + '.tmp'\n"
                    "genero.xlsx_xlsxwriter(tmp, filas)\n"
                    "# A lone surrogate, which no writer of valid text can write.\n"
                    "with zipfile.ZipFile(tmp) as z, zipfile.ZipFile(sys.argv[2], 'w') as out:\n"
                    "    for i in z.infolist():\n"
                    "        datos = z.read(i.filename).replace(b'SUSTITUTO', b'_xD800_')\n"
                    "        out.writestr(i, datos)\n");
    const std::string orden =
        "/usr/bin/python3 " + guion + " " + source_path("tests/importers/fixtures/planillas") + " " + xlsx;
    ASSERT_EQ(std::system(orden.c_str()), 0) << orden;
    fs::remove(xlsx + ".tmp");
    configuro("PREALERTA", "xlsx");

    const Corrida r = corro_programa({alias(), "--lote=preAlerta", "--importar"}, 300);
    ASSERT_TRUE(r.termino_bien()) << r.errores;
    EXPECT_EQ(r.salida, 0) << r.salida_std << r.errores;
    EXPECT_EQ(controles(r.salida_std), "");

    ASSERT_TRUE(db.Connect(parameters_for(engine()), ""));
    const auto filas = rows(db, "select nombrecons, TelefonoCons, MailConsig from CONOCIMIENTOS "
                                "where numero in ('UY700000001', 'UY700000002') order by numero");
    ASSERT_EQ(filas.size(), 2u);
    EXPECT_EQ(filas[0], (std::vector<std::string>{"ANA LOPEZ[2J", "099\t123", "ab@correo.com.uy"}));
    EXPECT_EQ(filas[1], (std::vector<std::string>{"\uFFFD PEREZ GOMEZ", "099 000", "c@correo.com.uy"}));
}

// A pre-alert sheet in the XML spreadsheet of 2003, one row per guide number.
std::string prealerta_2003(std::initializer_list<const char*> guias) {
    std::string filas;
    for (const char* g : guias)
        filas += std::string("<Row><Cell><Data ss:Type=\"String\">") + g +
                 "</Data></Cell><Cell><Data ss:Type=\"String\">ana perez</Data></Cell>"
                 "<Cell><Data ss:Type=\"Number\">31120</Data></Cell></Row>";
    return "<?xml version=\"1.0\"?>\n<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" "
           "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\"><Worksheet ss:Name=\"H\"><Table>"
           "<Row><Cell><Data ss:Type=\"String\">Guia</Data></Cell></Row>" +
           filas + "</Table></Worksheet></Workbook>";
}

// The largest finite value is saved finite and read back as itself, on both engines. A
// recorded row that holds infinity (written by another program) leaves only its guide unsaved,
// named with the table, the column and the row; the file's other guides are saved, and so are
// later batches.
TEST_P(EntradaHostilEnBaseTest, ElMayorValorFinitoSeGrabaYUnaFilaNoFinitaSoloDetieneSuGuia) {
    std::string jrx = muestra("samples/jrx/movimiento_entrada_miami.xml");
    ASSERT_EQ(cambio_en_guia(jrx, "7700000001", {{"ShipmentDeclaredValue", "1.7976931348623157e308"}}), 2);
    configuro("JRX", "xml");
    escribo_archivo(entrada + "/mayor.xml", jrx);
    Corrida r = corro_programa({alias(), "--lote=jrx", "--importar"}, 300);
    ASSERT_TRUE(r.termino_bien()) << r.errores;
    EXPECT_EQ(r.salida, 0) << r.salida_std << r.errores;
    ASSERT_TRUE(db.Connect(parameters_for(engine()), ""));
    EXPECT_EQ(value(db, "select count(*) from CONOCIMIENTOS where numero='7700000001' and "
                        "ValorFOB = 1.7976931348623157E308"),
              "1");

    const std::string id = value(db, "select id from CONOCIMIENTOS where numero='7700000002'");
    exec(db, std::string("update CONOCIMIENTOS set PesoBruto = ") +
                 (engine() == Engine::PostgreSQL ? "'Infinity'" : "9e999") + " where id = " + id);
    db.DeConnect();

    // Both guides again, from a pre-alert: the one with the largest value is taken over and
    // saved, the one whose row holds infinity is not.
    configuro("PREALERTA", "xml");
    escribo_archivo(entrada + "/prealerta.xml", prealerta_2003({"7700000001", "7700000002", "7700000099"}));
    r = corro_programa({alias(), "--lote=preAlerta", "--importar"}, 300);
    ASSERT_TRUE(r.termino_bien()) << r.errores;
    EXPECT_EQ(r.salida, 4) << r.salida_std << r.errores;
    const std::string motivo =
        "valor numerico no finito en la columna PesoBruto de CONOCIMIENTOS, fila id=" + id;
    EXPECT_TRUE(contiene(r.errores, "7700000002\t")) << r.errores;
    EXPECT_TRUE(contiene(rez::LowerCase(r.errores), rez::LowerCase("7700000002\t" + motivo + "\n")))
        << r.errores;
    EXPECT_TRUE(contiene(r.salida_std, "Guia: 7700000001 ingresada correctamente")) << r.salida_std;
    EXPECT_TRUE(contiene(r.salida_std, "Guia: 7700000099 ingresada correctamente")) << r.salida_std;
    ASSERT_TRUE(db.Connect(parameters_for(engine()), ""));
    EXPECT_EQ(value(db, "select nombrecons from CONOCIMIENTOS where numero='7700000001'"), "ANA PEREZ");
    EXPECT_EQ(
        value(db, "select count(*) from CONOCIMIENTOS where numero='7700000002' and nombrecons='ANA PEREZ'"),
        "0");
}

REZ_ON_BOTH_ENGINES(EntradaHostilEnBaseTest);
