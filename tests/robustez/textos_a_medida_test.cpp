// Texts longer than their columns, through the headless program on both engines: the guide is
// saved with each text cut to its column's size in characters (a character of several bytes at
// the edge included), the run's log and the daily log say what was cut next to the guide's
// lines, a TEXT column takes the text whole and a recorded value the source does not lay over
// stays as recorded. Before, PostgreSQL refused such a guide and SQLite stored the text whole.
#include "app/core/registro_diario.h"
#include "proceso.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;
using namespace rez;
using namespace rez::test;

namespace {

using Filas = std::vector<std::vector<std::string>>;

std::vector<std::string> lineas(const std::string& texto) {
    std::vector<std::string> v;
    std::istringstream in(texto);
    for (std::string l; std::getline(in, l);)
        v.push_back(l);
    return v;
}

// 239 letters and an Ñ, two bytes: the 240 characters of a name column.
const std::string kNombre240 = std::string(239, 'N') + "Ñ";
const std::string kRemitente = std::string(3000, 'R') + "Ñ"; // for a TEXT column
// The XML readers turn Ñ into N and drop other Latin-1 letters: a € is three bytes there.
const std::string kNombre240Xml = std::string(239, 'N') + "€";
const std::string kRemitenteXml = std::string(3000, 'R') + "€";

std::string veces(const std::string& s, int n) {
    std::string r;
    for (int i = 0; i < n; ++i)
        r += s;
    return r;
}

// A movement of one guide whose consignee's name and address, goods description and shipper's
// name are longer than their columns.
std::string jrx() {
    const std::string movimiento =
        "<Movement><MovementNumber>JR 8800</MovementNumber>"
        "<MovementDepartureDate>2024/03/10 22:40:00</MovementDepartureDate>"
        "<ModeOfTransport>1</ModeOfTransport>"
        "<MovementOriginCountry>US</MovementOriginCountry><MovementOrigin>MIA</MovementOrigin>"
        "<MovementDestination>MVD</MovementDestination></Movement>";
    const std::string guia =
        "<Hawb><AirwayBillNumber>7788000001</AirwayBillNumber><ProductCode>WPX</ProductCode>"
        "<NumberOfPieces>1</NumberOfPieces><ShipmentWeight>2</ShipmentWeight>"
        "<ShipmentDeclaredValue>50</ShipmentDeclaredValue>"
        "<DeclaredValueCurrencyCode>USD</DeclaredValueCurrencyCode>"
        "<ShipmentOriginCountry>US</ShipmentOriginCountry><ShipmentOrigin>MIA</ShipmentOrigin>"
        "<ConsigneeCountryCode>UY</ConsigneeCountryCode><ShipmentDestination>MVD</ShipmentDestination>"
        "<GoodsDescription>" +
        veces("€", 260) + "</GoodsDescription><ConsigneeName>" + kNombre240Xml + "EZ</ConsigneeName>" +
        "<ConsigneeStreetName>" + std::string(300, 'D') + "</ConsigneeStreetName><ShipperName>" +
        kRemitenteXml + "</ShipperName></Hawb>";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<JrxMovementFile>" + movimiento +
           "<Mawb><MawbNumber>123-88000000</MawbNumber><HandlingUnit>"
           "<HandlingUnitNumber>HU1</HandlingUnitNumber>" +
           guia + "</HandlingUnit></Mawb></JrxMovementFile>\n";
}

// Workbooks of one row, written by xlsxwriter with the fixtures' own helpers.
void escribo_planillas(const std::string& carpeta) {
    const std::string guion = carpeta + "/a_medida.py";
    escribo_archivo(
        guion,
        "import sys\n"
        "sys.path.insert(0, sys.argv[1])\n"
        "import genero\n"
        "F = genero.FECHA(1990, 1, 1)\n"
        "nombre = 'N' * 239 + '\\u00d1'\n"
        "genero.xlsx_xlsxwriter(sys.argv[2] + '/eshop.xlsx', [genero.TITULOS_ESHOP, genero.eshop(\n"
        "    nombre, '', 'EZ', 'c' * 250 + '@correo.uy', '099 000 111', 'D' * 299 + '\\u20ac' * 2,\n"
        "    F, '1.000.000-1', 10.5, '1234', 'VISA', 'ES880000001', 1, 'R' * 3000 + '\\u00d1')])\n"
        "genero.xlsx_xlsxwriter(sys.argv[2] + '/prealerta.xlsx', [genero.TITULOS_PREALERTA,\n"
        "    ['PA880000001', nombre + ' PEREZ', F, '1.000.000-1', '1234', 'VISA', '099', 'a@b.uy']])\n");
    const std::string orden =
        "/usr/bin/python3 " + guion + " " + source_path("tests/importers/fixtures/planillas") + " " + carpeta;
    ASSERT_EQ(std::system(orden.c_str()), 0) << orden;
}

struct Caso {
    const char* nombre;
    const char* lote;
    const char* seccion;
    const char* archivo; // in the input folder
    const char* guia;
    // The log lines of the guide's save, in order, its last line included.
    std::vector<std::string> registro;
    std::string consulta; // of the guide's row, by its number
    Filas esperado;
};

} // namespace

class TextosAMedidaProcesoTest : public ProcesoTest {
protected:
    void SetUp() override {
        ProcesoTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The shipper's name in a TEXT column: it has no size to be cut to (SQLite cannot change a
        // column's type: a new column takes the name).
        ASSERT_TRUE(db.Connect(parameters_for(engine()), ""));
        if (engine() == Engine::PostgreSQL) {
            exec(db, "alter table CONOCIMIENTOS alter column NombreRemitente type text");
        } else {
            exec(db, "alter table CONOCIMIENTOS rename column NombreRemitente to NombreRemitenteViejo");
            exec(db, "alter table CONOCIMIENTOS add column NombreRemitente text");
        }
        db.DeConnect();
    }
};

TEST_P(TextosAMedidaProcesoTest, LaGuiaSeGrabaConCadaTextoCortadoASuColumnaYElRegistroLoDice) {
    const std::string planillas = scratch_folder() + "/planillas_a_medida";
    fs::remove_all(planillas);
    fs::create_directories(planillas);
    escribo_planillas(planillas);
    // A guide another source recorded earlier, with a sender's address as long as SQLite keeps
    // and PostgreSQL admits: the pre-alert does not lay it over, so it stays as recorded.
    const std::string dir_registrada(engine() == Engine::SQLite ? 400 : 250, 'V');
    ASSERT_TRUE(db.Connect(parameters_for(engine()), ""));
    exec(db, "insert into CONOCIMIENTOS (id, numero, manifiesto, nombrecons, DirRemitente, estado) values "
             "(880, 'PA880000001', 999999, 'ANTES', '" +
                 dir_registrada + "', 9)");
    db.DeConnect();

    const Caso casos[] = {
        {"movimiento JRX",
         "jrx",
         "JRX",
         "mov.xml",
         "7788000001",
         {"Guia: 7788000001 texto cortado en CONOCIMIENTOS.nombrecons: de 242 a 240 caracteres",
          "Guia: 7788000001 texto cortado en CONOCIMIENTOS.DireccionConsig: de 300 a 250 caracteres",
          "Guia: 7788000001 texto cortado en CONOCIMIENTOS.Descripcion: de 260 a 250 caracteres",
          "Guia: 7788000001 ingresada correctamente"},
         "select nombrecons, DireccionConsig, Descripcion, NombreRemitente from CONOCIMIENTOS",
         {{kNombre240Xml, std::string(250, 'D'), veces("€", 250), kRemitenteXml}}},
        {"planilla eShop",
         "eShop",
         "ESHOP",
         "eshop.xlsx",
         "ES880000001",
         {"Guia: ES880000001 texto cortado en CONOCIMIENTOS.nombrecons: de 243 a 240 caracteres",
          "Guia: ES880000001 texto cortado en CONOCIMIENTOS.DireccionConsig: de 301 a 250 caracteres",
          "Guia: ES880000001 texto cortado en CONOCIMIENTOS.MailConsig: de 260 a 250 caracteres",
          "Guia: ES880000001 ingresada correctamente"},
         "select nombrecons, DireccionConsig, MailConsig, NombreRemitente from CONOCIMIENTOS",
         {{kNombre240, std::string(250, 'D'), std::string(250, 'c'), kRemitente}}},
        {"pre-alerta sobre una guia registrada",
         "preAlerta",
         "PREALERTA",
         "prealerta.xlsx",
         "PA880000001",
         {"Guia: PA880000001 texto cortado en CONOCIMIENTOS.nombrecons: de 246 a 240 caracteres",
          "Guia: PA880000001 ingresada correctamente"},
         "select id, nombrecons, DirRemitente from CONOCIMIENTOS",
         {{"880", kNombre240, dir_registrada}}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        for (const std::string& d : {entrada, temporal}) {
            fs::remove_all(d);
            fs::create_directories(d);
        }
        const std::string ext = fs::path(c.archivo).extension().string().substr(1);
        configuro(c.seccion, ext);
        if (std::string(c.lote) == "jrx")
            escribo_archivo(entrada + "/" + c.archivo, jrx());
        else
            fs::copy_file(planillas + "/" + c.archivo, entrada + "/" + c.archivo);
        fs::remove_all(carpeta_registro());

        const Corrida r = corro_programa({alias(), std::string("--lote=") + c.lote, "--importar"}, 300);
        ASSERT_TRUE(r.termino_bien()) << r.errores;
        EXPECT_EQ(r.salida, 0) << r.salida_std << r.errores;

        // The guide's lines, one after another, in the run's log and in the daily log.
        const auto salida = lineas(r.salida_std);
        const auto desde = std::find(salida.begin(), salida.end(), c.registro.front());
        ASSERT_NE(desde, salida.end()) << r.salida_std;
        const std::size_t quedan = static_cast<std::size_t>(salida.end() - desde);
        EXPECT_EQ(std::vector<std::string>(desde, desde + std::min(quedan, c.registro.size())), c.registro)
            << r.salida_std;
        std::vector<std::string> diario;
        for (const auto& e : fs::directory_iterator(carpeta_registro()))
            for (const std::string& l : lineas(leo_archivo(e.path().string())))
                if (contiene(l, "] Guia: " + std::string(c.guia) + " "))
                    diario.push_back(l.substr(l.find("] ") + 2));
        EXPECT_EQ(diario, c.registro);

        ASSERT_TRUE(db.Connect(parameters_for(engine()), ""));
        EXPECT_EQ(rows(db, c.consulta + " where numero='" + c.guia + "'"), c.esperado);
        db.DeConnect();
    }
}

// One shared text of 32,000 characters, the name of 200 guides: every guide is saved with the
// name cut to its column, so the database grows by the columns, not by the text.
TEST_P(TextosAMedidaProcesoTest, UnTextoCompartidoPorMuchasFilasSeGrabaCortadoEnCadaGuia) {
    configuro("PREALERTA", "xlsx");
    const std::string orden = "/usr/bin/python3 " +
                              source_path("tests/importers/fixtures/planillas/hostiles.py") +
                              " xlsx_compartida " + entrada + "/compartida.xlsx";
    ASSERT_EQ(std::system(orden.c_str()), 0);

    const Corrida r = corro_programa({alias(), "--lote=preAlerta", "--importar"}, 300);
    ASSERT_TRUE(r.termino_bien()) << r.errores;
    EXPECT_EQ(r.salida, 0) << r.salida_std << r.errores;
    const auto salida = lineas(r.salida_std);
    EXPECT_EQ(
        std::count(salida.begin(), salida.end(),
                   "Guia: UY800000002 texto cortado en CONOCIMIENTOS.nombrecons: de 32000 a 240 caracteres"),
        1)
        << r.salida_std;
    EXPECT_LT(r.rss_max_kb, 1024 * 1024);

    ASSERT_TRUE(db.Connect(parameters_for(engine()), ""));
    EXPECT_EQ(rows(db, "select count(*), min(length(nombrecons)), max(length(nombrecons)), "
                       "count(distinct nombrecons) from CONOCIMIENTOS where numero like 'UY8%'"),
              (Filas{{"200", "240", "240", "1"}}));
    EXPECT_EQ(value(db, "select nombrecons from CONOCIMIENTOS where numero='UY800000201'"), kNombre240);
}

REZ_ON_BOTH_ENGINES(TextosAMedidaProcesoTest);
