// The import journal's single cases, through the program itself: the same bytes under two names
// in one batch, a hand correction made between a killed run and its rerun, a movement without a
// number read again, a file that cannot reach Rechazados; on PostgreSQL, the session lost while a
// movement is read, a statement cancelled by the server's time limit, and a role that may not
// create the journal. Each ends with what the database and the folders hold.
#include "cortes.h"
#include "diario_prueba.h"
#include "hijo_en_curso.h"
#include "lote_jrx.h"
#include "lote_yumo.h"
#include "proceso.h"

#include "util/InifilesX.h"
#include "util/text.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace rez;
using namespace rez::test;

namespace {

std::vector<std::string> lineas_con(const std::string& texto, const std::string& parte) {
    std::vector<std::string> out;
    for (const std::string& l : split_lines(texto))
        if (contiene(l, parte)) out.push_back(l);
    return out;
}

std::vector<std::string> archivos_en(const std::string& carpeta) {
    std::vector<std::string> out;
    std::error_code ec;
    // Hidden names are the program's own (the kind's lock in its pending folder).
    for (const auto& e : fs::directory_iterator(carpeta, ec))
        if (e.path().filename().string()[0] != '.') out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// Every file under `carpeta`, at any depth, but the program's hidden ones.
std::vector<std::string> archivos_bajo(const std::string& carpeta) {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(carpeta, ec))
        if (e.is_regular_file() && e.path().filename().string()[0] != '.')
            out.push_back(fs::relative(e.path(), carpeta).string());
    std::sort(out.begin(), out.end());
    return out;
}

// Puts back what a test changed outside its database and folders: when it ends, however it
// ends, or earlier by hand.
class AlSalir {
public:
    explicit AlSalir(std::function<void()> deshago) : deshago_(std::move(deshago)) {}
    ~AlSalir() {
        try {
            ahora();
        } catch (...) {
        }
    }
    AlSalir(const AlSalir&) = delete;
    AlSalir& operator=(const AlSalir&) = delete;
    void ahora() {
        std::function<void()> d = std::move(deshago_);
        deshago_ = nullptr;
        if (d) d();
    }

private:
    std::function<void()> deshago_;
};

// A folder the program cannot write to while the test holds it (put back at the end, so that
// the next test can empty it).
class CarpetaSinEscritura {
public:
    explicit CarpetaSinEscritura(const std::string& carpeta) : carpeta_(carpeta) {
        fs::create_directories(carpeta_);
        fs::permissions(carpeta_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                      fs::perms::group_exec | fs::perms::others_read |
                                      fs::perms::others_exec);
    }
    ~CarpetaSinEscritura() {
        std::error_code ec;
        fs::permissions(carpeta_, fs::perms::owner_all, fs::perm_options::add, ec);
    }
    CarpetaSinEscritura(const CarpetaSinEscritura&) = delete;
    CarpetaSinEscritura& operator=(const CarpetaSinEscritura&) = delete;

private:
    std::string carpeta_;
};

} // namespace

class DiarioCasosTest : public ProcesoTest {
protected:
    void con_la_base(const std::function<void()>& hacer) {
        ASSERT_TRUE(db.Connect(parameters_for(engine()), ""));
        hacer();
        db.DeConnect();
    }
    Corrida corro(const std::string& lote, bool respeta_permisos = false) {
        Corrida r = corro_programa({alias(), "--lote=" + lote, "--importar"}, 300, respeta_permisos);
        EXPECT_TRUE(r.termino_bien()) << r.errores;
        return r;
    }
    std::string en_entrada(const std::string& nombre) const { return entrada + "/" + nombre; }
    std::string procesado(const std::string& nombre) const {
        return temporal + "/Procesados/" + nombre + ".pro";
    }
    std::string pendiente(const std::string& nombre) const { return temporal + "/Pendientes/yumo/" + nombre; }
};

// Two names, the same bytes, one batch: the second is not read (it would add the pieces, weight
// and goods lines of each guide again, the sample repeating one number within the file), goes
// to Procesados with its reason, and the journal holds the first alone.
TEST_P(DiarioCasosTest, TheSameFileTwiceInOneBatchIsReadOnce) {
    const std::string muestra = leo_archivo(source_path("samples/yumo/yumo_20240311.xml"));
    // What one copy leaves.
    escribo_archivo(en_entrada("a.xml"), muestra);
    Corrida r = corro("yumo");
    ASSERT_EQ(r.salida, 0) << r.salida_std << r.errores;
    const int ingresadas = cuento_apariciones(r.salida_std, "ingresada correctamente");
    std::map<std::string, std::string> una_copia;
    con_la_base([&] { una_copia = guias_grabadas(db, "YM%"); });
    ASSERT_EQ(una_copia.size(), 3u) << r.salida_std;

    SetUp(); // a fresh database and folders
    escribo_archivo(en_entrada("a.xml"), muestra);
    escribo_archivo(en_entrada("b.xml"), muestra);
    r = corro("yumo");
    EXPECT_EQ(r.salida, 0) << r.salida_std << r.errores;
    const auto igual = lineas_con(r.salida_std, "Archivo b.xml: igual a a.xml (leido el ");
    ASSERT_EQ(igual.size(), 1u) << r.salida_std;
    EXPECT_TRUE(contiene(igual[0], "): no se vuelve a leer")) << igual[0];
    EXPECT_EQ(cuento_apariciones(r.salida_std, "ingresada correctamente"), ingresadas) << r.salida_std;
    EXPECT_TRUE(leo_archivo(procesado("a.xml")) == muestra);
    EXPECT_TRUE(leo_archivo(procesado("b.xml")) == muestra);
    EXPECT_TRUE(archivos_en(entrada).empty());
    EXPECT_TRUE(archivos_en(temporal + "/Pendientes/yumo").empty());
    EXPECT_FALSE(fs::exists(temporal + "/Rechazados/b.xml"));
    con_la_base([&] {
        EXPECT_EQ(guias_grabadas(db, "YM%"), una_copia);
        const auto archivos = archivos_del_diario(db);
        ASSERT_EQ(archivos.size(), 1u);
        EXPECT_EQ(archivos[0].nombre, "a.xml");
        EXPECT_EQ(archivos[0].estado, "procesado");
        EXPECT_EQ(archivos[0].ruta, procesado("a.xml"));
        EXPECT_EQ(count(db, "IMPORT_GUIAS"),
                  count(db, "IMPORT_GUIAS", "archivo = " + std::to_string(archivos[0].id)));
        EXPECT_EQ(count(db, "IMPORT_GUIAS"), count(db, "CONOCIMIENTOS", "numero like 'YM%'"));
    });
}

// Killed right after its third guide's commit; the operator then corrects the second saved
// guide by hand. The rerun resumes the pending file from the journal: the three saved guides
// are skipped (the correction stays), the rest are saved, each guide once.
TEST_P(DiarioCasosTest, AHandCorrectionMadeAfterAKillIsKeptByTheRerun) {
    constexpr int kGuias = 10;
    const LoteYumo lote = lote_yumo("HC", kGuias);
    escribo_archivo(en_entrada("lote.xml"), lote.xml);
    Corrida cortada;
    {
        VariableDeEntorno corte("REZ_CORTE", "guia:3");
        cortada = corro_programa({alias(), "--lote=yumo", "--importar"}, 300);
    }
    ASSERT_EQ(cortada.senal, SIGKILL) << "no murio en el corte: salida " << cortada.salida << "\n"
                                      << cortada.salida_std << cortada.errores;
    ASSERT_TRUE(leo_archivo(pendiente("lote.xml")) == lote.xml);
    // The third guide's line would come after its commit: the kill left two.
    const std::vector<std::string> antes = guias_con(cortada.salida_std, "ingresada correctamente");
    ASSERT_EQ(antes.size(), 2u) << cortada.salida_std;
    std::vector<std::string> grabadas;
    long long id = 0;
    con_la_base([&] {
        const auto archivos = archivos_llamados(db, "lote.xml");
        ASSERT_EQ(archivos.size(), 1u);
        EXPECT_EQ(archivos[0].estado, "pendiente");
        EXPECT_EQ(archivos[0].ruta, pendiente("lote.xml"));
        id = archivos[0].id;
        grabadas = guias_del_diario(db, id);
        ASSERT_EQ(grabadas.size(), 3u);
        for (const std::string& n : antes)
            EXPECT_TRUE(std::count(grabadas.begin(), grabadas.end(), n)) << n;
        EXPECT_EQ(count(db, "CONOCIMIENTOS", "numero like 'HC%'"), 3);
        exec(db,
             "update CONOCIMIENTOS set NombreCons = 'CORREGIDO A MANO' where numero = '" + antes[1] + "'");
    });
    ASSERT_EQ(grabadas.size(), 3u);

    const Corrida r = corro("yumo");
    EXPECT_EQ(r.salida, 0) << r.salida_std << r.errores;
    EXPECT_TRUE(contiene(r.salida_std, "Se retoma el archivo pendiente lote.xml")) << r.salida_std;
    std::vector<std::string> omitidas = guias_con(r.salida_std, "ya grabada desde lote.xml: se omite");
    std::sort(omitidas.begin(), omitidas.end());
    EXPECT_EQ(omitidas, grabadas) << r.salida_std;
    EXPECT_EQ(guias_con(r.salida_std, "ingresada correctamente").size(), static_cast<std::size_t>(kGuias - 3))
        << r.salida_std;
    EXPECT_TRUE(leo_archivo(procesado("lote.xml")) == lote.xml);
    EXPECT_TRUE(archivos_en(temporal + "/Pendientes/yumo").empty());
    con_la_base([&] {
        EXPECT_EQ(value(db, "select NombreCons from CONOCIMIENTOS where numero = '" + antes[1] + "'"),
                  "CORREGIDO A MANO");
        std::vector<std::string> todas;
        for (int i = 0; i < kGuias; ++i)
            todas.push_back(numero_de_lote("HC", i));
        // Copies of one guide: each number on one row, all alike, with the file's lines once.
        const auto guias = guias_grabadas(db, "HC%");
        ASSERT_EQ(guias.size(), static_cast<std::size_t>(kGuias));
        const std::string linea = guias.begin()->second;
        EXPECT_TRUE(contiene(linea, ", pagos " + std::to_string(lote.pagos) + ", mercaderias " +
                                        std::to_string(lote.mercaderias)))
            << linea;
        for (const auto& [numero, suya] : guias)
            EXPECT_EQ(suya, linea) << numero;
        const auto archivos = archivos_llamados(db, "lote.xml");
        ASSERT_EQ(archivos.size(), 1u);
        EXPECT_EQ(archivos[0].id, id);
        EXPECT_EQ(archivos[0].estado, "procesado");
        EXPECT_EQ(guias_del_diario(db, id), todas);
        EXPECT_EQ(count(db, "IMPORT_GUIAS"), kGuias);
    });
}

// A movement with an empty number (its guides on no manifest of their own) imported, then the
// same bytes arriving under another name once the first was processed: read again, and said so,
// with each guide still on one row.
TEST_P(DiarioCasosTest, AMovementWithoutANumberImportedAgainUnderAnotherNameDoublesNoGuide) {
    configuro("JRX", "xml");
    constexpr int kGuias = 6;
    const std::string movimiento = jrx_de_lote("", "SN", kGuias);
    ASSERT_TRUE(contiene(movimiento, "<MovementNumber></MovementNumber>"));
    escribo_archivo(en_entrada("mov_a.xml"), movimiento);
    Corrida r = corro("jrx");
    ASSERT_EQ(r.salida, 0) << r.salida_std << r.errores;
    std::map<std::string, std::string> primera;
    con_la_base([&] { primera = guias_grabadas(db, "SN%"); });
    ASSERT_EQ(primera.size(), static_cast<std::size_t>(kGuias)) << r.salida_std;
    ASSERT_TRUE(fs::exists(procesado("mov_a.xml")));

    escribo_archivo(en_entrada("mov_b.xml"), movimiento);
    r = corro("jrx");
    EXPECT_EQ(r.salida, 0) << r.salida_std << r.errores;
    const auto otra_vez = lineas_con(r.salida_std, "Archivo mov_b.xml: ya se importo como mov_a.xml el ");
    ASSERT_EQ(otra_vez.size(), 1u) << r.salida_std;
    EXPECT_TRUE(contiene(otra_vez[0], "; se lee de nuevo")) << otra_vez[0];
    EXPECT_TRUE(leo_archivo(procesado("mov_b.xml")) == movimiento);
    con_la_base([&] {
        EXPECT_EQ(guias_grabadas(db, "SN%"), primera);
        EXPECT_EQ(count(db, "CONOCIMIENTOS", "numero like 'SN%'"), kGuias);
        const auto archivos = archivos_del_diario(db);
        ASSERT_EQ(archivos.size(), 2u);
        EXPECT_EQ(archivos[0].nombre, "mov_a.xml");
        EXPECT_EQ(archivos[1].nombre, "mov_b.xml");
        for (const auto& a : archivos) {
            EXPECT_EQ(a.estado, "procesado") << a.nombre;
            EXPECT_EQ(guias_del_diario(db, a.id).size(), static_cast<std::size_t>(kGuias)) << a.nombre;
        }
    });
}

// A malformed file whose way to Rechazados is closed stays where it was, refused in the journal
// (status 3: someone must look). The next run, with Rechazados still closed, does not read it
// again and saves the good file beside it.
TEST_P(DiarioCasosTest, AFileThatCannotReachRechazadosIsNotReadAgain) {
    const std::string muestra = leo_archivo(source_path("samples/yumo/yumo_20240311.xml"));
    const std::string cortado = muestra.substr(0, muestra.size() / 2);
    escribo_archivo(en_entrada("a_malo.xml"), cortado);
    CarpetaSinEscritura cerrada(temporal + "/Rechazados");

    Corrida r = corro("yumo", true);
    if (r.salida == kSinCapacidades) GTEST_SKIP() << "esta maquina no deja quitar permisos a un hijo de root";
    EXPECT_EQ(r.salida, 3) << r.salida_std << r.errores;
    const auto rechazo = lineas_con(r.salida_std, "Archivo rechazado: a_malo.xml: Error al leer el XML");
    ASSERT_EQ(rechazo.size(), 1u) << r.salida_std;
    EXPECT_TRUE(contiene(rechazo[0], "(queda en")) << rechazo[0];
    // Lines of the reader itself, not of the refusal.
    const std::size_t del_lector = lineas_con(r.salida_std, "Error al leer el XML").size() - rechazo.size();
    EXPECT_GT(del_lector, 0u) << r.salida_std;
    EXPECT_TRUE(leo_archivo(en_entrada("a_malo.xml")) == cortado);
    EXPECT_TRUE(archivos_en(temporal + "/Rechazados").empty());
    ArchivoDelDiario fila;
    con_la_base([&] {
        const auto archivos = archivos_del_diario(db);
        ASSERT_EQ(archivos.size(), 1u);
        fila = archivos[0];
        EXPECT_EQ(fila.nombre, "a_malo.xml");
        EXPECT_EQ(fila.estado, "rechazado");
        EXPECT_EQ(fila.ruta, en_entrada("a_malo.xml"));
        EXPECT_TRUE(contiene(fila.motivo, "Error al leer el XML")) << fila.motivo;
    });

    const LoteYumo bueno = lote_yumo("RZ", 3);
    escribo_archivo(en_entrada("b_bueno.xml"), bueno.xml);
    r = corro("yumo", true);
    // Still refused and still not moved: the operator has to see it.
    EXPECT_EQ(r.salida, 3) << r.salida_std << r.errores;
    EXPECT_EQ(lineas_con(r.salida_std, "Error al leer el XML").size(),
              lineas_con(r.salida_std, "Archivo rechazado: a_malo.xml: Error al leer el XML").size())
        << "leido otra vez:\n"
        << r.salida_std;
    EXPECT_EQ(guias_con(r.salida_std, "ingresada correctamente").size(), 3u) << r.salida_std;
    EXPECT_TRUE(leo_archivo(en_entrada("a_malo.xml")) == cortado);
    EXPECT_TRUE(leo_archivo(procesado("b_bueno.xml")) == bueno.xml);
    con_la_base([&] {
        EXPECT_EQ(count(db, "CONOCIMIENTOS", "numero like 'RZ%'"), 3);
        const auto malos = archivos_llamados(db, "a_malo.xml");
        ASSERT_EQ(malos.size(), 1u);
        EXPECT_EQ(malos[0].id, fila.id);
        EXPECT_EQ(malos[0].estado, "rechazado");
        EXPECT_EQ(malos[0].tomado, fila.tomado);
        const auto buenos = archivos_llamados(db, "b_bueno.xml");
        ASSERT_EQ(buenos.size(), 1u);
        EXPECT_EQ(buenos[0].estado, "procesado");
    });
}

REZ_ON_BOTH_ENGINES(DiarioCasosTest);

// What only a server shows: sessions ended by another, statements cancelled by its time limit,
// roles and their privileges.
class DiarioCasosServidorTest : public DiarioCasosTest {
protected:
    // The test's database, for settings of its own.
    std::string base_de_prueba() {
        std::string nombre;
        con_la_base([&] { nombre = value(db, "select current_database()"); });
        return nombre;
    }
};

// The session ended by the server while a movement is read: the reader is held on a catalog
// it looks up per guide (the start-up never reads it), locked by the test, and its backend is
// terminated once it waits there. The run stops (status 3) with the file in the input folder
// and nothing saved; a plain rerun resumes the journal's row and saves everything.
TEST_P(DiarioCasosServidorTest, TheSessionLostWhileAMovementIsReadLeavesTheFileWhereItWas) {
    configuro("JRX", "xml");
    constexpr int kGuias = 5;
    const std::string movimiento = jrx_de_lote("JR 9401", "SP", kGuias);
    escribo_archivo(en_entrada("mov.xml"), movimiento);

    DBConn tenedor;
    ASSERT_TRUE(tenedor.Connect(parameters_for(engine()), ""));
    const std::string tenedor_pid = value(tenedor, "select pg_backend_pid()");
    tenedor.BeginTransaction();
    exec(tenedor, "LOCK TABLE LUGARES IN ACCESS EXCLUSIVE MODE");
    const int pid = arranco_programa({alias(), "--lote=jrx", "--importar"});
    DBConn vigia;
    ASSERT_TRUE(vigia.Connect(parameters_for(engine()), ""));
    // Its backend, once it waits for the lock the test holds (a bound, so that a fault shows
    // as a failure and not as a hang).
    std::string terminadas = "0";
    const auto limite = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    while (terminadas == "0" && !termino(pid) && std::chrono::steady_clock::now() < limite) {
        terminadas =
            value(vigia, "select count(pg_terminate_backend(pid)) from pg_stat_activity where datname = "
                         "current_database() and " +
                             tenedor_pid + " = any(pg_blocking_pids(pid))");
        if (terminadas == "0") std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    tenedor.Rollback();
    tenedor.DeConnect();
    vigia.DeConnect();
    const Corrida r = espero_programa(pid, 300);
    ASSERT_EQ(terminadas, "1") << r.salida_std << r.errores;
    ASSERT_TRUE(r.termino_bien()) << r.errores;
    EXPECT_EQ(r.salida, 3) << r.salida_std << r.errores;
    EXPECT_EQ(lineas_con(r.salida_std, "Se perdio la base de datos: ").size(), 1u) << r.salida_std;
    EXPECT_FALSE(contiene(r.salida_std, "ingresada correctamente")) << r.salida_std;
    EXPECT_TRUE(leo_archivo(en_entrada("mov.xml")) == movimiento);
    EXPECT_FALSE(fs::exists(temporal + "/Rechazados"));
    EXPECT_TRUE(archivos_en(temporal + "/Pendientes/jrx").empty());
    EXPECT_FALSE(fs::exists(procesado("mov.xml")));
    long long id = 0;
    con_la_base([&] {
        EXPECT_EQ(count(db, "CONOCIMIENTOS", "numero like 'SP%'"), 0);
        EXPECT_EQ(count(db, "MANIFIESTOS", "numero_manif = 'JR9401'"), 0);
        EXPECT_EQ(count(db, "IMPORT_GUIAS"), 0);
        const auto archivos = archivos_del_diario(db);
        ASSERT_EQ(archivos.size(), 1u);
        EXPECT_EQ(archivos[0].estado, "pendiente");
        EXPECT_EQ(archivos[0].ruta, en_entrada("mov.xml"));
        id = archivos[0].id;
    });

    const Corrida otra = corro("jrx");
    EXPECT_EQ(otra.salida, 0) << otra.salida_std << otra.errores;
    EXPECT_EQ(guias_con(otra.salida_std, "ingresada correctamente").size(), static_cast<std::size_t>(kGuias))
        << otra.salida_std;
    EXPECT_TRUE(leo_archivo(procesado("mov.xml")) == movimiento);
    EXPECT_FALSE(fs::exists(en_entrada("mov.xml")));
    con_la_base([&] {
        EXPECT_EQ(count(db, "CONOCIMIENTOS", "numero like 'SP%'"), kGuias);
        EXPECT_EQ(count(db, "CONOCIMIENTOS c, MANIFIESTOS m",
                        "c.numero like 'SP%' and c.manifiesto = m.id and m.numero_manif = 'JR9401'"),
                  kGuias);
        const auto archivos = archivos_del_diario(db);
        ASSERT_EQ(archivos.size(), 1u);
        EXPECT_EQ(archivos[0].id, id);
        EXPECT_EQ(archivos[0].estado, "procesado");
        EXPECT_EQ(guias_del_diario(db, id).size(), static_cast<std::size_t>(kGuias));
    });
}

// The server cancelling a statement at its time limit (57014) is a wait, not a refusal: the
// test holds the row of one recorded guide the file takes over, the role's statement_timeout
// (shorter than the program's own lock limit) cancels the take-over, and that guide is left
// unsaved, tried once more, named on standard error; its file waits in Pendientes. Released,
// the rerun saves it once.
TEST_P(DiarioCasosServidorTest, AStatementCancelledByTheServersTimeLimitIsAWait) {
    constexpr int kGuias = 6;
    constexpr int kRetenida = 3;
    const LoteYumo lote = lote_yumo("TO", kGuias, 1);
    const std::string retenida = numero_de_lote("TO", kRetenida);
    escribo_archivo(en_entrada("lote.xml"), lote.xml);
    con_la_base([&] {
        exec(
            db,
            "insert into MANIFIESTOS (id, tipo_transporte, tipo_manif, numero_manif, recinto, fecha, estado) "
            "values (500, 4, 0, 'REGISTRO', '2081', '20240301', 3)");
        for (int i = 0; i < kGuias; ++i)
            exec(db, "insert into CONOCIMIENTOS (id, manifiesto, numero, Bultos, nombrecons) values (" +
                         std::to_string(1000 + i) + ", 500, '" + numero_de_lote("TO", i) +
                         "', 0, 'ANTERIOR')");
    });
    // On this test's database only: other tests share the server and the role.
    const std::string rol =
        "ALTER ROLE \"" + parameters_for(engine()).Username + "\" IN DATABASE " + base_de_prueba();
    AlSalir ajustes([&] {
        DBConn a;
        if (!a.Connect(parameters_for(engine()), "")) return;
        exec(a, rol + " RESET statement_timeout");
        exec(a, rol + " RESET lock_timeout");
    });
    con_la_base([&] {
        exec(db, rol + " SET statement_timeout = '2s'");
        exec(db, rol + " SET lock_timeout = 0");
    });

    DBConn tenedor;
    ASSERT_TRUE(tenedor.Connect(parameters_for(engine()), ""));
    tenedor.BeginTransaction();
    exec(tenedor,
         "select id from CONOCIMIENTOS where id = " + std::to_string(1000 + kRetenida) + " for update");
    const Corrida r = corro("yumo");
    tenedor.Rollback();
    tenedor.DeConnect();
    ajustes.ahora();

    EXPECT_EQ(r.salida, 4) << r.salida_std << r.errores;
    const auto linea = lineas_con(r.errores, retenida + "\t");
    ASSERT_EQ(linea.size(), 1u) << r.errores;
    EXPECT_TRUE(contiene(linea[0], "la base cancelo la sentencia")) << linea[0];
    EXPECT_EQ(lineas_con(r.errores, "\t").size(), 1u) << r.errores;
    EXPECT_EQ(guias_con(r.salida_std, "se intenta grabar otra vez"), std::vector<std::string>{retenida})
        << r.salida_std;
    EXPECT_EQ(guias_con(r.salida_std, "ingresada correctamente").size(), static_cast<std::size_t>(kGuias - 1))
        << r.salida_std;
    EXPECT_TRUE(leo_archivo(pendiente("lote.xml")) == lote.xml);
    EXPECT_FALSE(fs::exists(temporal + "/Rechazados/lote.xml"));
    EXPECT_FALSE(fs::exists(procesado("lote.xml")));
    long long id = 0;
    con_la_base([&] {
        EXPECT_EQ(value(db, "select nombrecons from CONOCIMIENTOS where numero = '" + retenida + "'"),
                  "ANTERIOR");
        EXPECT_EQ(count(db, "CONOCIMIENTOS", "numero like 'TO%' and nombrecons = 'ANTERIOR'"), 1);
        EXPECT_EQ(count(db, "CONOC_PAGOS", "idCono = " + std::to_string(1000 + kRetenida)), 0);
        const auto archivos = archivos_llamados(db, "lote.xml");
        ASSERT_EQ(archivos.size(), 1u);
        EXPECT_EQ(archivos[0].estado, "pendiente");
        id = archivos[0].id;
        const auto journaled = guias_del_diario(db, id);
        EXPECT_EQ(journaled.size(), static_cast<std::size_t>(kGuias - 1));
        EXPECT_EQ(std::count(journaled.begin(), journaled.end(), retenida), 0);
    });

    const Corrida otra = corro("yumo");
    EXPECT_EQ(otra.salida, 0) << otra.salida_std << otra.errores;
    EXPECT_TRUE(contiene(otra.salida_std, "Se retoma el archivo pendiente lote.xml")) << otra.salida_std;
    EXPECT_EQ(guias_con(otra.salida_std, "ingresada correctamente"), std::vector<std::string>{retenida})
        << otra.salida_std;
    EXPECT_EQ(guias_con(otra.salida_std, "ya grabada desde lote.xml: se omite").size(),
              static_cast<std::size_t>(kGuias - 1))
        << otra.salida_std;
    EXPECT_TRUE(leo_archivo(procesado("lote.xml")) == lote.xml);
    EXPECT_TRUE(archivos_en(temporal + "/Pendientes/yumo").empty());
    con_la_base([&] {
        EXPECT_EQ(count(db, "CONOCIMIENTOS", "numero = '" + retenida + "'"), 1);
        EXPECT_EQ(count(db, "CONOCIMIENTOS", "numero like 'TO%' and nombrecons = 'ANTERIOR'"), 0);
        EXPECT_EQ(count(db, "CONOC_PAGOS", "idCono = " + std::to_string(1000 + kRetenida)), lote.pagos);
        const auto archivos = archivos_llamados(db, "lote.xml");
        ASSERT_EQ(archivos.size(), 1u);
        EXPECT_EQ(archivos[0].id, id);
        EXPECT_EQ(archivos[0].estado, "procesado");
        EXPECT_EQ(guias_del_diario(db, id).size(), static_cast<std::size_t>(kGuias));
    });
}

// A role that may read and write the courier tables but not create any: the journal cannot be
// made, the start-up says why, and no file is taken (status 3, inputs untouched, nothing saved).
TEST_P(DiarioCasosServidorTest, WithoutTheRightToCreateTheJournalNothingIsTouched) {
    // A first start as the owner brings the courier schema up to date; then only the journal is
    // missing.
    ASSERT_EQ(corro_programa({alias(), "--importar"}, 300).salida, 0);
    const std::string rol = "rez_sin_crear_" + std::to_string(getpid());
    const std::string clave = "clave-" + rol;
    // Roles belong to the whole server: the test's goes with it.
    AlSalir borro_rol([&] {
        DBConn a;
        if (!a.Connect(parameters_for(engine()), "")) return;
        exec(a, "DROP OWNED BY " + rol);
        exec(a, "DROP ROLE " + rol);
    });
    con_la_base([&] {
        exec(db, "DROP TABLE IMPORT_GUIAS");
        exec(db, "DROP TABLE IMPORT_ARCHIVOS");
        exec(db, "CREATE ROLE " + rol + " LOGIN PASSWORD '" + clave + "'");
        exec(db, "GRANT USAGE ON SCHEMA public TO " + rol);
        exec(db, "REVOKE CREATE ON SCHEMA public FROM PUBLIC");
        exec(db, "REVOKE CREATE ON SCHEMA public FROM " + rol);
        exec(db, "GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO " + rol);
        exec(db, "GRANT USAGE, SELECT, UPDATE ON ALL SEQUENCES IN SCHEMA public TO " + rol);
    });
    set_ini("", "BASE", "USER", rol);
    set_ini("", "BASE", "PASS", clave);
    const std::string muestra = leo_archivo(source_path("samples/yumo/yumo_20240311.xml"));
    escribo_archivo(en_entrada("y.xml"), muestra);

    const Corrida r = corro("yumo");
    EXPECT_EQ(r.salida, 3) << r.salida_std << r.errores;
    EXPECT_TRUE(contiene(r.salida_std, "Conectado a la base de datos")) << r.salida_std;
    // The reason once, at start; the batch and the save that try again only say they cannot.
    EXPECT_EQ(cuento_apariciones(r.errores, "No se pudo crear la tabla IMPORT_ARCHIVOS del diario de importacion"), 1)
        << r.errores;
    EXPECT_EQ(cuento_apariciones(r.errores, "Sin ella no se leen ni se graban archivos"), 1) << r.errores;
    EXPECT_EQ(cuento_apariciones(r.errores, "No se puede procesar: al iniciar no se pudo crear el diario de importacion"), 2)
        << r.errores;
    EXPECT_FALSE(contiene(r.salida_std, "Prontos para procesar")) << r.salida_std;
    EXPECT_FALSE(contiene(r.salida_std, "ingresada correctamente")) << r.salida_std;
    EXPECT_EQ(archivos_en(entrada), std::vector<std::string>{"y.xml"});
    EXPECT_TRUE(leo_archivo(en_entrada("y.xml")) == muestra);
    EXPECT_EQ(archivos_bajo(temporal), std::vector<std::string>{});
    con_la_base([&] {
        EXPECT_EQ(count(db, "CONOCIMIENTOS", "numero like 'YM%'"), 0);
        EXPECT_EQ(
            value(db,
                  "select count(*) from pg_tables where tablename in ('import_archivos', 'import_guias')"),
            "0");
    });
}

INSTANTIATE_TEST_SUITE_P(Engines, DiarioCasosServidorTest, ::testing::Values(Engine::PostgreSQL),
                         EngineName());
