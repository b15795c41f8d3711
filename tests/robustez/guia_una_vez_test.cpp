// A file read again never doubles a guide: a movement the carrier sends twice, a file put back
// from Rechazados once the cause of its refused guide is gone, a package split read twice, two
// kinds bringing the same new guides at the same moment. Each guide keeps one row, and its
// payments and goods lines are not added a second time.
#include "hijo_en_curso.h"
#include "lote_jrx.h"
#include "lote_yumo.h"
#include "proceso.h"
#include "puesto.h"
#include "rechazo_en_la_base.h"
#include "retencion.h"

#include "util/InifilesX.h"
#include "util/text.h"

#include <filesystem>
#include <map>

namespace fs = std::filesystem;
using namespace rez;
using namespace rez::test;

namespace {

// Each recorded row of a guide number: its payments and goods lines.
struct Lineas {
    long long pagos = 0, mercaderias = 0;
    bool operator==(const Lineas&) const = default;
};
[[maybe_unused]] std::ostream& operator<<(std::ostream& o, const Lineas& l) {
    return o << l.pagos << " pagos, " << l.mercaderias << " mercaderias";
}
using Guias = std::map<std::string, std::vector<Lineas>>;

Guias guias(DBConn& db, const std::string& numeros) {
    Guias out;
    for (const auto& f :
         rows(db, "select c.numero, (select count(*) from CONOC_PAGOS p where p.idCono = c.id), "
                  "(select count(*) from CONOC_MERCADERIAS m where m.idCono = c.id) from CONOCIMIENTOS c "
                  "where c.numero like '" +
                      numeros + "' order by c.numero, c.id"))
        out[f[0]].push_back({std::stoll(f[1]), std::stoll(f[2])});
    return out;
}

// A file read a second time, and how it comes back.
struct Relectura {
    const char* nombre;
    const char* seccion;
    const char* lote;
    const char* ext;
    std::string (*contenido)();
    const char* numeros; // the file's guide numbers, as a LIKE pattern
    // A guide the database refuses the first time (its file then waits in Rechazados and the
    // operator puts it back); empty: the same file simply arrives again.
    const char* rechazada;
};

std::string binario(const char* ruta) {
    return leo_archivo(source_path(ruta));
}

const Relectura kRelecturas[] = {
    {"MovimientoEnviadoDosVeces", "JRX", "jrx", "xml", [] { return jrx_de_lote("JR 7001", "RL", 40); }, "RL%",
     ""},
    {"MovimientoDevueltoDeRechazados", "JRX", "jrx", "xml", [] { return jrx_de_lote("JR 7002", "RM", 30); },
     "RM%", "RM0007"},
    {"YumoDevueltoDeRechazados", "YUMO", "yumo", "xml",
     [] { return binario("samples/yumo/yumo_20240311.xml"); }, "YM2403110%", "YM240311003"},
    {"PreAlertaDevueltaDeRechazados", "PREALERTA", "preAlerta", "xls",
     [] { return binario("samples/prealerta/prealerta_20240311.xls"); }, "UY2103001%", "UY210300102"},
    {"EshopEnviadaDosVeces", "ESHOP", "eShop", "xls",
     [] { return binario("samples/eshop/eshop_pedidos_20240311.xls"); }, "%", ""},
};

} // namespace

class GuiaUnaVezTest : public ProcesoTest {
protected:
    Guias guias_ahora(const std::string& numeros) {
        EXPECT_TRUE(db.Connect(parameters_for(engine()), ""));
        Guias g = guias(db, numeros);
        db.DeConnect();
        return g;
    }
    void con_la_base(const std::function<void()>& hacer) {
        ASSERT_TRUE(db.Connect(parameters_for(engine()), ""));
        hacer();
        db.DeConnect();
    }
    Corrida corro(const char* lote) {
        Corrida r = corro_programa({alias(), std::string("--lote=") + lote, "--importar"}, 300);
        EXPECT_TRUE(r.termino_bien()) << r.errores;
        return r;
    }
};

TEST_P(GuiaUnaVezTest, AFileReadAgainLeavesEachGuideOnceWithItsLinesOnce) {
    for (const Relectura& caso : kRelecturas) {
        SCOPED_TRACE(caso.nombre);
        if (&caso != kRelecturas) SetUp(); // a fresh database for every case
        configuro(caso.seccion, caso.ext);
        const std::string archivo = std::string("lote.") + caso.ext;
        const std::string contenido = caso.contenido();
        escribo_archivo(entrada + "/" + archivo, contenido);
        const std::string rechazada = caso.rechazada;
        if (!rechazada.empty()) con_la_base([&] { rechazo_guia(db, engine(), rechazada); });

        Corrida r = corro(caso.lote);
        const Guias primera = guias_ahora(caso.numeros);
        ASSERT_FALSE(primera.empty()) << r.salida_std;
        if (rechazada.empty()) {
            ASSERT_EQ(r.salida, 0) << r.salida_std << r.errores;
            escribo_archivo(entrada + "/" + archivo, contenido);
        } else {
            ASSERT_EQ(r.salida, 4) << r.salida_std << r.errores;
            EXPECT_EQ(primera.count(rechazada), 0u);
            con_la_base([&] { quito_rechazo(db, engine()); });
            ASSERT_TRUE(fs::exists(temporal + "/Rechazados/" + archivo)) << r.salida_std;
            fs::rename(temporal + "/Rechazados/" + archivo, entrada + "/" + archivo);
        }

        r = corro(caso.lote);
        EXPECT_EQ(r.salida, 0) << r.salida_std << r.errores;
        const Guias segunda = guias_ahora(caso.numeros);
        // Every guide once, each with the lines its first reading gave it.
        std::map<std::string, std::size_t> veces, una_vez;
        std::map<std::string, Lineas> lineas_antes, lineas_despues;
        for (const auto& [numero, filas] : segunda)
            veces[numero] = filas.size();
        for (const auto& [numero, filas] : primera) {
            una_vez[numero] = 1;
            lineas_antes[numero] = filas.front();
            lineas_despues[numero] = segunda.count(numero) ? segunda.at(numero).back() : Lineas{-1, -1};
        }
        if (!rechazada.empty()) una_vez[rechazada] = 1;
        EXPECT_EQ(veces, una_vez);
        EXPECT_EQ(lineas_despues, lineas_antes);
    }
}

// Guides a YUMO file recorded ahead of their movement, taken over by the movement, which is then
// read again: the consignee the registration brought stays, and each guide keeps one row.
TEST_P(GuiaUnaVezTest, AMovementReadAgainKeepsWhatItsTakeOverKept) {
    const LoteYumo yumo = lote_yumo("RY", 12);
    escribo_archivo(entrada + "/registro.xml", yumo.xml);
    ASSERT_EQ(corro("yumo").salida, 0);
    const std::string movimiento = jrx_de_lote("JR 7003", "RY", 12);
    escribo_archivo(entrada + "/movimiento.xml", movimiento);
    ASSERT_EQ(corro("jrx").salida, 0);
    const std::string nombre = "select distinct nombrecons from CONOCIMIENTOS where numero like 'RY%'";
    std::vector<std::vector<std::string>> antes;
    con_la_base([&] { antes = rows(db, nombre); });
    ASSERT_EQ(antes.size(), 1u);
    ASSERT_FALSE(contiene(movimiento, antes[0][0])) << "the consignee must be the YUMO file's";

    escribo_archivo(entrada + "/movimiento.xml", movimiento);
    const Corrida r = corro("jrx");
    EXPECT_EQ(r.salida, 0) << r.salida_std << r.errores;
    EXPECT_EQ(cuento_apariciones(r.salida_std, "ya estaba grabada: se actualiza"), 12) << r.salida_std;
    con_la_base([&] {
        EXPECT_EQ(rows(db, nombre), antes);
        EXPECT_EQ(count(db, "CONOCIMIENTOS", "numero like 'RY%'"), 12);
        EXPECT_EQ(count(db, "CONOCIMIENTOS c, MANIFIESTOS m",
                        "c.numero like 'RY%' and c.manifiesto = m.id and m.numero_manif = 'JR7003'"),
                  12);
        EXPECT_EQ(value(db, "select count(*) from CONOC_PAGOS p, CONOCIMIENTOS c where p.idCono = c.id and "
                            "c.numero like 'RY%'"),
                  std::to_string(12 * yumo.pagos));
    });
}

// A YUMO guide recorded on an entry manifest with fewer packages than the file says: the
// packages beyond travel as a second guide under the YUMO placeholder. Read again, the same two
// rows are updated; none is added.
TEST_P(GuiaUnaVezTest, APackageSplitReadTwiceKeepsItsTwoRows) {
    const std::string archivo =
        replace_all(lote_yumo("SP", 1).xml, "<BULTOS>1</BULTOS>", "<BULTOS>3</BULTOS>");
    ASSERT_TRUE(contiene(archivo, "<BULTOS>3</BULTOS>"));
    con_la_base([&] {
        exec(
            db,
            "insert into MANIFIESTOS (id, tipo_transporte, tipo_manif, numero_manif, recinto, fecha, estado) "
            "values (500, 4, 0, 'REGISTRO', '2081', '20240301', 3)");
        exec(db, "insert into CONOCIMIENTOS (id, manifiesto, numero, Bultos) values (900, 500, 'SP0000', 1)");
    });
    const auto filas = [&] {
        std::vector<std::vector<std::string>> f;
        con_la_base([&] {
            f = rows(db, "select manifiesto, Bultos from CONOCIMIENTOS where numero = 'SP0000' order by id");
        });
        return f;
    };
    for (int lectura = 1; lectura <= 2; ++lectura) {
        SCOPED_TRACE(lectura);
        escribo_archivo(entrada + "/a.xml", archivo);
        EXPECT_EQ(corro("yumo").salida, 0);
        const auto f = filas();
        ASSERT_EQ(f.size(), 2u);
        EXPECT_EQ(f[0][0], "500");
        EXPECT_EQ(std::stod(f[0][1]), 1);
        EXPECT_EQ(f[1][0], "999999");
        EXPECT_EQ(std::stod(f[1][1]), 2);
    }
}

// With a guide-number prefix, a Hawb met in two handling units of a movement is one guide with
// the pieces of both, whether its manifest is new in the run or recorded since an earlier one.
TEST_P(GuiaUnaVezTest, ARepeatedHawbUnderAPrefixIsOneGuide) {
    con_la_base([&] { exec(db, "update CONFIGURACION set prefijo = 'UY', agrega_prefijo = 1"); });
    const std::string muestra = jrx_muestra("JR 7004");
    for (int lectura = 1; lectura <= 2; ++lectura) {
        SCOPED_TRACE(lectura);
        escribo_archivo(entrada + "/mov.xml", muestra);
        const Corrida r = corro("jrx");
        EXPECT_EQ(r.salida, 0) << r.salida_std << r.errores;
        EXPECT_EQ(cuento_apariciones(r.salida_std, "Guia: UY7700000001 ingresada correctamente"), 1)
            << r.salida_std;
        con_la_base([&] {
            const auto f =
                rows(db, "select Bultos, PesoBruto from CONOCIMIENTOS where numero = 'UY7700000001'");
            ASSERT_EQ(f.size(), 1u);
            // "1/2" in each unit, weights 2.5 and 1.5.
            EXPECT_EQ(std::stod(f[0][0]), 2);
            EXPECT_EQ(std::stod(f[0][1]), 4);
        });
    }
}

// A YUMO file and a JRX movement with the same new guides, saved by two runs at once: the test
// holds the guide table (PostgreSQL) or the write lock (SQLite) until both runs have read their
// file and wait to save, so that each found the guides new. Each guide is saved once, under the
// movement, with the YUMO file's payments.
TEST_P(GuiaUnaVezTest, TwoKindsSavingTheSameNewGuidesAtOnceLeaveEachOnce) {
    constexpr int kGuias = 200;
    const LoteYumo yumo = lote_yumo("DC", kGuias);
    const std::string pyumo = scratch_folder() + "/dc_yumo", pjrx = scratch_folder() + "/dc_jrx";
    preparo_puesto(pyumo, engine(), {"YUMO"});
    escribo_archivo(pyumo + "/entrada/lote.xml", yumo.xml);
    preparo_puesto(pjrx, engine(), {"JRX"});
    escribo_archivo(pjrx + "/entrada/mov.xml", jrx_de_lote("JR 7005", "DC", kGuias));

    // A start with nothing to change writes nothing: once a first start has brought the schema up
    // to date, the hold can begin before both runs start.
    ASSERT_EQ(corro_programa({alias(), "--importar"}, 300).salida, 0);
    Retencion tabla(engine());
    tabla.tomo(engine() == Engine::PostgreSQL ? "LOCK TABLE CONOCIMIENTOS IN EXCLUSIVE MODE" : "");
    std::vector<int> pids;
    for (const auto& [carpeta, lote] : {std::pair{pyumo, "yumo"}, std::pair{pjrx, "jrx"}}) {
        Puesto puesto(carpeta);
        pids.push_back(arranco_programa({alias(), std::string("--lote=") + lote, "--importar"}));
    }
    for (int pid : pids)
        ASSERT_TRUE(espero_salida(pid, "Procesando archivo: ")) << "la corrida no llego a su lote";
    const bool esperan = tabla.espero_que_esperen(pids);
    tabla.suelto();
    ASSERT_TRUE(esperan) << "las dos corridas no llegaron a grabar";

    for (int pid : pids) {
        const Corrida r = espero_programa(pid, 300);
        ASSERT_TRUE(r.termino_bien()) << r.errores;
        EXPECT_EQ(r.salida, 0) << r.salida_std << r.errores;
    }
    con_la_base([&] {
        EXPECT_EQ(count(db, "CONOCIMIENTOS", "numero like 'DC%'"), kGuias);
        EXPECT_EQ(count(db, "CONOCIMIENTOS c, MANIFIESTOS m",
                        "c.numero like 'DC%' and c.manifiesto = m.id and m.numero_manif = 'JR7005'"),
                  kGuias);
        EXPECT_EQ(value(db, "select count(*) from CONOC_PAGOS p, CONOCIMIENTOS c where p.idCono = c.id and "
                            "c.numero like 'DC%'"),
                  std::to_string(kGuias * yumo.pagos));
    });
}

REZ_ON_BOTH_ENGINES(GuiaUnaVezTest);
