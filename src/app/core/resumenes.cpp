/*
 * Writes one summary line per kind into the daily log at the end of a batch or save step.
 * clases_leidas gathers the kinds of the files the path read. anoto_resumenes counts saved guides,
 * unsaved guides and rejected files per kind. It folds the step's status into the run's status and
 * writes each kind's line under that kind's key.
 */
#include "app/core/principal.h"

#include "app/core/archivos_fuente.h"
#include "app/core/consola.h"
#include "app/core/estado_filas.h"
#include "app/core/resumen_corrida.h"
#include "app/core/senales.h"
#include "util/InifilesX.h"
#include "util/avance_lectura.h"
#include "util/dialogs.h"
#include "util/funcionesX.h"
#include "util/text.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <set>
#include <stdexcept>
#include <sys/stat.h>
#include <thread>
#include <time.h>
#include <unistd.h>

namespace rez {

// A set, so a kind read from several files appears once.
std::set<ClaseArchivo> Principal::clases_leidas() const {
    std::set<ClaseArchivo> clases;
    for (const ArchivoLeido& a : camino_.leidos())
        clases.insert(a.clase);
    return clases;
}

void Principal::anoto_resumenes(const std::set<ClaseArchivo>& clases, int estado, bool grabacion) {
    // While ocupada_ is not empty, no line is written at all.
    if (!ocupada_.empty()) return;
    // A guide or file of a kind the step did not take (none known) counts for its only kind.
    auto clase_de = [&](const std::string& archivo, ClaseArchivo& clase) {
        // A known file counts for its kind only if that kind is in `clases`. Otherwise it counts
        // for the step's single kind, and with several kinds it is left out of every count.
        if (auto c = clase_de_archivo_.find(archivo);
            c != clase_de_archivo_.end() && clases.count(c->second)) {
            clase = c->second;
            return true;
        }
        if (clases.size() != 1) return false;
        clase = *clases.begin();
        return true;
    };
    struct Cuenta {
        int grabadas = 0, no_grabadas = 0, rechazados = 0;
    };
    std::map<ClaseArchivo, Cuenta> cuentas;
    ClaseArchivo c = ClaseArchivo::JRX;
    // Saved and unsaved guides count only in a save step; rejected files count in both kinds of
    // step.
    if (grabacion) {
        for (const auto& [archivo, n] : grabadas_por_archivo_)
            if (clase_de(archivo, c)) cuentas[c].grabadas += n;
        for (const GuiaNoGrabada& g : resumen_.sin_grabar)
            if (clase_de(g.archivo, c)) ++cuentas[c].no_grabadas;
    }
    for (const std::string& archivo : camino_.rechazados())
        if (clase_de(archivo, c)) ++cuentas[c].rechazados;
    // The status written is the worse of the run's and this step's, and it is kept for later
    // steps. For example, kGuiasSinGrabar earlier and 0 now writes kGuiasSinGrabar.
    if (estado_corrida_) {
        // An error outweighs unsaved guides, as in the exit status.
        if (*estado_corrida_ == kLoteConError || estado == kLoteConError)
            estado = kLoteConError;
        else if (*estado_corrida_ == kGuiasSinGrabar)
            estado = kGuiasSinGrabar;
        estado_corrida_ = estado;
    }
    for (ClaseArchivo clase : clases) {
        // operator[] yields zero counts for a kind with nothing counted, so every kind in `clases`
        // gets its line.
        const Cuenta& n = cuentas[clase];
        registro_.escribo_como(definicion(clase).clave, texto_resumen_corrida(::getpid(), estado, n.grabadas,
                                                                              n.no_grabadas, n.rechazados));
    }
}

} // namespace rez
