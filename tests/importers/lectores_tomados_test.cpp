// Every importer reads the bytes the batch took (Trabajo::tomado) and never the path again;
// called on its own it takes the file itself, the same safe way; and a stop asked before or
// while it reads ends it with LecturaDetenida and nothing of the file.
#include "jrx_fixture.h"
#include "yumo_fixture.h"

#include "importers/archivo_tomado.h"
#include "importers/eshop.h"
#include "importers/pre_alerta.h"
#include "util/avance_lectura.h"
#include "util/huella.h"
#include "util/parada.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace fs = std::filesystem;
using namespace rez;
using namespace rez::test;

namespace {

std::string leo(const std::string& ruta) {
    std::ifstream in(ruta, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string planilla(const std::string& nombre) {
    return leo(source_path("tests/importers/fixtures/planillas/" + nombre));
}

std::string yumo_de(const std::vector<std::string>& numeros) {
    std::string guias;
    for (const std::string& n : numeros)
        guias += guia_xml({{"CONOCIMIENTO_MASTER", n}, {"BULTOS", "1"}});
    return documento_xml(guias);
}

std::string jrx_de(const std::vector<std::string>& numeros) {
    std::vector<jrx::Campos> hawbs;
    for (const std::string& n : numeros)
        hawbs.push_back(jrx::con(jrx::guia(n), "DeclaredValueCurrencyCode", ""));
    return jrx::archivo_jrx({jrx::movimiento(jrx::movimiento_entrada()), jrx::mawb("123-1", {hawbs})});
}

// One importer with two files of its kind that hold different guides.
struct Lector {
    const char* caso;
    Importador importador;
    int Trabajo::*placeholder_de;
    int placeholder;
    const char* extension;
    std::string (*uno)();
    std::string (*otro)();
    // What it says of a FIFO under the file's name: the workbook readers refuse it as the
    // batch would, the XML readers of a yumo or viajes file log that it cannot be had.
    const char* fifo;
};

const char kNoSeObtiene[] = "No se pudo obtener el archivo: 'fuente.";
const char kTuberia[] = "no es un archivo (es una tubería)";

const Lector kLectores[] = {
    {"yumo", &proceso_xml_yumo, &Trabajo::idManifYumo, 999999, "xml", [] { return yumo_de({"A1", "A2"}); },
     [] { return yumo_de({"B1"}); }, kTuberia},
    {"viajes", &proceso_xml_viajes, &Trabajo::idManifViajes, 999998, "xml", [] { return yumo_de({"A1", "A2"}); },
     [] { return yumo_de({"B1"}); }, kTuberia},
    {"jrx", &proceso_xml_jrx, nullptr, 0, "xml", [] { return jrx_de({"1001", "1002"}); },
     [] { return jrx_de({"2001"}); }, kTuberia},
    {"preAlerta .xls", &proceso_excel_pre_alerta, &Trabajo::idManifPreAlerta, 999997, "xls",
     [] { return planilla("prealerta_lote.xls"); }, [] { return planilla("prealerta_segundo.xls"); }, kTuberia},
    {"preAlerta .xlsx", &proceso_excel_pre_alerta, &Trabajo::idManifPreAlerta, 999997, "xlsx",
     [] { return planilla("prealerta_lote.xlsx"); }, [] { return planilla("prealerta_segundo.xls"); },
     kTuberia},
    {"preAlerta .ods", &proceso_excel_pre_alerta, &Trabajo::idManifPreAlerta, 999997, "ods",
     [] { return planilla("prealerta_1904.ods"); }, [] { return planilla("prealerta_segundo.xls"); },
     kTuberia},
    {"eShop .xls", &proceso_excel_eshop, &Trabajo::idManifEshop, 999996, "xls",
     [] { return planilla("eshop_lote.xls"); }, [] { return planilla("eshop_valor_numero.xls"); }, kTuberia},
};

class LectoresTomadosTest : public jrx::JrxTest {
protected:
    void TearDown() override {
        escucho_avance(nullptr);
        olvido_parada();
        jrx::JrxTest::TearDown();
    }

    // Runs the importer on dir/nombre, after emptying the collection and the log. The message of
    // an exception it ends with, "" when none.
    std::string corro(const Lector& l, const std::string& dir, const std::string& nombre) {
        obj.ManifImp->Clear();
        pantalla.log.clear();
        w->ItemM = nullptr;
        w->ItemC = nullptr;
        if (l.placeholder_de) (*w).*(l.placeholder_de) = l.placeholder;
        try {
            l.importador(*w, dir, nombre);
        } catch (const LecturaDetenida&) {
            throw;
        } catch (const std::exception& e) {
            return e.what();
        }
        return "";
    }

    // The guide numbers collected, in collection order.
    std::vector<std::string> guias() const {
        std::vector<std::string> v;
        for (int m = 0; m < obj.ManifImp->Count(); ++m) {
            Conocs& c = *obj.ManifImp->getitem(m)->conocs;
            for (int i = 0; i < c.Count(); ++i)
                v.push_back(c.getitem(i)->conoc->numero);
        }
        return v;
    }

    // The guides the importer reads from `bytes` when it takes the file itself.
    std::vector<std::string> guias_de(const Lector& l, const std::string& bytes) {
        const std::string dir = carpeta("referencia");
        const std::string nombre = std::string("ref.") + l.extension;
        escribo(dir, nombre, bytes);
        EXPECT_EQ(corro(l, dir, nombre), "");
        return guias();
    }

    std::string todo_el_log() const {
        std::string s;
        for (const std::string& linea : pantalla.log)
            s += linea + "\n";
        return s;
    }
};

// The batch took the file; then the name was given other contents. The importer reads what
// was taken (the guides of the first file, whose hash was taken with them), never the path.
TEST_P(LectoresTomadosTest, ElLectorLeeLosBytesTomadosNoElArchivo) {
    for (const Lector& l : kLectores) {
        SCOPED_TRACE(l.caso);
        const std::string bytes_uno = l.uno();
        const std::string bytes_otro = l.otro();
        const std::vector<std::string> de_uno = guias_de(l, bytes_uno);
        const std::vector<std::string> de_otro = guias_de(l, bytes_otro);
        ASSERT_FALSE(de_uno.empty());
        ASSERT_NE(de_uno, de_otro);

        const std::string dir = carpeta("tomados");
        const std::string nombre = std::string("fuente.") + l.extension;
        escribo(dir, nombre, bytes_uno);
        const ArchivoTomado t = tomo_archivo(dir, nombre);
        EXPECT_EQ(t.sha256, sha256_hex(bytes_uno));
        fs::remove(dir + "/" + nombre);
        escribo(dir, nombre, bytes_otro);

        // A batch hands what it took to one read, which may take the bytes over: each read
        // here gets its own copy.
        ArchivoTomado uso = t;
        w->tomado = &uso;
        EXPECT_EQ(corro(l, dir, nombre), "");
        EXPECT_EQ(guias(), de_uno);
        // Gone from the folder meanwhile: still read from what was taken.
        fs::remove(dir + "/" + nombre);
        uso = t;
        EXPECT_EQ(corro(l, dir, nombre), "");
        EXPECT_EQ(guias(), de_uno);

        // Asked for another file than the one taken, the importer takes that one itself.
        escribo(dir, std::string("otro.") + l.extension, bytes_otro);
        EXPECT_EQ(corro(l, dir, std::string("otro.") + l.extension), "");
        EXPECT_EQ(guias(), de_otro);
        w->tomado = nullptr;
    }
}

// Called on its own (no batch took the file), an importer neither follows a link put under the
// file's name nor waits on a FIFO: it reads nothing and says why.
TEST_P(LectoresTomadosTest, SolosNoSiguenEnlacesNiEsperanTuberias) {
    const std::string afuera = carpeta("afuera");
    for (const Lector& l : kLectores) {
        SCOPED_TRACE(l.caso);
        escribo(afuera, std::string("valido.") + l.extension, l.uno());
        const std::string dir = carpeta("hostiles");
        const std::string nombre = std::string("fuente.") + l.extension;
        const std::string ruta = dir + "/" + nombre;

        fs::create_symlink(afuera + "/valido." + l.extension, ruta);
        std::string dicho = corro(l, dir, nombre);
        dicho += todo_el_log();
        EXPECT_TRUE(guias().empty());
        EXPECT_NE(dicho.find("'" + ruta + "': es un enlace simbólico, que no se sigue"), std::string::npos)
            << dicho;

        fs::remove(ruta);
        ASSERT_EQ(::mkfifo(ruta.c_str(), 0600), 0);
        dicho = corro(l, dir, nombre);
        dicho += todo_el_log();
        EXPECT_TRUE(guias().empty());
        EXPECT_NE(dicho.find(l.fifo), std::string::npos) << dicho;
    }
}

class Interruptor : public OyenteAvance {
public:
    // The operator cancels as soon as the reader shows progress.
    void avance(double) override {
        ++avisos;
        pido_parada();
    }
    int avisos = 0;
};

// A stop asked before the file or while it is read ends the importer with LecturaDetenida:
// each one's walk over guides or rows calls the progress that obeys it.
TEST_P(LectoresTomadosTest, UnaParadaDetieneCadaLector) {
    for (const Lector& l : kLectores) {
        SCOPED_TRACE(l.caso);
        const std::string dir = carpeta("parada");
        const std::string nombre = std::string("fuente.") + l.extension;
        escribo(dir, nombre, l.uno());
        const ArchivoTomado t = tomo_archivo(dir, nombre);
        const std::vector<std::string> todas = guias_de(l, l.uno());
        ASSERT_GE(todas.size(), 2u);

        for (const ArchivoTomado* tomado : {static_cast<const ArchivoTomado*>(nullptr), &t}) {
            SCOPED_TRACE(tomado ? "tomado por el lote" : "tomado por el lector");
            ArchivoTomado uso;
            const auto entrego = [&] { w->tomado = tomado ? &(uso = *tomado) : nullptr; };
            entrego();
            pido_parada();
            EXPECT_THROW(corro(l, dir, nombre), LecturaDetenida);
            EXPECT_TRUE(guias().empty());
            olvido_parada();

            Interruptor interruptor;
            escucho_avance(&interruptor);
            entrego();
            EXPECT_THROW(corro(l, dir, nombre), LecturaDetenida);
            escucho_avance(nullptr);
            olvido_parada();
            EXPECT_EQ(interruptor.avisos, 1);
            EXPECT_LT(guias().size(), todas.size());
        }
        w->tomado = nullptr;
    }
}

REZ_ON_BOTH_ENGINES(LectoresTomadosTest);

} // namespace
