// rez_bench_concurrencia: the aggregate save throughput of several operators saving into one
// database at once (1, 2 and 4 savers on PostgreSQL, 1 and 2 on SQLite, the same total of
// guides), and one save run of the embedded default with its write-ahead log and full sync
// against the rollback journal it had before. Each saver is a process of its own with its own
// settings and JRX file; the clock runs from the moment all of them have their batch read until
// the last save run ends. Then, one saver at a time, what each mechanism for several operators
// costs a single one (each switched off in turn) and what each guide's rows in the import journal
// cost, with the statements each setting sends per guide. Figures are ratios of one run:
// bash bench/correr_concurrencia.sh.
#include "apoyo.h"
#include "app/core/aplicacion.h"
#include "app/importadores.h"
#include "base_bench.h"
#include "db/ImpQuery.h"
#include "generador.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;
using namespace rez;
using namespace rez::bench;

namespace {

std::string g_carpeta;

struct Resultado {
    double inicio = 0, fin = 0, cpu = 0;
    int recogidas = 0, grabadas = 0, no_grabadas = 0;
    long long sentencias = 0; // sent by the save run
    bool bien = false;
};

void escribo(const std::string& ruta, const std::string& texto) {
    std::ofstream(ruta) << texto;
}

std::string leo(const std::string& ruta) {
    std::ifstream in(ruta);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The generated file with the guide and movement numbers of saver `k`, so that savers share
// neither guides nor manifests.
void escribo_jrx_de(const std::string& ruta, int k, int n, long long m) {
    escribo_jrx(ruta, n, m);
    std::string x = leo(ruta);
    const std::string marca(1, static_cast<char>('A' + k));
    for (const std::string& etiqueta :
         {std::string("<AirwayBillNumber>"), std::string("<MovementNumber>JR ")}) {
        for (std::size_t i = x.find(etiqueta); i != std::string::npos; i = x.find(etiqueta, i + 1))
            x.insert(i + etiqueta.size(), marca);
    }
    escribo(ruta, x);
}

// One saver: its own settings and folders, its batch read, then the save run once the parent
// says go; what it did goes to resultado-<k>.
int saver(const std::string& alias, const bench::Motor& motor, int k, int n, long long m, int listo,
          int salida) {
    const std::string puesto = g_carpeta + "/puesto" + std::to_string(k);
    preparo_puesto(puesto);
    ServicioCambio cambio;
    const TDBParameters p = login(motor, alias);
    escribo(puesto + "/windows/IMPORTACION.INI",
            "[JRX]\nIN=" + puesto + "/entrada\nTEMP=" + puesto + "/temp\nEXT=XML\n");
    escribo(puesto + "/windows/rezadavede.ini", "[BASE]\nUSER=" + p.Username + "\nPASS=" + p.Password +
                                                    "\n\n[CAMBIO]\nURL=" + cambio.base() + "\n");
    escribo_jrx_de(puesto + "/entrada/movimiento.xml", k, n, m);
    if (chdir((puesto + "/windows").c_str()) != 0) return 1;
    DialogosContados dialogos;
    set_dialogos(&dialogos);
    PantallaMuda pantalla;
    Aplicacion app(pantalla, importadores_del_sistema());
    if (!app.inicio({"/ALIAS=" + alias})) return 1;
    if (!app.principal().lote(ClaseArchivo::JRX)) return 1;
    Resultado r;
    // Repeated waybills are merged and document shipments grouped: the guides to save are the
    // batch's, not the file's waybills.
    for (int i = 0; i < app.objetos().ManifImp->Count(); ++i)
        r.recogidas += app.objetos().ManifImp->getitem(i)->conocs->Count();
    char c = 1;
    if (write(listo, &c, 1) != 1 || read(salida, &c, 1) < 0) return 1;
    app.dbCourier().observer = [&r](const StatementEvent& e) {
        if (e.kind == StatementEvent::Query || e.kind == StatementEvent::Exec) ++r.sentencias;
    };
    const double c0 = rez::bench::cpu();
    r.inicio = ahora();
    r.bien = app.principal().importar_guias();
    r.fin = ahora();
    app.dbCourier().observer = nullptr;
    r.cpu = rez::bench::cpu() - c0;
    r.grabadas = app.principal().ultimo_resumen().grabadas;
    r.no_grabadas = app.principal().ultimo_resumen().no_grabadas;
    std::ofstream(g_carpeta + "/resultado-" + std::to_string(k))
        << r.inicio << " " << r.fin << " " << r.cpu << " " << r.recogidas << " " << r.grabadas << " "
        << r.no_grabadas << " " << r.bien << " " << dialogos.errores << " " << r.sentencias << "\n";
    set_dialogos(nullptr);
    return r.bien && r.grabadas == r.recogidas && dialogos.errores == 0 ? 0 : 1;
}

struct Medida {
    int guias = 0;
    long long sentencias = 0;
    long long filas_diario = 0; // rows of IMPORT_GUIAS after the run
    double segundos = 0, cpu = 0;
    bool bien = true;
    double por_segundo() const { return segundos > 0 ? guias / segundos : 0; }
};

// `savers` processes at once on a fresh copy of the template, `total` guides among them.
Medida corro(const std::string& alias, const bench::Motor& motor, int savers, int total, long long m) {
    copio_plantilla(motor, g_carpeta, m);
    if (!motor.pg) {
        // The journal mode belongs to the file: set it once, before the savers connect.
        DBConn db;
        if (!db.Connect(login(motor, alias), "")) throw std::runtime_error("no conecta a " + alias);
    }
    int listo[2], salida[2];
    if (pipe(listo) != 0 || pipe(salida) != 0) throw std::runtime_error("pipe");
    std::vector<pid_t> hijos;
    for (int k = 0; k < savers; ++k)
        hijos.push_back(arranco_hijo([&] {
            close(listo[0]);
            close(salida[1]);
            return saver(alias, motor, k, total / savers, m, listo[1], salida[0]);
        }));
    close(listo[1]);
    close(salida[0]);
    Medida md;
    for (int k = 0; k < savers; ++k) {
        char c = 0;
        if (read(listo[0], &c, 1) != 1) md.bien = false; // a saver ended before its batch was read
    }
    close(salida[1]); // go: every saver's read returns
    close(listo[0]);
    for (pid_t h : hijos)
        md.bien &= espero_hijo(h);
    double inicio = 1e300, fin = 0;
    for (int k = 0; k < savers; ++k) {
        std::istringstream in(leo(g_carpeta + "/resultado-" + std::to_string(k)));
        Resultado r;
        int errores = 0;
        if (!(in >> r.inicio >> r.fin >> r.cpu >> r.recogidas >> r.grabadas >> r.no_grabadas >> r.bien >>
              errores >> r.sentencias)) {
            md.bien = false;
            continue;
        }
        fs::remove(g_carpeta + "/resultado-" + std::to_string(k));
        inicio = std::min(inicio, r.inicio);
        fin = std::max(fin, r.fin);
        md.guias += r.grabadas;
        md.sentencias += r.sentencias;
        md.cpu += r.cpu;
        md.bien &= r.bien && r.grabadas == r.recogidas && errores == 0;
    }
    md.segundos = fin - inicio;
    // The journal rows the run left: shows whether REZ_BENCH_SIN=diario took effect.
    DBConn db;
    if (!db.Connect(login(motor, alias), "")) throw std::runtime_error("no conecta a " + alias);
    TImpQuery q(db);
    q.SQL().Add("select count(*) from IMPORT_GUIAS");
    q.Open();
    md.filas_diario = q.Eof() ? 0 : q.Fields().front().AsInteger();
    return md;
}

std::string valor(DBConn& db, const std::string& sql) {
    TImpQuery q(db);
    q.SQL().Add(sql);
    q.Open();
    return q.Eof() ? "" : q.Fields().front().AsString();
}

// The server's durability settings, as the table shows them (the runner script starts the server
// once as the tests do, without them, and once with them).
std::string ajustes_pg() {
    DBConn db;
    if (!db.Connect(login(bench::Motor{true}, "REZBENCH_PGADMIN"), "")) return "?";
    return "fsync=" + valor(db, "show fsync") +
           ", synchronous_commit=" + valor(db, "show synchronous_commit") +
           ", full_page_writes=" + valor(db, "show full_page_writes");
}

std::string linea(const std::string& motor, const std::string& ajustes, int savers, const Medida& md,
                  const Medida& uno) {
    char b[512];
    std::snprintf(b, sizeof b, "| %s | %s | %d | %d | %.2f | %.1f | %.2f | %.2f | %s |\n", motor.c_str(),
                  ajustes.c_str(), savers, md.guias, md.segundos, md.por_segundo(),
                  md.guias ? md.segundos / md.guias * 1000 : 0.0,
                  uno.por_segundo() > 0 ? md.por_segundo() / uno.por_segundo() : 0.0, md.bien ? "sí" : "NO");
    return b;
}

// One saver's time per guide with every mechanism on, against the same with one switched off
// (REZ_BENCH_SIN, read by the program's database layer): what that mechanism costs one operator.
// The machine being shared, the settings take turns (three times unless --turnos says otherwise)
// and each keeps its best run. The saver's own CPU time (SQLite's engine included, PostgreSQL's
// server not) waits for nobody, so it tells small costs apart when other work slows the clock.
struct Coste {
    std::string motor, apagado;
    double ms_guia = 1e300;
    double cpu_guia = 1e300;
    double sentencias_guia = 0;
    double diario_guia = 0; // journal rows per guide
    bool bien = true;
};

std::vector<Coste> mido_costes(const std::string& motor, const std::string& alias, const bench::Motor& mt,
                               const std::vector<std::string>& apagados, int guias, long long m, int turnos) {
    std::vector<Coste> costes;
    for (const std::string& a : apagados)
        costes.push_back({motor, a.empty() ? "ninguno" : a});
    for (int vez = 0; vez < turnos; ++vez) {
        for (std::size_t i = 0; i < apagados.size(); ++i) {
            if (apagados[i].empty())
                unsetenv("REZ_BENCH_SIN");
            else
                setenv("REZ_BENCH_SIN", apagados[i].c_str(), 1);
            const Medida md = corro(alias, mt, 1, guias, m);
            unsetenv("REZ_BENCH_SIN");
            costes[i].bien &= md.bien;
            if (md.guias > 0) {
                costes[i].ms_guia = std::min(costes[i].ms_guia, md.segundos / md.guias * 1000);
                costes[i].cpu_guia = std::min(costes[i].cpu_guia, md.cpu / md.guias * 1000);
                costes[i].sentencias_guia = static_cast<double>(md.sentencias) / md.guias;
                costes[i].diario_guia = static_cast<double>(md.filas_diario) / md.guias;
            }
            std::printf("%s, sin %s: %.3f ms/guía, cpu %.3f ms/guía%s\n", motor.c_str(),
                        costes[i].apagado.c_str(), md.guias ? md.segundos / md.guias * 1000 : 0.0,
                        md.guias ? md.cpu / md.guias * 1000 : 0.0, md.bien ? "" : " (ERROR)");
            std::fflush(stdout);
        }
    }
    return costes;
}

std::string tabla_costes(const std::vector<Coste>& costes) {
    std::ostringstream t;
    t << "| motor | mecanismo apagado | ms/guía (un grabador) | con todos ÷ sin él | "
         "cpu del grabador ms/guía | con todos ÷ sin él (cpu) | sentencias/guía | filas del diario/guía | "
         "todas grabadas |\n"
         "|---|---|---:|---:|---:|---:|---:|---:|---|\n";
    double con_todos = 0, cpu_con_todos = 0;
    for (const Coste& c : costes) {
        if (c.apagado == "ninguno") {
            con_todos = c.ms_guia;
            cpu_con_todos = c.cpu_guia;
        }
        char b[320];
        std::snprintf(b, sizeof b, "| %s | %s | %.3f | %.2f | %.3f | %.2f | %.2f | %.2f | %s |\n",
                      c.motor.c_str(), c.apagado.c_str(), c.ms_guia,
                      c.ms_guia > 0 ? con_todos / c.ms_guia : 0.0, c.cpu_guia,
                      c.cpu_guia > 0 ? cpu_con_todos / c.cpu_guia : 0.0, c.sentencias_guia, c.diario_guia,
                      c.bien ? "sí" : "NO");
        t << b;
    }
    return t.str();
}

} // namespace

int main(int argc, char** argv) {
    int total = 4000, jrx = 10000, turnos = 3;
    bool costes = true;
    std::string solo_costes; // --costes: the mechanisms to switch off, when not all
    std::vector<int> grabadores_pg{1, 2, 4};
    long long m = 10000;
    std::string motores = hay_postgres() ? "sqlite,postgresql" : "sqlite", salida;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto valor_de = [&](const char* clave) {
            const std::string k = std::string(clave) + "=";
            return a.rfind(k, 0) == 0 ? a.substr(k.size()) : std::string();
        };
        if (!valor_de("--guias").empty())
            total = std::atoi(valor_de("--guias").c_str());
        else if (!valor_de("--jrx").empty())
            jrx = std::atoi(valor_de("--jrx").c_str());
        else if (!valor_de("--m").empty())
            m = std::atoll(valor_de("--m").c_str());
        else if (!valor_de("--grabadores-pg").empty()) {
            grabadores_pg.clear();
            std::istringstream lista(valor_de("--grabadores-pg"));
            for (std::string x; std::getline(lista, x, ',');)
                grabadores_pg.push_back(std::atoi(x.c_str()));
        } else if (!valor_de("--motores").empty())
            motores = valor_de("--motores");
        else if (!valor_de("--salida").empty())
            salida = valor_de("--salida");
        else if (a == "--sin-costes")
            costes = false;
        else if (!valor_de("--turnos").empty())
            turnos = std::max(1, std::atoi(valor_de("--turnos").c_str()));
        else if (!valor_de("--costes").empty())
            solo_costes = "," + valor_de("--costes") + ",";
        else {
            std::cerr << "uso: rez_bench_concurrencia [--guias=4000] [--jrx=10000] [--m=10000] "
                         "[--motores=sqlite,postgresql] [--grabadores-pg=1,2,4] [--salida=ARCHIVO.md] "
                         "[--sin-costes | --costes=gemela,diario,...] [--turnos=3]\n";
            return 2;
        }
    }
    std::string base = (fs::temp_directory_path() / "rezbenchc-XXXXXX").string();
    if (!mkdtemp(base.data())) return 1;
    g_carpeta = base;
    escribo_odbcini(g_carpeta);
    setenv("ODBCINI", (g_carpeta + "/odbc.ini").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (g_carpeta + "/config").c_str(), 1);

    std::ostringstream tabla;
    tabla
        << "| motor | ajustes | grabadores | guías | segundos | guías/s | ms/guía | guías/s ÷ un grabador | "
           "todas grabadas |\n|---|---|---:|---:|---:|---:|---:|---:|---|\n";
    bool todo_bien = true;
    std::vector<Coste> lista_costes;
    // Every setting of the cost table: all mechanisms on, then each of the engine's off in turn.
    auto apagados = [&](const std::vector<std::string>& del_motor) {
        std::vector<std::string> v{""};
        for (const std::string& a : del_motor)
            if (solo_costes.empty() || solo_costes.find("," + a + ",") != std::string::npos) v.push_back(a);
        return v;
    };
    auto mido = [&](const std::string& motor, const std::string& ajustes, const std::string& alias,
                    const bench::Motor& mt, const std::vector<int>& savers, int guias) {
        Medida uno;
        for (int s : savers) {
            std::printf("%s (%s): %d grabadores, %d guías...\n", motor.c_str(), ajustes.c_str(), s, guias);
            std::fflush(stdout);
            const Medida md = corro(alias, mt, s, guias, m);
            if (s == 1) uno = md;
            todo_bien &= md.bien;
            tabla << linea(motor, ajustes, s, md, uno);
            std::printf("  %.2f s, %.1f guías/s, cpu %.2f s%s\n", md.segundos, md.por_segundo(), md.cpu,
                        md.bien ? "" : " (ERROR)");
        }
    };
    if (motores.find("sqlite") != std::string::npos) {
        const bench::Motor sqlite{false};
        en_hijo([&] {
            creo_plantilla(sqlite, g_carpeta, m);
            return 0;
        });
        mido("sqlite", "WAL, sync FULL", alias_sqlite(true), sqlite, {1, 2}, total);
        // One saver, the embedded default now against what the setup wrote before.
        mido("sqlite", "WAL, sync FULL", alias_sqlite(true), sqlite, {1}, jrx);
        mido("sqlite", "diario de reversión, Timeout 5 s", alias_sqlite(false), sqlite, {1}, jrx);
        if (costes)
            for (Coste& c : mido_costes("sqlite", alias_sqlite(true), sqlite,
                                        apagados({"inmediata", "gemela", "diario"}), total, m, turnos))
                lista_costes.push_back(c);
    }
    if (motores.find("postgresql") != std::string::npos && hay_postgres()) {
        const bench::Motor pg{true};
        en_hijo([&] {
            creo_plantilla(pg, g_carpeta, m);
            return 0;
        });
        mido("postgresql", ajustes_pg(), alias_trabajo(pg), pg, grabadores_pg, total);
        if (costes)
            for (Coste& c : mido_costes("postgresql", alias_trabajo(pg), pg,
                                        apagados({"reserva", "gemela", "diario"}), total, m, turnos))
                lista_costes.push_back(c);
        en_hijo([&] {
            borro_plantillas(pg, g_carpeta, {m});
            return 0;
        });
    }
    if (!lista_costes.empty()) {
        for (const Coste& c : lista_costes)
            todo_bien &= c.bien;
        tabla << "\n" << tabla_costes(lista_costes);
    }
    std::cout << "\n" << tabla.str();
    if (!salida.empty()) std::ofstream(salida) << tabla.str();
    if (std::getenv("REZ_BENCH_CONSERVAR") == nullptr) fs::remove_all(g_carpeta);
    return todo_bien ? 0 : 1;
}
