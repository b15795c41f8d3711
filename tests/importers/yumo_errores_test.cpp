// Source files the two guide-list XML importers cannot take, in part or at all, and how a batch
// goes on past them.
#include "yumo_fixture.h"

using namespace rez;
using namespace rez::test;
namespace fs = std::filesystem;

class GuiasErroresTest : public GuiasXmlTest {};

namespace {

const std::string kGuia = guia_xml({{"CONOCIMIENTO_MASTER", "E1"}, {"BULTOS", "1"}});

struct CasoArchivo {
    const char* caso;
    bool hay_archivo;
    std::string contenido;
    const char* log; // null: nothing logged
    bool entrada;    // the source's manifest entry exists afterwards
};

const CasoArchivo kArchivos[] = {
    {"ausente", false, "", "No se pudo obtener el archivo: 'guias.xml'", false},
    {"vacio", true, "", "Error al leer el XML", false},
    {"mal formado", true, "<ENVIO><MANIFIESTO><GUIAS>" + kGuia, "Error al leer el XML", false},
    {"sin MANIFIESTO", true, "<ENVIO><GUIAS>" + kGuia + "</GUIAS></ENVIO>",
     "El archivo no tiene el elemento MANIFIESTO", false},
    {"MANIFIESTO como raiz", true, "<MANIFIESTO><GUIAS>" + kGuia + "</GUIAS></MANIFIESTO>",
     "El archivo no tiene el elemento MANIFIESTO", false},
    {"MANIFIESTO mas abajo", true,
     "<ENVIO><A><MANIFIESTO><GUIAS>" + kGuia + "</GUIAS></MANIFIESTO></A></ENVIO>",
     "El archivo no tiene el elemento MANIFIESTO", false},
    {"manifiesto en minusculas", true, "<ENVIO><manifiesto><GUIAS>" + kGuia + "</GUIAS></manifiesto></ENVIO>",
     "El archivo no tiene el elemento MANIFIESTO", false},
    {"sin GUIAS", true, "<ENVIO><MANIFIESTO>" + kGuia + "</MANIFIESTO></ENVIO>", nullptr, true},
    {"GUIAS fuera de MANIFIESTO", true, "<ENVIO><MANIFIESTO/><GUIAS>" + kGuia + "</GUIAS></ENVIO>", nullptr,
     true},
    {"GUIAS vacio", true, documento_xml(""), nullptr, true},
};

} // namespace

TEST_P(GuiasErroresTest, ArchivosSinGuiasQueTomar) {
    for (const FuenteGuias& f : kFuentes) {
        for (const CasoArchivo& c : kArchivos) {
            SCOPED_TRACE(std::string(f.nombre) + ": " + c.caso);
            obj.ManifImp->Clear();
            pantalla.log.clear();
            pantalla.lista = {{"ANTERIOR", "JR0001"}};
            const std::string dir = carpeta("errores");
            if (c.hay_archivo) escribo(dir, "guias.xml", c.contenido);
            (*w).*(f.id_placeholder) = f.placeholder;
            f.importador(*w, dir, "guias.xml");

            EXPECT_EQ(pantalla.log, (c.log ? std::vector<std::string>{c.log} : std::vector<std::string>{}));
            // No file clears the list: the batch does, once, so that it shows the guides of
            // every file the save will write.
            EXPECT_EQ(pantalla.lista, (Lista{{"ANTERIOR", "JR0001"}}));
            ASSERT_EQ(obj.ManifImp->Count(), c.entrada ? 1 : 0);
            if (c.entrada) {
                EXPECT_EQ(entrada()->manif->id, f.placeholder);
                EXPECT_EQ(entrada()->conocs->Count(), 0);
            }
        }
    }
}

// A file that declares UTF-8 and holds UTF-8 reads as the same file with a byte-order mark;
// without the declaration its bytes are still Windows-1252.
TEST_P(GuiasErroresTest, LaDeclaracionUtf8SeRespetaSinMarca) {
    const std::string guia = guia_xml({{"CONOCIMIENTO_MASTER", "N1"}, {"CONSIGNATARIO", "JOSÉ ÑANDÚ €"}});
    const std::string declarado = documento_xml(guia);
    std::string sin_declarar = declarado;
    sin_declarar.erase(0, sin_declarar.find('\n') + 1);
    for (const FuenteGuias& f : kFuentes) {
        SCOPED_TRACE(f.nombre);
        auto nombre = [&](const std::string& contenido) {
            obj.ManifImp->Clear();
            importo(f, contenido);
            return guias("N1").at(0)->conoc->NombreCons;
        };
        const std::string con_marca = nombre("\xEF\xBB\xBF" + declarado);
        EXPECT_EQ(nombre(declarado), con_marca);
        EXPECT_NE(nombre(sin_declarar), con_marca);
    }
}

TEST_P(GuiasErroresTest, SoloLosElementosSonGuiasPagosYMercaderias) {
    // Text, CDATA, comments and processing instructions between the elements; a guide element
    // of any name counts.
    const std::string doc =
        "<?xml version=\"1.0\"?>\n<?origen sistema?>\n<ENVIO><MANIFIESTO><GUIAS>\n texto suelto\n"
        "<![CDATA[<GUIA><CONOCIMIENTO_MASTER>X</CONOCIMIENTO_MASTER></GUIA>]]><!-- <GUIA/> --><?paso 1?>"
        "<ENVIO_1><CONOCIMIENTO_MASTER>N1</CONOCIMIENTO_MASTER><BULTOS>1</BULTOS>"
        "<Pagos>texto<![CDATA[<Pago/>]]><!-- c --><?pi?>" +
        pago_xml("VISA", "CREDITO", "1234") + "</Pagos><Mercaderias>texto<![CDATA[<Mercaderia/>]]>" +
        mercaderia_xml("1", "UNA") + "<?pi?></Mercaderias></ENVIO_1>texto final</GUIAS></MANIFIESTO></ENVIO>";
    for (const FuenteGuias& f : kFuentes) {
        SCOPED_TRACE(f.nombre);
        obj.ManifImp->Clear();
        pantalla.lista.clear();
        importo(f, doc);
        ASSERT_EQ(obj.ManifImp->Count(), 1);
        EXPECT_EQ(entrada()->conocs->Count(), 1);
        EXPECT_EQ(pagos_de(guia("N1")), (Filas{{"C", "VISA", "1234", "A", "9"}}));
        EXPECT_EQ(mercaderias_de(guia("N1")), (Filas{{"0001", "UNA", "A", "9"}}));
        EXPECT_EQ(pantalla.lista, (Lista{{"N1", f.etiqueta}}));
    }
}

namespace {
// A batch importer that, at the first file's turn, removes another file of the scan, as when
// someone moves it away while the batch runs.
Importador g_importador = nullptr;
std::string g_a_quitar;
Lectura importo_y_quito_otro(Trabajo& w, const std::string& dir_in, const std::string& archivo) {
    if (!g_a_quitar.empty()) fs::remove(g_a_quitar);
    g_a_quitar.clear();
    return g_importador(w, dir_in, archivo);
}
} // namespace

TEST_P(GuiasErroresTest, ElLoteSigueTrasUnArchivoQueFaltaOMalFormado) {
    for (const FuenteGuias& f : kFuentes) {
        SCOPED_TRACE(f.nombre);
        const std::string in = carpeta(std::string("lote_") + f.nombre);
        escribo(in, "a.xml", documento_xml(guia_xml({{"CONOCIMIENTO_MASTER", "A1"}})));
        escribo(in, "b.xml", documento_xml(guia_xml({{"CONOCIMIENTO_MASTER", "B1"}})));
        escribo(in, "c.xml", "<ENVIO><MANIFIESTO>");
        escribo(in, "d.xml", documento_xml(guia_xml({{"CONOCIMIENTO_MASTER", "D1"}})));
        const std::string temp = configuro_lote(f, in);
        g_importador = f.importador;
        g_a_quitar = in + "/b.xml";
        obj.ManifImp->Clear(); // the kind before's guides are not this batch's to drop
        Principal p(db, obj, pantalla, {{f.clase, &importo_y_quito_otro}});

        // The malformed file is refused; the batch goes on and says so.
        EXPECT_FALSE(p.lote(f.clase));
        EXPECT_EQ(pantalla.log, (std::vector<std::string>{
                                    "Buscando archivos en " + in, "Se encontraron 4 de archivos",
                                    "Procesando archivo: a.xml", "Procesando archivo: b.xml",
                                    "No se pudo obtener el archivo: 'b.xml'", "Procesando archivo: c.xml",
                                    "Error al leer el XML", "Archivo rechazado: c.xml: Error al leer el XML (linea 1, columna 20)",
                                    "Procesando archivo: d.xml"}));
        // The guides of every file read, not only the last one's.
        EXPECT_EQ(pantalla.lista, (Lista{{"A1", f.etiqueta}, {"D1", f.etiqueta}}));
        EXPECT_EQ(guias("A1").size(), 1u);
        EXPECT_EQ(guias("D1").size(), 1u);
        EXPECT_EQ(entrada()->conocs->Count(), 2);
        for (const char* a : {"a.xml", "d.xml"})
            EXPECT_TRUE(fs::exists(temp + "/Pendientes/" + definicion(f.clase).clave + "/" + a)) << a;
        EXPECT_TRUE(fs::exists(temp + "/Rechazados/c.xml"));
        EXPECT_TRUE(fs::is_empty(in));
    }
}

REZ_ON_BOTH_ENGINES(GuiasErroresTest);
