/*
 * Implements the parts of Principal that read a kind's folders from IMPORTACION.INI, check the
 * start-up objects each kind needs, take and keep the per-kind locks through BloqueoClases, count
 * the unsaved guides in the collection, and end a run on a signal or a lost database. Locks come
 * from tomo for one step, or from reservo once for the whole program, after which suelto_libres
 * lets none go. suelto_libres, guias_en_coleccion and guias_por_clase walk the same ManifImp to
 * conocs tree and skip null entries. preparo_diario must succeed before files are taken or saved,
 * and it remembers its last failure so that a repeated one is reported briefly.
 */
#include "app/core/principal.h"

#include "app/core/archivos_fuente.h"
#include "app/core/consola.h"
#include "app/core/estado_filas.h"
#include "app/core/resumen_corrida.h"
#include "app/core/senales.h"
#include "catalogs/diario_tablas.h"
#include "db/clase_falla.h"
#include "util/InifilesX.h"
#include "util/avance_lectura.h"
#include "util/dialogs.h"
#include "util/funcionesX.h"
#include "util/text.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <set>
#include <stdexcept>
#include <sys/stat.h>
#include <thread>
#include <time.h>
#include <unistd.h>

namespace rez {

// Members are built in declaration order, which is the order this list needs: registro_ before
// pantalla_, which writes into it; pantalla_ before w_; and w_ and diario_ before camino_.
Principal::Principal(DBConn& db, ObjetosProceso& objetos, Pantalla& pantalla,
                     std::map<ClaseArchivo, Importador> importadores)
    : pantalla_(pantalla, registro_), w_(db, objetos, pantalla_), importadores_(std::move(importadores)),
      diario_(db), camino_(w_, diario_) {
    // Said on the screen itself: the line cannot go to the file that failed.
    registro_.al_fallar([&pantalla](const std::string& aviso) { pantalla.muestroDato(aviso); });
}

// Every definition whose clave equals `empresa` overwrites the three fields, so a name that
// matches no kind leaves them as they were.
void Principal::cargoDatosConfig(const std::string& empresa) {
    for (const DefinicionClase& d : clases_definidas()) {
        if (empresa != d.clave) continue;
        w_.dir_in = get_ini("IMPORTACION.INI", d.seccion, "IN");
        w_.dir_temp = get_ini("IMPORTACION.INI", d.seccion, "TEMP");
        w_.extension = get_ini("IMPORTACION.INI", d.seccion, "EXT");
    }
}

// Every kind needs ManifImp, _configuracion and _conoc. JRX also needs _lugares, _monedas and
// _tipo_envio. The other kinds need _manifiesto, and YUMO and VIAJES add _lugares and _tipo_envio.
// For example, YUMO with only _lugares and _tipo_envio null gives "_lugares, _tipo_envio". ""
// means nothing is missing.
std::string Principal::objetos_faltantes(ClaseArchivo clase) const {
    const ObjetosProceso& o = w_.obj;
    std::vector<std::pair<const char*, bool>> necesarios = {{"ManifImp", o.ManifImp != nullptr},
                                                            {"_configuracion", o._configuracion != nullptr},
                                                            {"_conoc", o._conoc != nullptr}};
    if (clase == ClaseArchivo::JRX) {
        necesarios.insert(necesarios.end(), {{"_lugares", o._lugares != nullptr},
                                             {"_monedas", o._monedas != nullptr},
                                             {"_tipo_envio", o._tipo_envio != nullptr}});
    } else {
        necesarios.push_back({"_manifiesto", o._manifiesto != nullptr});
        if (clase == ClaseArchivo::YUMO || clase == ClaseArchivo::VIAJES)
            necesarios.insert(necesarios.end(), {{"_lugares", o._lugares != nullptr},
                                                 {"_tipo_envio", o._tipo_envio != nullptr}});
    }
    std::string faltan;
    for (const auto& [nombre, hay] : necesarios)
        if (!hay) faltan += (faltan.empty() ? "" : ", ") + std::string(nombre);
    return faltan;
}

bool Principal::tomo(const std::set<ClaseArchivo>& clases) {
    // JRX is only a starting value. On refusal `otra` is read as the kind another run holds.
    ClaseArchivo otra = ClaseArchivo::JRX;
    // Monitoring tells a window that keeps unsaved guides from a run at work.
    bloqueos_.rol(reservados_ ? "corrida" : "ventana");
    // On success ocupada_ is left as it was, which is why reservo clears it first.
    if (bloqueos_.tomo(clases, otra) == BloqueoClases::Tomado) return true;
    clase_ocupada_ = otra;
    ocupada_ = "Otra ejecucion de " + std::string(definicion(otra).clave) + " en curso";
    w_.muestroDato(ocupada_);
    return false;
}

bool Principal::reservo(const std::set<ClaseArchivo>& clases) {
    // Set before tomo so that the lock role is "corrida". It stays set even when the reservation
    // is refused.
    reservados_ = true;
    ocupada_.clear();
    if (!tomo(clases)) return false;
    for (ClaseArchivo clase : clases) {
        const DefinicionClase& d = definicion(clase);
        const std::string temp = get_ini("IMPORTACION.INI", d.seccion, "TEMP");
        // Folders a batch must not work on refuse it later, with their own message.
        if (!motivo_carpetas(d.seccion).empty()) continue;
        if (bloqueos_.tomo_pendientes(clase, carpeta_pendientes(temp, d.clave)) == BloqueoClases::Tomado)
            continue;
        // A pending folder held elsewhere makes the whole reservation fail. The locks are let go
        // and the kind is reported as busy, in the same words tomo uses.
        bloqueos_.suelto();
        clase_ocupada_ = clase;
        ocupada_ = "Otra ejecucion de " + std::string(d.clave) + " en curso";
        w_.muestroDato(ocupada_);
        return false;
    }
    return true;
}

void Principal::suelto_libres() {
    // Under a reservation no kind is let go. Otherwise a kind is released only when camino_ has no
    // file of it waiting for guides.
    if (!reservados_)
        for (ClaseArchivo clase : bloqueos_.tomadas())
            if (!camino_.esperan(clase)) bloqueos_.suelto(clase);
    // What each kind still held keeps unsaved, for whoever looks at its lock file.
    std::map<ClaseArchivo, int> guias;
    if (w_.obj.ManifImp) {
        for (int i = 0; i < w_.obj.ManifImp->Count(); ++i) {
            const Conocs& conocs = *w_.obj.ManifImp->getitem(i)->conocs;
            for (int j = 0; j < conocs.Count(); ++j) {
                const ItemConoc* c = conocs.getitem(j);
                if (!c) continue;
                // Counted by the kind recorded for the guide's source file. A guide whose file is
                // not in clase_de_archivo_ counts for no kind.
                if (auto k = clase_de_archivo_.find(c->archivo); k != clase_de_archivo_.end()) ++guias[k->second];
            }
        }
    }
    for (ClaseArchivo clase : bloqueos_.tomadas())
        bloqueos_.anoto_guias(clase, guias[clase]);
}

int Principal::guias_en_coleccion() const {
    int total = 0;
    // With no manifest collection there is nothing to count.
    if (!w_.obj.ManifImp) return 0;
    for (int i = 0; i < w_.obj.ManifImp->Count(); ++i) {
        const Conocs& conocs = *w_.obj.ManifImp->getitem(i)->conocs;
        for (int j = 0; j < conocs.Count(); ++j)
            if (conocs.getitem(j)) ++total;
    }
    return total;
}

std::map<ClaseArchivo, int> Principal::guias_por_clase() const {
    std::map<ClaseArchivo, int> por_clase;
    if (!w_.obj.ManifImp) return por_clase;
    for (int i = 0; i < w_.obj.ManifImp->Count(); ++i) {
        const Conocs& conocs = *w_.obj.ManifImp->getitem(i)->conocs;
        for (int j = 0; j < conocs.Count(); ++j) {
            const ItemConoc* c = conocs.getitem(j);
            if (!c) continue;
            // The kind of the first file that brought it; a guide no tracked file brought
            // belongs to the kind that filled the collection.
            std::optional<ClaseArchivo> clase;
            for (const ArchivoLeido& a : camino_.leidos())
                if (!c->fichas.empty() && a.ficha == c->fichas.front()) clase = a.clase;
            // The fallback is the lowest kind in the set's order. A guide with no fichas and no
            // kind in clases_en_coleccion_ is left out, so these counts can add up to less than
            // guias_en_coleccion().
            if (!clase && !clases_en_coleccion_.empty()) clase = *clases_en_coleccion_.begin();
            if (clase) ++por_clase[*clase];
        }
    }
    return por_clase;
}

void Principal::me_detengo() {
    detenida_ = true;
    // A signal number of 0 means no signal arrived, so the stop is put down to the operator.
    const int senal = senal_recibida();
    w_.muestroDato("Corrida detenida por " + std::string(senal ? nombre_senal(senal) : "pedido del operador") +
                   ": " + std::to_string(guias_en_coleccion()) +
                   " guias sin grabar; sus archivos quedan pendientes");
}

bool Principal::detengo_por_base(const DBError& e) {
    detenida_ = true;
    // A wait-type failure gets only a screen line and no error box. Any other failure is said on
    // the screen and in the box with instructions. Both paths return false, so callers can return
    // this call directly.
    if (clasifico(w_.dbCourier, e) == ClaseFalla::espera) {
        w_.muestroDato("Corrida detenida: " + motivo_espera(e) + "; los archivos quedan donde estaban");
        return false;
    }
    const std::string linea = "Se perdio la base de datos: " + en_una_linea(e.what());
    w_.muestroDato(linea);
    error(linea + ". Los archivos quedan donde estaban: cierre el programa y vuelva a iniciarlo cuando la base "
                  "este disponible.");
    return false;
}

void Principal::preparo_diario() {
    if (diario_listo_) return;
    try {
        creo_tablas_diario(w_.dbCourier);
    } catch (const DBError&) {
        // Database errors pass through unchanged and are not remembered, so the next call tries
        // again with no shortened message.
        throw;
    } catch (const std::runtime_error& e) {
        // Tried again by each batch and save (a right may be granted meanwhile), but the whole
        // reason is said once.
        if (diario_fallido_ == e.what())
            throw std::runtime_error("No se puede procesar: al iniciar no se pudo crear el diario de importacion");
        diario_fallido_ = e.what();
        throw;
    }
    // Reached only when the tables were made, so later calls return at once.
    diario_listo_ = true;
}

} // namespace rez
