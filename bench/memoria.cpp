/*
 * Measures the resident memory of importing a JRX movement file of each requested size, running
 * every size in a child through en_hijo so each starts from a fresh process. The child prepares a
 * working copy and its INI files, imports, and samples VmRSS and VmHWM around the batch read and
 * the save. It writes seven figures to a file that the parent reads back into a Markdown table
 * row. A size whose child fails, whose figures cannot be read or which reads no guides marks the
 * run as failed and adds no row.
 */
#include "memoria.h"

#include "apoyo.h"
#include "app/core/aplicacion.h"
#include "app/importadores.h"
#include "generador.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace rez::bench {

namespace {

// A line of /proc/self/status in kB ("VmRSS", "VmHWM").
long estado_kb(const char* campo) {
    std::ifstream f("/proc/self/status");
    std::string l;
    const std::string clave = std::string(campo) + ":";
    while (std::getline(f, l))
        if (l.rfind(clave, 0) == 0) return std::atol(l.c_str() + clave.size());
    return -1;
}

// The peak so far starts again from what is resident now.
void reinicio_pico() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Memory fields are in kB and archivo is in bytes; the field order is the one used to write and
// read the result file.
struct Medida {
    long inicio_kb = 0, lote_kb = 0, guias_kb = 0, grabacion_kb = 0;
    long long archivo = 0;
    int guias = 0;
    bool bien = false;
};

// The run of one size, in this (child) process; its figures go to `salida`.
int una_medida(const std::string& carpeta, int n, long long m, const std::string& salida) {
    const Motor motor;
    copio_plantilla(motor, carpeta, m);
    const std::string puesto = carpeta + "/memoria";
    preparo_puesto(puesto);
    ServicioCambio cambio;
    const TDBParameters p = login(motor, alias_trabajo(motor));
    // Points the JRX import at the entrada folder, where the movement file is then written.
    std::ofstream(puesto + "/windows/IMPORTACION.INI")
        << "[JRX]\nIN=" << puesto << "/entrada\nTEMP=" << puesto << "/temp\nEXT=XML\n";
    std::ofstream(puesto + "/windows/rezadavede.ini")
        << "[BASE]\nUSER=" << p.Username << "\nPASS=" << p.Password << "\n\n[CAMBIO]\nURL=" << cambio.base()
        << "\n";
    const std::string archivo = puesto + "/entrada/movimiento.xml";
    escribo_jrx(archivo, n, m);
    Medida r;
    r.archivo = static_cast<long long>(fs::file_size(archivo));
    // The INI files just written are in this directory, which the application starts from.
    if (chdir((puesto + "/windows").c_str()) != 0) return 1;
    DialogosContados dialogos;
    // Registered before the application is built and cleared only after the block below has
    // destroyed it, while dialogos is still alive.
    set_dialogos(&dialogos);
    PantallaMuda pantalla;
    {
        Aplicacion app(pantalla, importadores_del_sistema());
        if (!app.inicio({"/ALIAS=" + alias_trabajo(motor)})) return 1;
        r.inicio_kb = estado_kb("VmRSS");
        // Resetting the peak here makes lote_kb the high-water mark of the batch read alone.
        reinicio_pico();
        r.bien = app.principal().lote(ClaseArchivo::JRX);
        r.lote_kb = estado_kb("VmHWM");
        for (int i = 0; i < app.objetos().ManifImp->Count(); ++i)
            r.guias += app.objetos().ManifImp->getitem(i)->conocs->Count();
        // What the guides read keep, without the heap freed by the read and not yet returned.
        ::malloc_trim(0);
        r.guias_kb = estado_kb("VmRSS");
        reinicio_pico();
        // importar_guias is called first, so the save runs and is measured even when the batch
        // read failed.
        r.bien = app.principal().importar_guias() && r.bien;
        r.grabacion_kb = estado_kb("VmHWM");
    }
    set_dialogos(nullptr);
    std::ofstream(salida) << r.inicio_kb << " " << r.lote_kb << " " << r.guias_kb << " " << r.grabacion_kb << " " << r.archivo << " "
                          << r.guias << " " << r.bien << "\n";
    return r.bien ? 0 : 1;
}

} // namespace

std::string mido_memoria(const std::string& carpeta, const std::vector<long long>& guias, long long m,
                         bool& bien) {
    std::string tabla = "| guías en el archivo | archivo (MB) | al iniciar (MB) | pico del lote (MB) | lote sobre el "
                        "inicio (KB/guía) | guías leídas sobre el inicio (KB/guía) | pico de la grabación (MB) | grabación sobre el "
                        "inicio (KB/guía) |\n|---:|---:|---:|---:|---:|---:|---:|---:|\n";
    const std::string salida = carpeta + "/medida-memoria";
    for (const long long n : guias) {
        // Removing the previous result keeps a child that dies before writing from leaving the
        // last size's figures to be read again.
        fs::remove(salida);
        const bool hijo_bien = en_hijo([&] { return una_medida(carpeta, int(n), m, salida); });
        std::ifstream in(salida);
        Medida r;
        // guias must be positive because the per-guide columns divide by it.
        if (!(in >> r.inicio_kb >> r.lote_kb >> r.guias_kb >> r.grabacion_kb >> r.archivo >> r.guias >> r.bien) || !hijo_bien ||
            r.guias <= 0) {
            bien = false;
            std::printf("  memoria, %lld guías: ERROR\n", n);
            continue;
        }
        char b[512];
        // Per-guide columns are kB differences divided by guides: a 300000 kB batch peak over a
        // 100000 kB start with 10000 guides prints 20.00.
        std::snprintf(b, sizeof b, "| %d | %.1f | %.1f | %.1f | %.2f | %.2f | %.1f | %.2f |\n", r.guias,
                      r.archivo / 1048576.0, r.inicio_kb / 1024.0, r.lote_kb / 1024.0,
                      double(r.lote_kb - r.inicio_kb) / r.guias, double(r.guias_kb - r.inicio_kb) / r.guias,
                      r.grabacion_kb / 1024.0,
                      double(r.grabacion_kb - r.inicio_kb) / r.guias);
        std::printf("  memoria: %s", b);
        // Flushing shows each row as soon as it is measured, even when stdout is not a terminal.
        std::fflush(stdout);
        tabla += b;
    }
    return tabla;
}

} // namespace rez::bench
