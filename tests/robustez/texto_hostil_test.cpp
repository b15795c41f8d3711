// Texts made to break out of an SQL literal, in every text field of every source kind, are
// stored as data: quote characters become blanks, the rest stays, and no statement of their
// own runs (a canary table and every reference table keep their rows). Each ends in a
// backslash, which a PostgreSQL database set to read backslashes as escapes would take as
// escaping the literal's closing apostrophe.
#include "proceso.h"

#include <cstdlib>
#include <filesystem>
#include <map>

namespace fs = std::filesystem;
using namespace rez::test;

namespace {

const std::string kHostil = " O'Re\"il`ly\\ ; -- /* x */ '); DROP TABLE ZZ_CANARIO; --\\";

// Elements holding keys and codes: guide and manifest numbers, and codes looked up in the
// reference tables. Their texts are kept, so that the guides are the same guides.
bool es_clave(const std::string& elemento) {
    static const char* const kPrefijos[] = {"MovementNumber",
                                            "MawbNumber",
                                            "AirwayBillNumber",
                                            "HandlingUnitNumber",
                                            "ConsigneeCountryCode",
                                            "DeclaredValueCurrencyCode",
                                            "MovementOrigin",
                                            "MovementDestination",
                                            "ProductCode",
                                            "ShipmentOrigin",
                                            "ShipmentDestination",
                                            "CONOCIMIENTO_MASTER",
                                            "PAIS_PROCEDENCIA",
                                            "TIPO_ENVIO",
                                            "DESCARGA",
                                            "EMBARQUE",
                                            "COMPRA_U_OBSEQUIO",
                                            "TipoMercaderia",
                                            "FECHA",
                                            "PESO",
                                            "BULTOS"};
    for (const char* p : kPrefijos)
        if (elemento.rfind(p, 0) == 0) return true;
    return false;
}

// Every other text of the XML sample's leaf elements, with the hostile text appended. Texts
// that are numbers or dates are left alone: the importers read those with conversions of
// their own.
std::string xml_hostil(const std::string& muestra) {
    std::string out;
    std::size_t i = 0;
    while (i < muestra.size()) {
        const std::size_t abre = muestra.find('<', i);
        if (abre == std::string::npos) break;
        const std::size_t cierra = muestra.find('>', abre);
        const std::size_t sigue = muestra.find('<', cierra);
        if (cierra == std::string::npos || sigue == std::string::npos) break;
        out.append(muestra, i, cierra + 1 - i);
        const std::string nombre = muestra.substr(abre + 1, cierra - abre - 1);
        const std::string texto = muestra.substr(cierra + 1, sigue - cierra - 1);
        out += texto;
        const bool hoja =
            muestra.compare(sigue, 2, "</") == 0 && !nombre.empty() && nombre[0] != '/' && nombre[0] != '?';
        const bool letras =
            texto.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") != std::string::npos;
        if (hoja && letras && !es_clave(nombre)) out += kHostil;
        i = sigue;
    }
    out.append(muestra, i, std::string::npos);
    return out;
}

// The sample workbooks of the two spreadsheet kinds, written again by their own writer with
// the hostile text appended to every text cell below the titles but the guide number, the
// country and the currency.
void planillas_hostiles(const std::string& carpeta) {
    const std::string guion = carpeta + "/hostil.py";
    escribo_archivo(guion,
                    "import sys\n"
                    "sys.path.insert(0, sys.argv[1])\n"
                    "import genero\n"
                    "h = sys.argv[3]\n"
                    "def mal(filas, claves):\n"
                    "    return [filas[0]] + [[v + h if isinstance(v, str) and c not in claves else v "
                    "for c, v in enumerate(f)] for f in filas[1:]]\n"
                    "genero.xls(sys.argv[2] + '/prealerta.xls', mal(genero.MUESTRA_PREALERTA, {0}))\n"
                    "genero.xls(sys.argv[2] + '/eshop.xls', mal(genero.MUESTRA_ESHOP, {9, 16, 19}))\n");
    // The shell's single-quoted form of the hostile text.
    std::string citado;
    for (char c : kHostil)
        citado += c == '\'' ? std::string("'\\''") : std::string(1, c);
    const std::string orden = "/usr/bin/python3 " + guion + " " +
                              source_path("tests/importers/fixtures/planillas") + " " + carpeta + " '" +
                              citado + "'";
    ASSERT_EQ(std::system(orden.c_str()), 0) << orden;
}

struct Clase {
    const char* lote;
    const char* seccion;
    const char* ext;
    const char* muestra; // XML sample, or the workbook written by planillas_hostiles
};

const Clase kClases[] = {
    {"jrx", "JRX", "xml", "samples/jrx/movimiento_entrada_miami.xml"},
    {"yumo", "YUMO", "xml", "samples/yumo/yumo_20240311.xml"},
    {"viajes", "VIAJES", "xml", "samples/viajes/viajes_20240311.xml"},
    {"preAlerta", "PREALERTA", "xls", "prealerta.xls"},
    {"eShop", "ESHOP", "xls", "eshop.xls"},
};

const char* const kReferencia[] = {"PAISES",        "LUGARES",        "MONEDAS",   "TIPO_ENVIOS",
                                   "CONFIGURACION", "TRANSPORTISTAS", "ZZ_CANARIO"};

} // namespace

class TextoHostilTest : public ProcesoTest {
protected:
    void compruebo_cada_clase();
};

void TextoHostilTest::compruebo_cada_clase() {
    ASSERT_TRUE(db.Connect(parameters_for(engine()), ""));
    exec(db, "create table ZZ_CANARIO (id integer)");
    exec(db, "insert into ZZ_CANARIO values (1)");
    std::map<std::string, long long> antes;
    for (const char* t : kReferencia)
        antes[t] = count(db, t);
    db.DeConnect();

    const std::string planillas = scratch_folder() + "/planillas_hostiles";
    fs::remove_all(planillas);
    fs::create_directories(planillas);
    planillas_hostiles(planillas);

    int grabadas = 0;
    for (const Clase& c : kClases) {
        SCOPED_TRACE(c.lote);
        for (const std::string& d : {entrada, temporal}) {
            fs::remove_all(d);
            fs::create_directories(d);
        }
        configuro(c.seccion, c.ext);
        const std::string destino = entrada + "/hostil." + c.ext;
        if (std::string(c.ext) == "xml")
            escribo_archivo(destino, xml_hostil(leo_archivo(source_path(c.muestra))));
        else
            fs::copy_file(planillas + "/" + c.muestra, destino);

        const Corrida r = corro_programa({alias(), std::string("--lote=") + c.lote, "--importar"}, 300);
        ASSERT_TRUE(r.termino_bien()) << r.errores;
        // A text longer than its column is saved cut to it, on both engines: every guide is saved.
        EXPECT_EQ(r.salida, 0) << r.salida_std << r.errores;
        EXPECT_FALSE(contiene(r.salida_std, " no se grabo: ")) << r.salida_std;
        std::size_t desde = 0;
        int estas = 0;
        while ((desde = r.salida_std.find("ingresada correctamente", desde)) != std::string::npos) {
            ++estas;
            ++desde;
        }
        EXPECT_GT(estas, 0) << r.salida_std;
        grabadas += estas;
    }

    ASSERT_TRUE(db.Connect(parameters_for(engine()), ""));
    for (const char* t : kReferencia)
        EXPECT_EQ(count(db, t), antes[t]) << t;
    // The texts arrived whole but for their quote characters, their final backslash included.
    bool con_todo = false;
    bool con_barra_final = false;
    for (const char* tabla : {"CONOCIMIENTOS", "CONOC_MERCADERIAS", "CONOC_PAGOS", "MANIFIESTOS"}) {
        for (const auto& fila : rows(db, std::string("select * from ") + tabla)) {
            for (const std::string& v : fila) {
                EXPECT_EQ(v.find_first_of("'\"`"), std::string::npos) << tabla << ": " << v;
                if (v.find("\\ ; -- /* X */") != std::string::npos ||
                    v.find("\\ ; -- /* x */") != std::string::npos)
                    con_todo = true;
                if (v.size() > 3 && (v.compare(v.size() - 3, 3, "--\\") == 0)) con_barra_final = true;
            }
        }
    }
    EXPECT_TRUE(con_todo);
    EXPECT_TRUE(con_barra_final);
    EXPECT_GE(count(db, "CONOCIMIENTOS"), grabadas);
}

TEST_P(TextoHostilTest, SeGuardaComoDatoEnCadaClaseDeArchivo) {
    compruebo_cada_clase();
}

// The database's own default reads backslashes as escapes: the program's session does not.
TEST_P(TextoHostilTest, SeGuardaComoDatoAunqueLaBaseLeaBarrasComoEscapes) {
    if (engine() != Engine::PostgreSQL) GTEST_SKIP() << "solo PostgreSQL tiene esa opcion";
    ASSERT_TRUE(db.Connect(parameters_for(engine()), ""));
    exec(db, "ALTER DATABASE " + value(db, "select current_database()") +
                 " SET standard_conforming_strings = off");
    db.DeConnect();
    compruebo_cada_clase();
}

// The setting goes off inside the program's own session after it connected and checked it (a
// pooler handing the session over would do the same): a function of the database turns it off
// when the first guide's key is reserved, before any of its texts is written.
TEST_P(TextoHostilTest, SeGuardaComoDatoAunqueLaSesionLeaBarrasComoEscapesDespuesDeConectar) {
    if (engine() != Engine::PostgreSQL) GTEST_SKIP() << "solo PostgreSQL tiene esa opcion";
    ASSERT_TRUE(db.Connect(parameters_for(engine()), ""));
    exec(db, "create function barras_como_escapes() returns trigger language plpgsql as $$ begin "
             "perform set_config('standard_conforming_strings', 'off', false); return new; end $$");
    exec(db, "create trigger escapes_al_reservar before insert on CONOCIMIENTOS for each row "
             "execute function barras_como_escapes()");
    db.DeConnect();
    compruebo_cada_clase();
}

REZ_ON_BOTH_ENGINES(TextoHostilTest);
