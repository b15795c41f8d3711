// rez_bench: what a source batch and a save run cost, against the floor that the database
// engine itself sets (the same statements replayed through the same data source), how that
// grows with the file and with the database, and the window against the headless run.
// Run it with bash bench/correr.sh; docs/benchmark.md explains the figures.
#include "apoyo.h"
#include "app/core/aplicacion.h"
#include "app/importadores.h"
#include "base_bench.h"
#include "catalogos.h"
#include "memoria.h"
#include "generador.h"
#include "util/dialogs.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#ifdef REZ_BENCH_VENTANA
#include "app/gui/formPrincipal.h"
#include <QApplication>
#endif

namespace fs = std::filesystem;
using namespace rez;
using namespace rez::bench;

namespace {

// Set once in main, before any scenario runs, to a fresh temporary folder. Every file the
// benchmark writes is built from it, and the folder is removed at the end unless
// REZ_BENCH_CONSERVAR is set.
std::string g_carpeta; // everything the benchmark writes

// Peak resident memory since the last reset, in kB.
long pico_kb() {
    // Linux only. It scans the status lines for VmHWM, the resident high-water mark, and reads the
    // number after the six-character tag; atol skips the blanks before it. Returns -1 when no such
    // line is read.
    std::ifstream f("/proc/self/status");
    std::string l;
    while (std::getline(f, l))
        if (l.rfind("VmHWM:", 0) == 0) return std::atol(l.c_str() + 6);
    return -1;
}
void reinicio_pico() {
    // Writing 5 to clear_refs resets the peak resident size to the current resident size. After
    // the reset the peak starts at what is already resident, so a phase's figure includes the
    // memory the process held before the phase began.
    std::ofstream f("/proc/self/clear_refs");
    f << "5";
}

void escribo_archivo(const std::string& ruta, const std::string& texto) {
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // anything reads it.
    std::ofstream(ruta) << texto;
}

// One source kind: its enum value, the folder name under trabajo, the section name in
// IMPORTACION.INI and the extension written there.
struct Clase {
    ClaseArchivo clase;
    const char* nombre;
    const char* seccion;
    const char* ext;
};
// The order of this array is the order of the phases in escenario: yumo, prealerta, jrx, each a
// batch followed by its save run.
const Clase kClases[] = {{ClaseArchivo::YUMO, "yumo", "YUMO", "XML"},
                         {ClaseArchivo::PREALERTA, "prealerta", "PREALERTA", "XLSX"},
                         {ClaseArchivo::JRX, "jrx", "JRX", "XML"}};

// Folder the settings name as the source's IN folder; preparo_trabajo creates it and puts the
// source file there.
std::string entrada(const char* clase) {
    return g_carpeta + "/trabajo/" + clase + "/entrada";
}

// Settings files, folders and source files of one run: `n` guides per source over a database
// of `m` recorded guides. Returns the rate service's base address to write into the settings.
void preparo_trabajo(const bench::Motor& motor, int n, long long m, const std::string& url_cambio) {
    const std::string trabajo = g_carpeta + "/trabajo";
    // Clears the previous scenario's tree, so no leftover input is batched again and copy_file
    // below does not find its target already there.
    fs::remove_all(trabajo);
    // IMPORTACION.INI: a GENERAL section with REF_DOC, then one section per source with its IN,
    // TEMP and EXT.
    std::string importacion = "[GENERAL]\nREF_DOC=" + trabajo + "\n\n";
    for (const Clase& c : kClases) {
        fs::create_directories(entrada(c.nombre));
        fs::create_directories(trabajo + "/" + c.nombre + "/temp");
        importacion += std::string("[") + c.seccion + "]\nIN=" + entrada(c.nombre) + "\nTEMP=" + trabajo +
                       "/" + c.nombre + "/temp\nEXT=" + c.ext + "\n\n";
    }
    // REZ_SOURCE_DIR comes from the build. The reference document list is copied into the REF_DOC
    // folder named above.
    fs::copy_file(std::string(REZ_SOURCE_DIR) + "/samples/ref_documentos.txt",
                  trabajo + "/ref_documentos.txt");
    const std::string windir = g_carpeta + "/windows";
    fs::create_directories(windir);
    escribo_archivo(windir + "/IMPORTACION.INI", importacion);
    // User and password are taken from the login for an empty alias. URL points the rate download
    // at the ServicioCambio address passed in.
    escribo_archivo(windir + "/rezadavede.ini", "[BASE]\nUSER=" + login(motor, "").Username +
                                                    "\nPASS=" + login(motor, "").Password +
                                                    "\n\n[CAMBIO]\nURL=" + url_cambio + "\n");
    // Each source gets n guides, generated against a database of m recorded guides.
    escribo_yumo(entrada("yumo") + "/yumo_bench.xml", n, m);
    escribo_prealerta(entrada("prealerta") + "/prealerta_bench.xlsx", n, m);
    escribo_jrx(entrada("jrx") + "/movimiento_bench.xml", n, m);
}

// One line of results: scenario, phase and its figures, for the parent to tabulate.
void anoto(const std::string& linea) {
    // Opened in append mode, so lines from every scenario, each in its own call, pile up in one
    // file that informe reads at the end. Fields are tab-separated.
    std::ofstream(g_carpeta + "/resultados.tsv", std::ios::app) << linea << "\n";
}

// Figures of one phase. desde and hasta are event counts taken before and after the phase, so
// events [desde, hasta) belong to it. pico is in kB.
struct Fase {
    std::string nombre;
    double segundos = 0;
    double inicio = 0, fin = 0; // on the clock of ahora()
    double cpu = 0;
    long pico = 0;
    std::size_t desde = 0, hasta = 0;
    int guias = 0;
    bool bien = true;
};

// The phases of one scenario: each source's batch and then its save run, in-process; then the
// same statements replayed on a fresh copy of the database.
int escenario(const bench::Motor& motor, int n, long long m, bool con_planes) {
    // The rate service stays alive for the whole scenario; its base() address goes into
    // rezadavede.ini.
    ServicioCambio cambio;
    // Working database copied from the template of m recorded guides, so every scenario starts
    // from the same state.
    copio_plantilla(motor, g_carpeta, m);
    preparo_trabajo(motor, n, m, cambio.base());
    // Runs from the folder WINDIR points to, where the INI files were just written.
    if (chdir((g_carpeta + "/windows").c_str()) != 0) return 1;
    // Counts the dialogs the run raises; the errores count is written to the results after the
    // phases.
    DialogosContados dialogos;
    set_dialogos(&dialogos);

    // The run's statements go to a file as they are sent, so that keeping them weighs nothing on
    // the memory measured; the replay reads them back.
    std::FILE* registro = std::fopen((g_carpeta + "/sentencias.bin").c_str(), "w+b");
    // Without the statement log there is nothing to replay for the floor, so the scenario fails.
    if (!registro) return 1;
    // 1 MiB full buffering, so the log is written in large blocks rather than once per statement.
    std::setvbuf(registro, nullptr, _IOFBF, 1 << 20);
    // Count of events logged so far. It is also the index of the next event, which is how phases
    // mark their boundaries.
    std::size_t enviados = 0;
    // With REZ_BENCH_DETALLE, when each event was sent: the time up to the next one is what the
    // run spent on that statement, its own code after it included.
    const bool detalle = std::getenv("REZ_BENCH_DETALLE") != nullptr;
    // One timestamp per event, by event index, filled only when detalle is set.
    std::vector<double> momentos;
    std::vector<Fase> fases;
    // Number of events sent while the application starts. They are replayed before the phases but
    // belong to none of them.
    std::size_t inicio_fin = 0;
    long lineas = 0;
    {
        // The block ends the application and screen before the replay, so only the replay's
        // connection works on the database while the floor is timed.
        PantallaMuda pantalla;
        Aplicacion app(pantalla, importadores_del_sistema());
        // Record format: one byte of kind, a four-byte length in native byte order, then the text.
        // The read-back below expects exactly this layout.
        app.dbCourier().observer = [&](const StatementEvent& e) {
            const unsigned char tipo = static_cast<unsigned char>(e.kind);
            const std::uint32_t largo = static_cast<std::uint32_t>(e.text.size());
            std::fwrite(&tipo, 1, 1, registro);
            std::fwrite(&largo, sizeof largo, 1, registro);
            std::fwrite(e.text.data(), 1, largo, registro);
            ++enviados;
            if (detalle) momentos.push_back(ahora());
        };
        // Returns 1 if start-up fails.
        if (!app.inicio({"/ALIAS=" + alias_trabajo(motor)})) {
            std::cerr << "no conecta" << std::endl;
            return 1;
        }
        // Everything sent up to here is start-up.
        inicio_fin = enviados;
        for (const Clase& c : kClases) {
            // paso 0 is the source's batch and paso 1 is the save run of what that batch read.
            for (int paso = 0; paso < 2; ++paso) {
                // REZ_BENCH_SOLO_LOTES=1 leaves the save runs out, to profile the batches alone.
                if (paso == 1 && std::getenv("REZ_BENCH_SOLO_LOTES")) continue;
                Fase f;
                f.nombre = std::string(paso == 0 ? "lote " : "grabacion ") + c.nombre;
                // The peak is reset right before the phase, so pico_kb afterwards is the highest
                // resident size reached during it.
                reinicio_pico();
                f.desde = enviados;
                const double t0 = ahora(), c0 = cpu();
                f.bien = paso == 0 ? app.principal().lote(c.clase) : app.principal().importar_guias();
                f.segundos = ahora() - t0;
                f.cpu = cpu() - c0;
                f.inicio = t0;
                f.fin = t0 + f.segundos;
                f.hasta = enviados;
                f.pico = pico_kb();
                // After a batch, the guides counted are the conocs of every manifest in ManifImp.
                // After a save, they are the guides the summary reports as recorded or not
                // recorded.
                if (paso == 0) {
                    f.guias = 0;
                    for (int i = 0; i < app.objetos().ManifImp->Count(); ++i)
                        f.guias += app.objetos().ManifImp->getitem(i)->conocs->Count();
                } else {
                    const ResumenGrabacion& r = app.principal().ultimo_resumen();
                    f.guias = r.grabadas + r.no_grabadas;
                }
                fases.push_back(f);
            }
        }
        // Screen lines are read before the screen is destroyed at the end of the block.
        lineas = pantalla.lineas;
    }
    // Cleared before dialogos goes out of scope at the end of the function.
    set_dialogos(nullptr);
    std::vector<Evento> eventos;
    // One event per record logged, so the vector never reallocates while it is read.
    eventos.reserve(enviados);
    std::rewind(registro);
    for (std::size_t i = 0; i < enviados; ++i) {
        unsigned char tipo = 0;
        std::uint32_t largo = 0;
        // A short record means the log does not match enviados, and the scenario fails.
        // Zero-length texts skip the text read.
        if (std::fread(&tipo, 1, 1, registro) != 1 || std::fread(&largo, sizeof largo, 1, registro) != 1)
            return 1;
        std::string texto(largo, '\0');
        if (largo > 0 && std::fread(texto.data(), 1, largo, registro) != largo) return 1;
        eventos.push_back({static_cast<StatementEvent::Kind>(tipo), std::move(texto)});
    }
    std::fclose(registro);

    // The floor: the same statements, the same boundaries, on a fresh copy of the same database.
    copio_plantilla(motor, g_carpeta, m);
    // A fresh connection on the copy just restored. The replay uses the same login and alias as
    // the run.
    DBConn db;
    if (!db.Connect(login(motor, alias_trabajo(motor)), "")) return 1;
    int errores_inicio = 0;
    // Start-up statements are replayed first, so each phase's floor runs on the database state the
    // run had at that point. Their errors are not reported.
    repito(db, eventos, 0, inicio_fin, errores_inicio);
    for (Fase& f : fases) {
        int errores = 0;
        std::map<std::string, double> por_forma;
        // The floor is the time repito takes for the phase's events. With detalle it also fills
        // time per statement shape.
        const double piso = repito(db, eventos, f.desde, f.hasta, errores, detalle ? &por_forma : nullptr);
        if (detalle) {
            // The statement shapes that take most of the floor, beside what the run spent on
            // them, and where the run's time goes beyond its floor.
            std::map<std::string, double> en_corrida;
            for (std::size_t i = f.desde; i < f.hasta; ++i) {
                // Event i is charged the time up to the next event of the phase, or up to the
                // phase's end for the last one. For example, events at 1.00 and 1.02 with the end
                // at 1.10 are charged 0.02 s and 0.08 s.
                const double hasta_la_siguiente = (i + 1 < f.hasta ? momentos[i + 1] : f.fin) - momentos[i];
                // Queries and executions are grouped by forma of their text. Every other kind of
                // event shares one key.
                en_corrida[eventos[i].tipo == StatementEvent::Query || eventos[i].tipo == StatementEvent::Exec
                               ? forma(eventos[i].texto)
                               : "(transaccion)"] += hasta_la_siguiente;
            }
            // The time from the phase's start to its first event is charged separately.
            if (f.hasta > f.desde)
                en_corrida["(antes de la primera sentencia)"] += momentos[f.desde] - f.inicio;
            std::vector<std::pair<double, std::string>> orden;
            for (const auto& [texto, s] : en_corrida)
                orden.push_back({s - por_forma[texto], texto});
            // Sorting through reverse iterators leaves the largest excess first.
            std::sort(orden.rbegin(), orden.rend());
            // Only the six worst shapes are printed.
            for (std::size_t i = 0; i < orden.size() && i < 6; ++i)
                std::printf("    %s corrida %.3f s, piso %.3f s: %s\n", f.nombre.c_str(),
                            en_corrida[orden[i].second], por_forma[orden[i].second],
                            orden[i].second.substr(0, 160).c_str());
        }
        // Only Query and Exec events count as statements; the other kinds are left out of
        // sentencias per guide.
        long sentencias = 0;
        for (std::size_t i = f.desde; i < f.hasta; ++i)
            if (eventos[i].tipo == StatementEvent::Query || eventos[i].tipo == StatementEvent::Exec)
                ++sentencias;
        std::ostringstream l;
        // Twelve tab-separated fields. informe reads them by position and ignores "fase" lines
        // with fewer, so the order here and there must agree.
        l << "fase\t" << motor.nombre() << "\t" << n << "\t" << m << "\t" << f.nombre << "\t" << f.guias
          << "\t" << f.segundos << "\t" << piso << "\t" << sentencias << "\t" << f.pico << "\t"
          << (f.bien ? "ok" : "ERROR") << "\t" << errores;
        anoto(l.str());
        // The ratio time/floor is 0 when the floor is 0, and statements per guide is 0 when there
        // are no guides. Peak is shown in MB.
        std::printf("  %-10s N=%-6d M=%-7lld %-20s %6d guias %8.3f s  piso %8.3f s  x%.2f  %5.1f sent/guia  "
                    "%6.1f MB  cpu %.3f s%s\n",
                    motor.nombre().c_str(), n, m, f.nombre.c_str(), f.guias, f.segundos, piso,
                    piso > 0 ? f.segundos / piso : 0, f.guias ? double(sentencias) / f.guias : 0,
                    f.pico / 1024.0, f.cpu, f.bien ? "" : "  (ERROR)");
        // Flushed so the line appears before the next phase is replayed.
        std::fflush(stdout);
    }
    // The dialog-error count and screen lines of the whole scenario; informe lists such lines
    // below its tables.
    anoto("errores\t" + motor.nombre() + "\t" + std::to_string(n) + "\t" + std::to_string(m) + "\t" +
          std::to_string(dialogos.errores) + "\t" + std::to_string(lineas));
    // Only the scenario main runs with the larger database asks for plans. It counts the
    // statements whose plan scans a whole table.
    if (con_planes) {
        int recorridos = 0;
        for (const Plan& p : planes(db, motor, eventos, inicio_fin)) {
            if (!p.recorre) continue;
            ++recorridos;
            std::printf("  RECORRE UNA TABLA (%s):\n    %s\n    %s\n", motor.nombre().c_str(),
                        p.sentencia.c_str(), p.plan.c_str());
        }
        anoto("planes\t" + motor.nombre() + "\t" + std::to_string(recorridos));
        std::printf("  %s: %d sentencias de consulta a tablas grandes recorren la tabla entera\n",
                    motor.nombre().c_str(), recorridos);
    }
    return 0;
}

#ifdef REZ_BENCH_VENTANA
// The JRX batch in the window (offscreen) against the same batch headless, alternated.
int ventana(int n, long long m, int argc, char** argv) {
    // The default engine. main calls this only when the engine is not PostgreSQL.
    bench::Motor motor;
    ServicioCambio cambio;
    copio_plantilla(motor, g_carpeta, m);
    preparo_trabajo(motor, n, m, cambio.base());
    // A spare copy of the JRX source, kept outside the work tree so repongo can put it back.
    const std::string fuente = g_carpeta + "/movimiento_ventana.xml";
    fs::copy_file(entrada("jrx") + "/movimiento_bench.xml", fuente, fs::copy_options::overwrite_existing);
    if (chdir((g_carpeta + "/windows").c_str()) != 0) return 1;
    // The QApplication must exist before TfrmPrincipal is built; QT_QPA_PLATFORM set in main makes
    // it offscreen.
    QApplication qapp(argc, argv);
    DialogosContados dialogos;
    const std::vector<std::string> argumentos{"/ALIAS=" + alias_trabajo(motor)};
    // Empties the JRX temp and input folders and copies the source back, so each of the six runs
    // starts from the same file and an empty temp folder.
    auto repongo = [&] {
        fs::remove_all(g_carpeta + "/trabajo/jrx/temp");
        fs::create_directories(g_carpeta + "/trabajo/jrx/temp");
        fs::remove_all(entrada("jrx"));
        fs::create_directories(entrada("jrx"));
        fs::copy_file(fuente, entrada("jrx") + "/movimiento_bench.xml");
    };
    // The best of three is kept for each side, starting from 1e9 so the first run always replaces
    // it.
    double sin_ventana = 1e9, con_ventana = 1e9;
    // The headless and window runs alternate within each round, so a drift over time affects both
    // sides alike.
    for (int vuelta = 0; vuelta < 3; ++vuelta) {
        repongo();
        {
            PantallaMuda pantalla;
            Aplicacion app(pantalla, importadores_del_sistema());
            // Set after the application is built, and set again for each run.
            set_dialogos(&dialogos);
            app.inicio(argumentos);
            const double t0 = ahora();
            app.principal().lote(ClaseArchivo::JRX);
            sin_ventana = std::min(sin_ventana, ahora() - t0);
        }
        repongo();
        {
            TfrmPrincipal frm(argumentos, importadores_del_sistema());
            set_dialogos(&dialogos);
            frm.show();
            // Pending events from show() are handled before the clock starts, so they are not
            // counted in the batch time.
            QCoreApplication::processEvents();
            const double t0 = ahora();
            frm.lote(ClaseArchivo::JRX);
            con_ventana = std::min(con_ventana, ahora() - t0);
        }
        set_dialogos(nullptr);
    }
    std::printf(
        "  ventana: lote JRX de %d guias: sin ventana %.3f s, con ventana %.3f s, x%.2f (errores %d)\n", n,
        sin_ventana, con_ventana, con_ventana / sin_ventana, dialogos.errores);
    anoto("ventana\t" + std::to_string(n) + "\t" + std::to_string(sin_ventana) + "\t" +
          std::to_string(con_ventana) + "\t" + std::to_string(dialogos.errores));
    return 0;
}
#endif

// Splits on commas and skips empty fields; atoll gives 0 for text that is not a number. For
// example "1000,,20" yields {1000, 20}.
std::vector<long long> lista(const std::string& s) {
    std::vector<long long> out;
    std::stringstream in(s);
    std::string x;
    while (std::getline(in, x, ','))
        if (!x.empty()) out.push_back(std::atoll(x.c_str()));
    return out;
}

// A row parsed back from resultados.tsv. pico is converted to MB when read.
struct Fila {
    std::string motor, fase;
    long long n = 0, m = 0;
    int guias = 0;
    double seg = 0, piso = 0, pico = 0;
    long sentencias = 0;
    std::string estado;
};

// Milliseconds per guide: 2.5 s over 1000 guides gives 2.5. With no guides it is 0.
double por_guia(const Fila& f) {
    return f.guias ? f.seg / f.guias * 1000 : 0;
}

// The table of every phase and the ratios the targets name, in Markdown.
std::string informe(long long n1, long long n2, long long m1, long long m2) {
    std::vector<Fila> filas;
    std::vector<std::string> extras;
    std::ifstream in(g_carpeta + "/resultados.tsv");
    std::string l;
    while (std::getline(in, l)) {
        std::vector<std::string> c;
        std::stringstream s(l);
        std::string x;
        while (std::getline(s, x, '\t'))
            c.push_back(x);
        // Rows need at least twelve fields. Every line that does not start with "fase" is kept
        // verbatim for the list under the tables.
        if (c[0] == "fase" && c.size() >= 12) {
            Fila f;
            f.motor = c[1];
            f.n = std::atoll(c[2].c_str());
            f.m = std::atoll(c[3].c_str());
            f.fase = c[4];
            f.guias = std::atoi(c[5].c_str());
            f.seg = std::atof(c[6].c_str());
            f.piso = std::atof(c[7].c_str());
            f.sentencias = std::atol(c[8].c_str());
            f.pico = std::atof(c[9].c_str()) / 1024.0;
            f.estado = c[10];
            filas.push_back(f);
        } else {
            extras.push_back(l);
        }
    }
    std::ostringstream o;
    char b[512];
    o << "| motor | N | M | fase | guías | tiempo (s) | ms/guía | sentencias/guía | piso (s) | tiempo/piso | "
         "pico "
         "(MB) |\n|---|---:|---:|---|---:|---:|---:|---:|---:|---:|---:|\n";
    for (const Fila& f : filas) {
        std::snprintf(b, sizeof b,
                      "| %s | %lld | %lld | %s%s | %d | %.3f | %.3f | %.1f | %.3f | %.2f | %.1f |\n",
                      f.motor.c_str(), f.n, f.m, f.fase.c_str(), f.estado == "ok" ? "" : " (ERROR)", f.guias,
                      f.seg, por_guia(f), f.guias ? double(f.sentencias) / f.guias : 0.0, f.piso,
                      f.piso > 0 ? f.seg / f.piso : 0.0, f.pico);
        o << b;
    }
    // Returns the first row with that engine, sizes and phase, or nullptr.
    auto busco = [&](const std::string& motor, long long n, long long m,
                     const std::string& fase) -> const Fila* {
        for (const Fila& f : filas)
            if (f.motor == motor && f.n == n && f.m == m && f.fase == fase) return &f;
        return nullptr;
    };
    o << "\n| motor | fase | tiempo/piso (N=" << n1 << ", M=" << m1 << ") | ms/guía N=" << n2 << " ÷ N=" << n1
      << " | ms/guía M=" << m2 << " ÷ M=" << m1 << " |\n|---|---|---:|---:|---:|\n";
    // Only rows at (n1, m1) are compared. "grande" is the same phase with the larger file, and
    // "llena" is the same phase with the larger database.
    for (const Fila& f : filas) {
        if (f.n != n1 || f.m != m1) continue;
        const Fila* grande = busco(f.motor, n2, m1, f.fase);
        const Fila* llena = busco(f.motor, n1, m2, f.fase);
        // to_string gives six decimals and substr keeps four characters: 1.234567 shows as 1.23
        // and 12.3456 as 12.3. A missing comparison row shows as "-".
        std::snprintf(b, sizeof b, "| %s | %s | %.2f | %s | %s |\n", f.motor.c_str(), f.fase.c_str(),
                      f.piso > 0 ? f.seg / f.piso : 0.0,
                      grande ? std::to_string(por_guia(*grande) / por_guia(f)).substr(0, 4).c_str() : "-",
                      llena ? std::to_string(por_guia(*llena) / por_guia(f)).substr(0, 4).c_str() : "-");
        o << b;
    }
    o << "\n";
    // Indented four spaces, so Markdown shows the extra lines as a code block.
    for (const std::string& e : extras)
        o << "    " << e << "\n";
    return o.str();
}

} // namespace

int main(int argc, char** argv) {
    // PostgreSQL is in the default list only when hay_postgres finds it.
    std::string motores = hay_postgres() ? "sqlite,postgresql" : "sqlite";
    std::string ns = "1000,10000", ms = "10000,500000", salida;
    int n_ventana = 10000;
    std::string catalogos; // "N,M": only the reference tables in memory against their statements
    std::string memoria;   // "N1,N2,...": only the memory of JRX batches of those sizes
    int turnos = 3;
    // Each argument must be --key=value. An empty value counts as absent, so "--n=" falls through
    // to the usage message.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto valor = [&](const char* clave) {
            const std::string k = std::string(clave) + "=";
            return a.rfind(k, 0) == 0 ? a.substr(k.size()) : std::string();
        };
        if (!valor("--motores").empty())
            motores = valor("--motores");
        else if (!valor("--n").empty())
            ns = valor("--n");
        else if (!valor("--m").empty())
            ms = valor("--m");
        else if (!valor("--ventana").empty())
            n_ventana = std::atoi(valor("--ventana").c_str());
        else if (!valor("--salida").empty())
            salida = valor("--salida");
        else if (!valor("--catalogos").empty())
            catalogos = valor("--catalogos");
        else if (!valor("--memoria").empty())
            memoria = valor("--memoria");
        else if (!valor("--turnos").empty())
            turnos = std::max(1, std::atoi(valor("--turnos").c_str()));
        else {
            std::cerr
                << "uso: rez_bench [--motores=sqlite,postgresql] [--n=1000,10000] [--m=10000,500000] "
                   "[--ventana=10000|0] [--salida=ARCHIVO.md]\n"
                   "     rez_bench --catalogos=N,M [--turnos=3] [--motores=...] [--salida=ARCHIVO.md]\n"
                   "     rez_bench --memoria=N1,N2,... [--salida=ARCHIVO.md]\n";
            return 2;
        }
    }
    const std::vector<long long> nm = lista(catalogos);
    // Only checked when --catalogos is given; it then needs exactly the file's guides and the
    // recorded guides.
    if (!catalogos.empty() && nm.size() != 2) {
        std::cerr << "--catalogos lleva dos valores: guías del archivo y guías registradas\n";
        return 2;
    }
    const std::vector<long long> n = lista(ns), m = lista(ms);
    // Checked in every mode; the defaults always pass.
    if (n.size() != 2 || m.size() != 2) {
        std::cerr << "--n y --m llevan dos valores cada uno\n";
        return 2;
    }
    std::string base = (fs::temp_directory_path() / "rezbench-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, which base.data() allows on a non-const string.
    if (!mkdtemp(base.data())) return 1;
    g_carpeta = base;
    escribo_odbcini(g_carpeta);
    // ODBC, WINDIR and the XDG state and config folders all point into the temporary folder, so
    // the program's settings and state stay there.
    setenv("ODBCINI", (g_carpeta + "/odbc.ini").c_str(), 1);
    setenv("WINDIR", (g_carpeta + "/windows").c_str(), 1);
    setenv("XDG_STATE_HOME", (g_carpeta + "/estado").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (g_carpeta + "/config").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);

    bool todo_bien = true;
    if (!memoria.empty()) {
        // SQLite, a thousand recorded guides: what grows with the file is what is measured.
        const bench::Motor motor;
        const long long registradas = 1000;
        todo_bien &= en_hijo([&] {
            creo_plantilla(motor, g_carpeta, registradas);
            return 0;
        });
        const std::string tabla = mido_memoria(g_carpeta, lista(memoria), registradas, todo_bien);
        std::cout << "\n" << tabla;
        if (!salida.empty()) std::ofstream(salida) << tabla;
        if (std::getenv("REZ_BENCH_CONSERVAR") == nullptr) fs::remove_all(g_carpeta);
        return todo_bien ? 0 : 1;
    }
    if (!catalogos.empty()) {
        std::string tabla =
            "| motor | fase | tablas de referencia | guías | ms/guía | sentencias/guía | ms/guía ÷ en "
            "memoria | sentencias ÷ en memoria |\n|---|---|---|---:|---:|---:|---:|---:|\n";
        // Engines always run in this order whatever the order in --motores. The list is matched by
        // substring.
        for (const std::string& nombre : {std::string("sqlite"), std::string("postgresql")}) {
            if (motores.find(nombre) == std::string::npos) continue;
            bench::Motor motor;
            motor.pg = nombre == "postgresql";
            // A requested PostgreSQL is skipped when none is found.
            if (motor.pg && !hay_postgres()) continue;
            std::printf("%s: base con %lld guías registradas...\n", nombre.c_str(), nm[1]);
            todo_bien &= en_hijo([&] {
                creo_plantilla(motor, g_carpeta, nm[1]);
                return 0;
            });
            tabla += comparo_catalogos(g_carpeta, motor, int(nm[0]), nm[1], turnos, todo_bien);
            // Deleting the templates does not affect the exit status.
            en_hijo([&] {
                borro_plantillas(motor, g_carpeta, {nm[1]});
                return 0;
            });
        }
        std::cout << "\n" << tabla;
        if (!salida.empty()) std::ofstream(salida) << tabla;
        if (std::getenv("REZ_BENCH_CONSERVAR") == nullptr) fs::remove_all(g_carpeta);
        return todo_bien ? 0 : 1;
    }
    for (const std::string& nombre : {std::string("sqlite"), std::string("postgresql")}) {
        if (motores.find(nombre) == std::string::npos) continue;
        bench::Motor motor;
        motor.pg = nombre == "postgresql";
        if (motor.pg && !hay_postgres()) continue;
        // One template per database size, created before the scenarios that copy it.
        for (long long registradas : m) {
            std::printf("%s: base con %lld guías registradas...\n", nombre.c_str(), registradas);
            todo_bien &= en_hijo([&] {
                creo_plantilla(motor, g_carpeta, registradas);
                return 0;
            });
        }
        // Three scenarios: n0 with m0, n1 with m0, and n0 with m1 with plans. informe's ratios
        // need exactly the rows at (n1, m0) and (n0, m1).
        todo_bien &= en_hijo([&] { return escenario(motor, int(n[0]), m[0], false); });
        todo_bien &= en_hijo([&] { return escenario(motor, int(n[1]), m[0], false); });
        todo_bien &= en_hijo([&] { return escenario(motor, int(n[0]), m[1], true); });
#ifdef REZ_BENCH_VENTANA
        // The window comparison runs only for SQLite and only when --ventana is above 0.
        if (!motor.pg && n_ventana > 0)
            todo_bien &= en_hijo([&] { return ventana(n_ventana, m[0], argc, argv); });
#endif
        en_hijo([&] {
            borro_plantillas(motor, g_carpeta, m);
            return 0;
        });
    }
    // Built after every engine has run, from all the lines appended to resultados.tsv.
    const std::string tabla = informe(n[0], n[1], m[0], m[1]);
    std::cout << "\n" << tabla;
    if (!salida.empty()) std::ofstream(salida) << tabla;
    if (std::getenv("REZ_BENCH_CONSERVAR") == nullptr) fs::remove_all(g_carpeta);
    return todo_bien ? 0 : 1;
}
