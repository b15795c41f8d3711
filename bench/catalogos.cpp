/*
 * Measures one engine with the in-memory reference tables on and off, running a JRX batch and its
 * save run per turn in a forked child. The child writes its figures to a file that the parent
 * reads back. The parent keeps each setting's best batch and best save, then builds a Markdown
 * table comparing the statement-per-guide setting against the in-memory one. Turns alternate which
 * setting goes first.
 */
#include "catalogos.h"

#include "apoyo.h"
#include "app/core/aplicacion.h"
#include "app/importadores.h"
#include "generador.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

namespace rez::bench {

namespace {

// One phase of one turn.
struct Fase {
    int guias = 0;
    double segundos = 0;
    long long sentencias = 0;
    bool bien = false;
    // Zero guides give 0 rather than a division by zero; 2 s over 500 guides gives 4 ms per guide.
    double ms_por_guia() const { return guias ? segundos / guias * 1000 : 0; }
    double sentencias_por_guia() const { return guias ? double(sentencias) / guias : 0; }
};

// The SQLite data source as the setup writes it (write-ahead log, full sync); PostgreSQL's own.
std::string alias_de(const Motor& motor) {
    return motor.pg ? alias_trabajo(motor) : alias_sqlite(true);
}

// The batch and the save run of one turn, in this (child) process; its figures go to `salida`.
int un_turno(const std::string& carpeta, const Motor& motor, int n, long long m, bool memoria,
             const std::string& salida) {
    // Each turn starts from a fresh copy of the template, so earlier saves never change later
    // turns.
    copio_plantilla(motor, carpeta, m);
    // The variable is changed only in this child and before the application is built, so the
    // parent and the other setting's turns are unaffected.
    if (memoria)
        unsetenv("REZ_BENCH_SIN");
    else
        setenv("REZ_BENCH_SIN", "memoria", 1);
    const std::string puesto = carpeta + "/catalogos";
    preparo_puesto(puesto);
    // The rate service lives for the whole turn; its port goes into the settings file written
    // below.
    ServicioCambio cambio;
    const TDBParameters p = login(motor, alias_de(motor));
    std::ofstream(puesto + "/windows/IMPORTACION.INI")
        << "[JRX]\nIN=" << puesto << "/entrada\nTEMP=" << puesto << "/temp\nEXT=XML\n";
    std::ofstream(puesto + "/windows/rezadavede.ini")
        << "[BASE]\nUSER=" << p.Username << "\nPASS=" << p.Password << "\n\n[CAMBIO]\nURL=" << cambio.base()
        << "\n";
    escribo_jrx(puesto + "/entrada/movimiento.xml", n, m);
    // The application runs from the folder holding both settings files; a failed chdir fails the
    // turn.
    if (chdir((puesto + "/windows").c_str()) != 0) return 1;
    DialogosContados dialogos;
    set_dialogos(&dialogos);
    PantallaMuda pantalla;
    Fase lote, grabacion;
    {
        Aplicacion app(pantalla, importadores_del_sistema());
        if (!app.inicio({"/ALIAS=" + alias_de(motor)})) return 1;
        long long sentencias = 0;
        // With REZ_BENCH_DETALLE, how many statements of each shape the batch sent.
        const bool detalle = std::getenv("REZ_BENCH_DETALLE") != nullptr;
        std::map<std::string, long long> por_forma;
        // Only Query and Exec events count, so transaction boundaries are not statements; one
        // counter serves both phases and is reset between them.
        app.dbCourier().observer = [&](const StatementEvent& e) {
            if (e.kind != StatementEvent::Query && e.kind != StatementEvent::Exec) return;
            ++sentencias;
            if (detalle) ++por_forma[forma(e.text)];
        };
        double t0 = ahora();
        lote.bien = app.principal().lote(ClaseArchivo::JRX);
        lote.segundos = ahora() - t0;
        lote.sentencias = sentencias;
        // The batch's guides are counted from the imported manifests, which can differ from the n
        // waybills in the file.
        for (int i = 0; i < app.objetos().ManifImp->Count(); ++i)
            lote.guias += app.objetos().ManifImp->getitem(i)->conocs->Count();
        std::vector<std::pair<long long, std::string>> orden;
        for (const auto& [texto, veces] : por_forma)
            orden.push_back({veces, texto});
        // Reverse sorting by count and text puts the most frequent shapes first; at most ten are
        // printed, only when REZ_BENCH_DETALLE filled the map, and the division uses at least one
        // guide.
        std::sort(orden.rbegin(), orden.rend());
        for (std::size_t i = 0; i < orden.size() && i < 10; ++i)
            std::printf("    lote %s: %.2f por guia: %s\n", memoria ? "en memoria" : "sentencias",
                        double(orden[i].first) / std::max(1, lote.guias),
                        orden[i].second.substr(0, 150).c_str());
        sentencias = 0;
        t0 = ahora();
        grabacion.bien = app.principal().importar_guias();
        grabacion.segundos = ahora() - t0;
        grabacion.sentencias = sentencias;
        // The save run's guides are those saved plus those not saved.
        grabacion.guias =
            app.principal().ultimo_resumen().grabadas + app.principal().ultimo_resumen().no_grabadas;
        // The observer captures locals by reference, so it is cleared while they still exist.
        app.dbCourier().observer = nullptr;
    }
    set_dialogos(nullptr);
    // Nine space-separated fields, read back in this order by comparo_catalogos; the bools are
    // written as 0 or 1.
    std::ofstream(salida) << lote.guias << " " << lote.segundos << " " << lote.sentencias << " " << lote.bien
                          << " " << grabacion.guias << " " << grabacion.segundos << " "
                          << grabacion.sentencias << " " << grabacion.bien << " " << dialogos.errores << "\n";
    // Any error box shown fails the turn, even when both phases succeeded.
    return lote.bien && grabacion.bien && dialogos.errores == 0 ? 0 : 1;
}

// The better turn: less time per guide.
void mejor(Fase& acumulada, const Fase& f) {
    // A failed turn never replaces a good one, but an empty or failed slot takes whatever comes,
    // failed or not.
    if (!acumulada.bien || (f.bien && f.ms_por_guia() < acumulada.ms_por_guia())) acumulada = f;
}

std::string linea(const std::string& motor, const char* fase, const char* ajuste, const Fase& f,
                  const Fase& con) {
    char b[256];
    // The last two columns divide by the in-memory figures: 1.00 on the in-memory row itself, and
    // 0 when the reference is zero.
    std::snprintf(b, sizeof b, "| %s | %s | %s | %d | %.3f | %.2f | %.2f | %.2f |\n", motor.c_str(), fase,
                  ajuste, f.guias, f.ms_por_guia(), f.sentencias_por_guia(),
                  con.ms_por_guia() > 0 ? f.ms_por_guia() / con.ms_por_guia() : 0.0,
                  con.sentencias_por_guia() > 0 ? f.sentencias_por_guia() / con.sentencias_por_guia() : 0.0);
    return b;
}

} // namespace

std::string comparo_catalogos(const std::string& carpeta, const Motor& motor, int n, long long m, int turnos,
                              bool& bien) {
    // [setting][phase]: 0 memory, 1 statements; 0 batch, 1 save run.
    Fase mejores[2][2];
    const std::string salida = carpeta + "/turno-catalogos";
    for (int turno = 0; turno < turnos; ++turno) {
        for (int ajuste = 0; ajuste < 2; ++ajuste) {
            // Alternate which setting goes first, so that neither always meets a warmer machine.
            const bool memoria = (ajuste == 0) == (turno % 2 == 0);
            // Removing the old file keeps a child that dies early from leaving stale figures to be
            // read.
            fs::remove(salida);
            const bool hijo_bien = en_hijo([&] { return un_turno(carpeta, motor, n, m, memoria, salida); });
            std::ifstream in(salida);
            Fase lote, grabacion;
            int errores = 0;
            // A missing or short file, or a failed child, marks the whole comparison failed, and
            // that turn is skipped.
            if (!(in >> lote.guias >> lote.segundos >> lote.sentencias >> lote.bien >> grabacion.guias >>
                  grabacion.segundos >> grabacion.sentencias >> grabacion.bien >> errores) ||
                !hijo_bien) {
                bien = false;
                std::printf("  %s turno %d %s: ERROR\n", motor.nombre().c_str(), turno + 1,
                            memoria ? "en memoria" : "sentencias");
                continue;
            }
            const int k = memoria ? 0 : 1;
            mejor(mejores[k][0], lote);
            mejor(mejores[k][1], grabacion);
            std::printf("  %s turno %d %-10s lote %.3f ms/guia %.2f sent/guia, grabacion %.3f ms/guia %.2f "
                        "sent/guia\n",
                        motor.nombre().c_str(), turno + 1, memoria ? "en memoria" : "sentencias",
                        lote.ms_por_guia(), lote.sentencias_por_guia(), grabacion.ms_por_guia(),
                        grabacion.sentencias_por_guia());
            std::fflush(stdout);
        }
    }
    // The combined row adds the best batch to the best save, which may come from different turns;
    // its guide count stays the batch's.
    Fase juntas[2];
    for (int k = 0; k < 2; ++k) {
        juntas[k] = mejores[k][0];
        juntas[k].segundos += mejores[k][1].segundos;
        juntas[k].sentencias += mejores[k][1].sentencias;
        juntas[k].bien = mejores[k][0].bien && mejores[k][1].bien;
    }
    std::ostringstream o;
    const char* fases[] = {"lote JRX", "grabación", "lote + grabación"};
    for (int f = 0; f < 3; ++f) {
        // Each phase gets an in-memory row and a statements row, and the statements row's ratios
        // are taken against the in-memory row.
        const Fase& con = f < 2 ? mejores[0][f] : juntas[0];
        const Fase& sin = f < 2 ? mejores[1][f] : juntas[1];
        o << linea(motor.nombre(), fases[f], "en memoria", con, con);
        o << linea(motor.nombre(), fases[f], "sentencia por guía", sin, con);
    }
    return o.str();
}

} // namespace rez::bench
