// A saver that finds the database held by another program for longer than its data source
// waits: the guides it could not save are named, the run goes on with the others and ends with
// status 4, the file waits in Pendientes, nothing is half-written, and a later run saves them.
// On SQLite the test holds the database's write lock once the saver is past its start-up; on
// PostgreSQL, whose server waits without end unless the data source bounds the wait, it holds
// the recorded guide's row or the manifest table from the start.
#include "hijo_en_curso.h"
#include "lote_jrx.h"
#include "lote_yumo.h"
#include "proceso.h"
#include "retencion.h"

#include "util/text.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

namespace fs = std::filesystem;
using namespace rez;
using namespace rez::test;

namespace {

// Standard error's "<numero>\t<motivo>" lines, by guide number.
std::map<std::string, std::string> no_grabadas(const std::string& errores) {
    std::map<std::string, std::string> out;
    for (const std::string& linea : split_lines(errores)) {
        const std::size_t tab = linea.find('\t');
        if (tab != std::string::npos) out[linea.substr(0, tab)] = linea.substr(tab + 1);
    }
    return out;
}

} // namespace

class BaseOcupadaTest : public ProcesoTest {
protected:
    // Starts the saver with the short-waiting data source; on SQLite the write lock is taken once
    // its batch is under way (its start-up writes too, and would meet the lock instead).
    int arranco_con_espera_corta(const std::string& lote, int archivos = 1) {
        // The batch writes too (the journal's row of each file it takes, where it waits): on
        // SQLite the program stops itself once its last file is in the pending folder, the test
        // takes the lock, and lets it go on into its save.
        if (engine() == Engine::SQLite)
            ::setenv("REZ_CORTE_PAUSA", ("renombre:" + std::to_string(archivos)).c_str(), 1);
        const int pid =
            arranco_programa({"/ALIAS=" + alias_espera_corta(engine()), "--lote=" + lote, "--importar"});
        ::unsetenv("REZ_CORTE_PAUSA");
        if (engine() == Engine::SQLite) {
            EXPECT_TRUE(espero_detenido(pid)) << "el programa no llego a su grabacion";
            otro_.tomo();
            ::kill(pid, SIGCONT);
        }
        return pid;
    }
    // A file whose guides waited in vain is not refused: it waits for the next run of its kind.
    void devuelvo(const std::string& nombre) {
        EXPECT_FALSE(fs::exists(temporal + "/Procesados/" + nombre + ".pro"));
        EXPECT_FALSE(fs::exists(temporal + "/Rechazados/" + nombre));
        EXPECT_TRUE(fs::exists(temporal + "/Pendientes/yumo/" + nombre) ||
                    fs::exists(temporal + "/Pendientes/jrx/" + nombre))
            << nombre << " no esta en Pendientes";
    }

    Retencion otro_{engine()};
};

// A YUMO file whose guides, all recorded earlier, meet the held database part-way: those are
// named and keep their recorded row and payments untouched, the others are saved; the next run
// saves the file's every guide, each on its own row.
TEST_P(BaseOcupadaTest, LasGuiasQueEncuentranLaBaseOcupadaSeNombranYSeGrabanLuego) {
    // Enough guides for the saver to be still at it once the test holds the lock.
    const int guias = engine() == Engine::SQLite ? 300 : 20;
    const LoteYumo lote = lote_yumo("BO", guias, 1);
    escribo_archivo(entrada + "/lote.xml", lote.xml);
    ASSERT_TRUE(db.Connect(parameters_for(engine()), ""));
    exec(db,
         "insert into MANIFIESTOS (id, tipo_transporte, tipo_manif, numero_manif, recinto, fecha, estado) "
         "values (500, 4, 0, 'REGISTRO', '2081', '20240301', 3)");
    for (int i = 0; i < guias; ++i) {
        const std::string id = std::to_string(1000 + i);
        exec(db, "insert into CONOCIMIENTOS (id, manifiesto, numero, Bultos, nombrecons) values (" + id +
                     ", 500, '" + numero_de_lote("BO", i) + "', 0, 'ANTERIOR')");
        exec(db, "insert into CONOC_PAGOS (idCono, orden, formaPago, emisor) values (" + id +
                     ", 1, 'EF', 'VIEJO')");
    }
    db.DeConnect();
    const std::string retenida = numero_de_lote("BO", 3);

    if (engine() == Engine::PostgreSQL) otro_.tomo("select id from CONOCIMIENTOS where id = 1003 for update");
    const int pid = arranco_con_espera_corta("yumo");
    // Held until guides have met it; then the rest of the run finds the database free.
    EXPECT_TRUE(espero_salida(pid, " no se grabo: ", engine() == Engine::SQLite ? 2 : 1));
    otro_.suelto();
    const Corrida r = espero_programa(pid, 300);
    ASSERT_TRUE(r.termino_bien()) << r.errores;
    // Each guide that met the lock is named, and tried once more after the others, when the
    // lock is gone: the run ends with every guide saved.
    EXPECT_EQ(r.salida, 0) << r.salida_std << r.errores;
    std::set<std::string> esperaron;
    for (const std::string& l : split_lines(r.salida_std)) {
        const std::size_t p = l.find(" no se grabo: ");
        if (l.rfind("Guia: ", 0) != 0 || p == std::string::npos) continue;
        esperaron.insert(l.substr(6, p - 6));
        EXPECT_TRUE(contiene(l, "base de datos ocupada por otra grabacion")) << l;
    }
    EXPECT_FALSE(esperaron.empty()) << r.salida_std;
    if (engine() == Engine::PostgreSQL) {
        EXPECT_EQ(esperaron.count(retenida), 1u) << r.salida_std;
    }
    for (const std::string& numero : esperaron) {
        EXPECT_TRUE(contiene(r.salida_std, "Guia: " + numero + " se intenta grabar otra vez")) << numero;
        EXPECT_TRUE(contiene(r.salida_std, "Guia: " + numero + " ingresada correctamente")) << numero;
    }
    EXPECT_EQ(cuento_apariciones(r.salida_std, "ingresada correctamente"), guias);
    EXPECT_TRUE(fs::exists(temporal + "/Procesados/lote.xml.pro"));

    // Every guide on its recorded row, with the file's payments only.
    ASSERT_TRUE(db.Connect(parameters_for(engine()), ""));
    EXPECT_EQ(count(db, "CONOCIMIENTOS",
                    "numero like 'BO%' and id between 1000 and " + std::to_string(999 + guias)),
              guias);
    EXPECT_EQ(count(db, "CONOCIMIENTOS", "numero like 'BO%'"), guias);
    EXPECT_EQ(count(db, "CONOCIMIENTOS c",
                    "c.numero like 'BO%' and (select count(*) from CONOC_PAGOS p "
                    "where p.idCono = c.id) <> " +
                        std::to_string(lote.pagos)),
              0);
    EXPECT_EQ(count(db, "CONOC_PAGOS", "emisor = 'VIEJO'"), 0);
}

// Movements whose manifest meets the held database: the manifest is not written, each of its
// guides is named as not saved because of it, and the next run saves both movements whole.
TEST_P(BaseOcupadaTest, UnManifiestoQueEncuentraLaBaseOcupadaDejaSusGuiasSinGrabar) {
    // The second file keeps the batch going while the test takes the lock.
    escribo_archivo(entrada + "/a_movimiento.xml", jrx_muestra("JRBO"));
    escribo_archivo(entrada + "/b_grande.xml", jrx_de_lote("JRBG", "BG", 400));
    ASSERT_TRUE(db.Connect(parameters_for(engine()), ""));
    const long long guias_antes = count(db, "CONOCIMIENTOS");
    db.DeConnect();

    // Reads go on; a new manifest's key cannot be reserved.
    if (engine() == Engine::PostgreSQL) otro_.tomo("lock table MANIFIESTOS in exclusive mode");
    const int pid = arranco_con_espera_corta("jrx", 2);
    const Corrida r = espero_programa(pid, 300);
    otro_.suelto();
    ASSERT_TRUE(r.termino_bien()) << r.errores;
    EXPECT_EQ(r.salida, 4) << r.salida_std << r.errores;
    EXPECT_FALSE(contiene(r.salida_std, "ingresada correctamente")) << r.salida_std;

    const auto sin_grabar = no_grabadas(r.errores);
    std::map<std::string, int> por_manifiesto;
    for (const auto& [numero, motivo] : sin_grabar) {
        const std::string manifiesto = numero.rfind("BG", 0) == 0 ? "JRBG" : "JRBO";
        EXPECT_TRUE(contiene(motivo, "no se grabo su manifiesto " + manifiesto + ": base de datos ocupada"))
            << numero << ": " << motivo;
        ++por_manifiesto[manifiesto];
    }
    EXPECT_EQ(por_manifiesto["JRBG"], 400) << r.errores;
    EXPECT_GE(por_manifiesto["JRBO"], 2) << r.errores;
    ASSERT_TRUE(db.Connect(parameters_for(engine()), ""));
    EXPECT_EQ(count(db, "MANIFIESTOS", "numero_manif in ('JRBO', 'JRBG')"), 0);
    EXPECT_EQ(count(db, "CONOCIMIENTOS"), guias_antes);
    db.DeConnect();

    devuelvo("a_movimiento.xml");
    devuelvo("b_grande.xml");
    const Corrida otra = corro_programa({alias(), "--lote=jrx", "--importar"}, 300);
    ASSERT_TRUE(otra.termino_bien()) << otra.errores;
    EXPECT_EQ(otra.salida, 0) << otra.salida_std << otra.errores;
    ASSERT_TRUE(db.Connect(parameters_for(engine()), ""));
    for (const auto& [manifiesto, guias] : por_manifiesto) {
        EXPECT_EQ(count(db, "MANIFIESTOS", "numero_manif = '" + manifiesto + "'"), 1) << manifiesto;
        EXPECT_EQ(
            count(db, "CONOCIMIENTOS c",
                  "c.manifiesto = (select id from MANIFIESTOS where numero_manif = '" + manifiesto + "')"),
            guias)
            << manifiesto;
    }
}

REZ_ON_BOTH_ENGINES(BaseOcupadaTest);
