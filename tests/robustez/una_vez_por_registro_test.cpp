// A run killed right after any step of its save (a file moved, a manifest or a guide committed,
// a file's state written) ends, after plain reruns of the same command, as the uninterrupted
// run: the same manifests, each guide once with the same values, payments and goods lines, and
// the same files in the same folders. The world: three JRX movements whose neighbours share
// numbers, guides recorded earlier under the YUMO placeholder (some of them brought by two
// movements) and a YUMO file that meets all of them.
#include "cortes.h"
#include "foto_corrida.h"
#include "guia_registrada.h"
#include "lote_jrx.h"
#include "lote_yumo.h"
#include "proceso.h"

#include "util/text.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace rez;
using namespace rez::test;

namespace {

constexpr int kGuiasPorMovimiento = 35;
// Each movement brings the last numbers of the one before it.
constexpr int kCompartidas = 5;
constexpr int kCortesAlAzar = 20;
// Plain runs after the killed one, until one ends well.
constexpr int kCorridasSiguientes = 3;
constexpr int kPlaceholderYumo = 999999;

struct Movimiento {
    const char* numero;
    const char* prefijo;
};
const Movimiento kMovimientos[] = {{"JR 8101", "UA"}, {"JR 8102", "UB"}, {"JR 8103", "UC"}};

// Recorded before the run under the YUMO placeholder, each with a payment; `completa`: a guide
// numbered by customs with every column and detail list filled.
struct Registrada {
    const char* numero;
    bool completa;
};
const Registrada kRegistradas[] = {
    {"UA0031", false}, // brought by the first two movements
    {"UA0033", true},  // the same, and by the YUMO file
    {"UB0032", false}, // by the last two movements and the YUMO file
    {"UC0020", false}, // by the last movement and the YUMO file
    {"UY0001", false}, // by the YUMO file alone
};

// The YUMO file's guides, each after guide `modelo` (0-based) of the sample; the sample's fourth
// guide adds payments and goods to a number it already brought.
struct GuiaYumo {
    const char* numero;
    int modelo;
};
const GuiaYumo kGuiasYumo[] = {{"UA0033", 0}, {"UA0010", 1}, {"UB0032", 0}, {"UB0015", 1},
                               {"UC0020", 0}, {"UY0001", 1}, {"UY0002", 0}, {"UA0010", 3}};

std::string movimiento(int i) {
    const Movimiento& m = kMovimientos[i];
    std::string xml = jrx_de_lote(m.numero, m.prefijo, kGuiasPorMovimiento);
    if (i == 0) return xml;
    for (int k = 0; k < kCompartidas; ++k) {
        const std::string propio = "<AirwayBillNumber>" + numero_de_lote(m.prefijo, k) + "<";
        const std::string ajeno =
            "<AirwayBillNumber>" +
            numero_de_lote(kMovimientos[i - 1].prefijo, kGuiasPorMovimiento - kCompartidas + k) + "<";
        xml = replace_all(xml, propio, ajeno);
    }
    return xml;
}

// Every guide number the files and the database hold.
std::set<std::string> numeros_del_mundo() {
    std::set<std::string> numeros;
    for (const Movimiento& m : kMovimientos)
        for (int k = 0; k < kGuiasPorMovimiento; ++k)
            numeros.insert(numero_de_lote(m.prefijo, k));
    // The first numbers of every movement but the first are replaced by shared ones.
    for (std::size_t i = 1; i < std::size(kMovimientos); ++i)
        for (int k = 0; k < kCompartidas; ++k)
            numeros.erase(numero_de_lote(kMovimientos[i].prefijo, k));
    for (const Registrada& r : kRegistradas)
        numeros.insert(r.numero);
    for (const GuiaYumo& g : kGuiasYumo)
        numeros.insert(g.numero);
    return numeros;
}

std::string archivo_yumo() {
    const std::string muestra = leo_archivo(source_path("samples/yumo/yumo_20240311.xml"));
    std::vector<std::string> modelos;
    for (std::size_t desde = muestra.find("<GUIA>"); desde != std::string::npos;
         desde = muestra.find("<GUIA>", desde + 1))
        modelos.push_back(muestra.substr(desde, muestra.find("</GUIA>", desde) + 7 - desde));
    std::string guias;
    for (const GuiaYumo& g : kGuiasYumo) {
        std::string guia = modelos.at(g.modelo);
        const std::size_t abre = guia.find("<CONOCIMIENTO_MASTER>") + 21;
        guia.replace(abre, guia.find('<', abre) - abre, g.numero);
        guias += guia;
    }
    return muestra.substr(0, muestra.find("<GUIA>")) + guias + muestra.substr(muestra.rfind("</GUIAS>"));
}

// Run by the entries robustez_cortes.* only, which set REZ_TEST_CORTES: each kill is a run of
// its own.
bool cortes_pedidos() {
    return std::getenv("REZ_TEST_CORTES") != nullptr;
}

// `ruta` (the built program or a copy of it) run to its end with `argumentos`; past five minutes
// its own alarm ends it.
Corrida corro_ejecutable(const std::string& ruta, const std::vector<std::string>& argumentos) {
    std::vector<char*> argv{const_cast<char*>(ruta.c_str())};
    for (const std::string& a : argumentos)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const std::string out = scratch_folder() + "/copia.out", err = scratch_folder() + "/copia.err";
    const pid_t pid = fork();
    if (pid == 0) {
        const int fo = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int fe = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fo < 0 || fe < 0) _exit(126);
        dup2(fo, 1);
        dup2(fe, 2);
        alarm(300);
        execv(ruta.c_str(), argv.data());
        _exit(127);
    }
    Corrida c;
    int estado = 0;
    if (waitpid(pid, &estado, 0) != pid) return c;
    if (WIFEXITED(estado)) c.salida = WEXITSTATUS(estado);
    if (WIFSIGNALED(estado)) c.senal = WTERMSIG(estado);
    c.salida_std = leo_archivo(out);
    c.errores = leo_archivo(err);
    return c;
}

} // namespace

class UnaVezPorRegistroTest : public ProcesoTest {
protected:
    void SetUp() override {
        if (!cortes_pedidos()) GTEST_SKIP() << "corre en robustez_cortes.*";
        ProcesoTest::SetUp();
    }

    // A fresh database holding the recorded guides, and fresh copies of the files.
    void preparo_mundo() {
        db.DeConnect();
        reset_database(engine());
        ASSERT_TRUE(db.Connect(parameters_for(engine()), ""));
        int id = 700;
        for (const Registrada& r : kRegistradas) {
            if (r.completa) {
                registro_guia_completa(db, id++, r.numero, kPlaceholderYumo);
                continue;
            }
            const std::string i = std::to_string(id++);
            exec(db, "insert into CONOCIMIENTOS (id, manifiesto, numero, nombrecons, Bultos) values (" + i +
                         ", " + std::to_string(kPlaceholderYumo) + ", '" + r.numero + "', 'REGISTRADA " +
                         r.numero + "', 1)");
            exec(db, "insert into CONOC_PAGOS values (" + i + ", 1, 'T', 'OCA', '2222', 'M', 0, 0)");
        }
        db.DeConnect();
        jrx_ = preparo_carpetas("una_vez_jrx", {"JRX"}, "xml");
        yumo_ = preparo_carpetas("una_vez_yumo", {"YUMO"}, "xml");
        for (int i = 0; i < static_cast<int>(std::size(kMovimientos)); ++i)
            escribo_archivo(jrx_.entrada + "/mov" + std::to_string(i + 1) + ".xml", movimiento(i));
        escribo_archivo(yumo_.entrada + "/yumo.xml", archivo_yumo());
    }

    Corrida corro() {
        return corro_programa({alias(), "--lote=jrx", "--importar", "--lote=yumo", "--importar"}, 300);
    }

    // The database dump and the names in the folders a file goes through.
    std::vector<std::string> foto() {
        std::vector<std::string> lineas;
        if (!db.Connect(parameters_for(engine()), "")) {
            ADD_FAILURE() << "no conecta a la base para volcarla";
            return lineas;
        }
        lineas = vuelco_base(db);
        db.DeConnect();
        std::vector<std::pair<std::string, std::string>> carpetas;
        for (const auto& [clase, c] : {std::pair{"jrx", &jrx_}, std::pair{"yumo", &yumo_}}) {
            carpetas.emplace_back(std::string(clase) + "/entrada", c->entrada);
            for (const char* sub : {"Procesados", "Rechazados", "Pendientes"})
                carpetas.emplace_back(std::string(clase) + "/" + sub, c->temporal + "/" + sub);
        }
        for (const std::string& n : listo_carpetas(carpetas))
            lineas.push_back("CARPETA " + n);
        return lineas;
    }

    CarpetasFuente jrx_, yumo_;
};

TEST_P(UnaVezPorRegistroTest, ARunKilledAtAnyStepOfItsSaveEndsAfterRerunsAsAnUninterruptedRun) {
    const auto inicio = std::chrono::steady_clock::now();
    ASSERT_NO_FATAL_FAILURE(preparo_mundo());
    const std::string ruta_traza = scratch_folder() + "/una_vez.traza";
    fs::remove(ruta_traza);
    Corrida base;
    {
        VariableDeEntorno traza("REZ_CORTE_TRAZA", ruta_traza);
        base = corro();
    }
    ASSERT_TRUE(base.termino_bien()) << base.errores;
    ASSERT_EQ(base.salida, 0) << base.salida_std << base.errores;
    const std::vector<std::string> esperada = foto();
    // The world is what it is meant to be: every number of the files saved, none twice on one
    // manifest (a YUMO guide with more packages than its movement's splits onto the placeholder).
    std::set<std::string> numeros;
    std::map<std::string, int> por_manifiesto_y_numero;
    for (const std::string& l : esperada) {
        if (l.rfind("FILAS ", 0) == 0) numeros.insert(l.substr(6, l.find(" | ") - 6));
        if (l.rfind("CONOCIMIENTOS ", 0) == 0) ++por_manifiesto_y_numero[l.substr(0, l.find(" | "))];
    }
    ASSERT_EQ(numeros, numeros_del_mundo()) << diferencias({}, esperada, 400);
    for (const auto& [guia, filas] : por_manifiesto_y_numero)
        ASSERT_EQ(filas, 1) << guia;
    const std::vector<Evento> traza = leo_traza(ruta_traza);
    std::map<std::string, int> por_evento;
    for (const Evento& e : traza)
        ++por_evento[e.evento];
    for (const char* e : {"renombre", "manifiesto", "guia"})
        ASSERT_GT(por_evento[e], 0) << "la corrida sin cortes no paso por ningun \"" << e
                                    << "\": ¿el programa se construyo sin los puntos de corte?";

    const unsigned semilla = semilla_de_cortes();
    const std::vector<Evento> cortes = elijo_cortes(traza, semilla, kCortesAlAzar);
    std::cout << "[ cortes   ] " << traza.size() << " eventos en la traza (";
    for (const auto& [e, n] : por_evento)
        std::cout << " " << e << "=" << n;
    std::cout << " ); " << cortes.size() << " cortes; semilla " << semilla << " (REZ_CORTE_SEMILLA la repite)"
              << std::endl;

    std::vector<std::string> fallidos;
    for (const Evento& corte : cortes) {
        SCOPED_TRACE("REZ_CORTE=" + corte.pedido() + " (" + replace_all(corte.detalle, "\t", " ") +
                     "), semilla " + std::to_string(semilla));
        ASSERT_NO_FATAL_FAILURE(preparo_mundo());
        Corrida cortada;
        {
            VariableDeEntorno pedido("REZ_CORTE", corte.pedido());
            cortada = corro();
        }
        if (cortada.vencida || cortada.senal != SIGKILL) {
            ADD_FAILURE() << "no murio en el corte: salida " << cortada.salida << ", senal " << cortada.senal
                          << (cortada.vencida ? " (vencida)" : "") << "\n"
                          << cortada.salida_std << cortada.errores;
            fallidos.push_back(corte.pedido() + " (no murio)");
            continue;
        }
        std::string salidas;
        Corrida otra;
        for (int vez = 1; vez <= kCorridasSiguientes; ++vez) {
            otra = corro();
            salidas += (salidas.empty() ? "" : ", ") + std::to_string(otra.salida);
            if (otra.salida == 0 || !otra.termino_bien()) break;
        }
        const std::vector<std::string> hallada = foto();
        const std::string diff = diferencias(esperada, hallada);
        EXPECT_EQ(otra.salida, 0) << "salidas de las corridas siguientes: " << salidas << "\n"
                                  << otra.salida_std << otra.errores;
        EXPECT_TRUE(diff.empty()) << "tras el corte y las corridas siguientes (salidas " << salidas
                                  << "), frente a la corrida sin cortes (- falta, + sobra, ~ cambia):\n"
                                  << diff << "\nla corrida siguiente:\n"
                                  << otra.salida_std;
        if (otra.salida != 0 || !diff.empty())
            fallidos.push_back(corte.pedido() + " (" + replace_all(corte.detalle, "\t", " ") + ")");
    }
    const auto segundos =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - inicio).count();
    std::cout << "[ cortes   ] " << cortes.size() << " cortes en " << segundos << " s; " << fallidos.size()
              << " no terminan como la corrida sin cortes";
    for (const std::string& f : fallidos)
        std::cout << "\n             " << f;
    std::cout << std::endl;
}

// The package is made from a build with tests: the program it installs is a copy, which must
// not let anyone kill a real run through the variable. Only the program in its build folder
// honours it.
TEST_P(UnaVezPorRegistroTest, OnlyTheProgramInItsBuildFolderHonoursAKillRequest) {
    const std::string copia = scratch_folder() + "/instalado/rezadavede";
    fs::create_directories(fs::path(copia).parent_path());
    fs::copy_file(programa(), copia, fs::copy_options::overwrite_existing);
    const struct {
        const char* nombre;
        std::string ruta;
        bool muere;
    } casos[] = {{"el programa construido", programa(), true}, {"una copia instalada", copia, false}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        ASSERT_NO_FATAL_FAILURE(preparo_mundo());
        const std::string ruta_traza = scratch_folder() + "/copia.traza";
        fs::remove(ruta_traza);
        Corrida r;
        {
            VariableDeEntorno pedido("REZ_CORTE", "renombre:1");
            VariableDeEntorno traza("REZ_CORTE_TRAZA", ruta_traza);
            r = corro_ejecutable(caso.ruta, {alias(), "--lote=yumo", "--importar"});
        }
        if (caso.muere) {
            EXPECT_EQ(r.senal, SIGKILL) << r.salida_std << r.errores;
            // The move it died after is on record, and nothing after it.
            // (its taking comes before the move: the journal's row of the file)
            const std::vector<Evento> t = leo_traza(ruta_traza);
            ASSERT_EQ(t.size(), 2u);
            EXPECT_EQ(t[0].evento, "toma");
            EXPECT_EQ(t[1].evento, "renombre");
            EXPECT_EQ(t[1].vez, 1);
            EXPECT_TRUE(contiene(t[1].detalle, "yumo.xml\t")) << t[1].detalle;
        } else {
            EXPECT_EQ(r.senal, 0);
            EXPECT_EQ(r.salida, 0) << r.salida_std << r.errores;
            EXPECT_FALSE(fs::exists(ruta_traza));
            EXPECT_TRUE(fs::exists(yumo_.temporal + "/Procesados/yumo.xml.pro"));
        }
    }
}

REZ_ON_BOTH_ENGINES(UnaVezPorRegistroTest);
