#include "app/core/principal.h"

#include "app/core/archivos_fuente.h"
#include "app/core/consola.h"
#include "app/core/estado_filas.h"
#include "app/core/resumen_corrida.h"
#include "app/core/senales.h"
#include "db/clase_falla.h"
#include "db/mecanismos.h"
#include "model/grabacion_guia.h"
#include "util/InifilesX.h"
#include "util/avance_lectura.h"
#include "util/corte_prueba.h"
#include "util/dialogs.h"
#include "util/funcionesX.h"
#include "util/parada.h"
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

bool Principal::importar_guias() {
    camino_.olvido_rechazados();
    // The kinds whose batches filled the collection, also those that found nothing to read.
    const std::set<ClaseArchivo> clases = clases_en_coleccion_;
    const bool bien = importar_paso() && !camino_.alguno_sin_mover();
    const int estado = !bien ? kLoteConError : resumen_.no_grabadas > 0 ? kGuiasSinGrabar : kTodoBien;
    anoto_resumenes(clases, estado, true);
    // Told in this run's result; a later batch's list shows only what is still to save.
    camino_.olvido_omitidas();
    return bien;
}

bool Principal::importar_paso() {
    resumen_ = {};
    resumen_.con_trabajo = hay_que_grabar();
    grabadas_por_archivo_.clear();
    registro_.clase("importar");
    ocupada_.clear();
    detenida_ = false;
    const catalogo::VigenciaTablas tablas; // the save run reads the reference tables as they stand now
    if (!w_.obj.ManifImp) {
        w_.muestroDato("No se puede grabar: al iniciar no se crearon ManifImp");
        return false;
    }
    if (parada_pedida()) {
        me_detengo();
        return false;
    }
    bool bien = false;
    try {
        // The kinds whose files wait for the guides it saves (already held unless the
        // collection was emptied meanwhile).
        if (!tomo(clases_leidas())) return false;
        preparo_diario();
        grabo_sin_proteccion();
        bien = !detenida_;
    } catch (const std::exception& e) {
        // A lost database says all of it already.
        error(explico_ && !detenida_
                  ? std::string(e.what()) +
                        "\n\nLas guías grabadas hasta ahí quedan en la base; las demás siguen en la lista y sus "
                        "archivos esperan en Pendientes. Corrija la causa y vuelva a pulsar «Importar Guias»."
                  : e.what());
    }
    suelto_libres();
    return bien;
}

void Principal::grabo_sin_proteccion() {
    Manifs& manifs = *w_.obj.ManifImp;
    const int total = guias_en_coleccion();
    int hechas = 0;
    std::string perdida;
    // Guides another saver kept waiting: tried once more after the others.
    std::vector<std::pair<ItemManif*, ItemConoc*>> en_espera;
    // Saved guides leave the collection: nothing can reach a released record afterwards,
    // and a guide that could not be saved stays for another try.
    w_.ItemC = nullptr;
    try {
        for (int i = 0; i < manifs.Count() && !detenida_; ++i) {
            ItemManif& item = *manifs.getitem(i);
            if (camino_.descartado(&item)) continue;
            w_.ItemM = &item;
            manifiesto& m = *item.manif;
            if (m.id == 0 && !Trim(m.numero_manif).empty()) {
                m.estado = 2;
                if (!grabo_manifiesto(item, hechas)) continue;
            }
            Conocs& conocs = *item.conocs;
            for (int j = 0; j < conocs.Count();) {
                ItemConoc* c = conocs.getitem(j);
                if (!c) {
                    ++j;
                    continue;
                }
                // Between two guides: the one before is whole in the database.
                if (parada_pedida()) {
                    detenida_ = true;
                    break;
                }
                if (c->conoc->manifiesto == 0) c->conoc->manifiesto = m.id;
                w_.pantalla.progreso_texto(std::to_string(hechas + 1) + " de " + std::to_string(total) +
                                           " guías");
                w_.pantalla.progreso(hechas++, total);
                const ResultadoGuia r = grabo_guia(*c);
                if (r == ResultadoGuia::grabada) {
                    conocs.quito(j);
                    continue;
                }
                // Another try within the run only helps a guide another saver held up.
                if (r == ResultadoGuia::en_espera && c->sin_cambio.empty()) en_espera.push_back({&item, c});
                ++j;
            }
        }
        // Once more, now that the savers they waited for may be done; then they are left for the next run.
        for (auto& [item, c] : en_espera) {
            if (detenida_ || parada_pedida()) {
                detenida_ = true;
                break;
            }
            w_.ItemM = item;
            w_.muestroDato("Guia: " + c->conoc->numero + " se intenta grabar otra vez");
            if (grabo_guia(*c) == ResultadoGuia::grabada) {
                std::erase_if(resumen_.sin_grabar, [&](const GuiaNoGrabada& g) { return g.item == c; });
                Conocs& conocs = *item->conocs;
                for (int j = 0; j < conocs.Count(); ++j)
                    if (conocs.getitem(j) == c) {
                        conocs.quito(j);
                        break;
                    }
            }
        }
    } catch (const DBError& e) {
        if (clasifico(w_.dbCourier, e) != ClaseFalla::perdida) throw;
        perdida = en_una_linea(e.what());
    }
    w_.pantalla.progreso(total, total);
    // A guide tried twice appears once in the report: its last outcome.
    std::vector<GuiaNoGrabada> ultimas;
    for (auto it = resumen_.sin_grabar.rbegin(); it != resumen_.sin_grabar.rend(); ++it)
        if (std::none_of(ultimas.begin(), ultimas.end(),
                         [&](const GuiaNoGrabada& g) { return g.item == it->item; }))
            ultimas.insert(ultimas.begin(), *it);
    resumen_.sin_grabar = std::move(ultimas);
    resumen_.no_grabadas = guias_en_coleccion();
    if (!perdida.empty())
        w_.muestroDato("Se perdio la base de datos: " + perdida);
    else if (detenida_)
        me_detengo();
    else
        w_.muestroDato("Proceso finalizado");
    camino_.cierro(resumen_.sin_grabar, rechaza_no_grabados_, detenida_ || !perdida.empty(),
                   !perdida.empty());
    if (!perdida.empty()) {
        detenida_ = true;
        throw std::runtime_error("Se perdio la base de datos: " + perdida +
                                 ". Las guias sin grabar quedan pendientes: cierre el programa y vuelva a "
                                 "iniciarlo cuando la base este disponible.");
    }
}

ResultadoGuia Principal::grabo_guia(ItemConoc& c) {
    conocImport& guia = *c.conoc;
    if (!c.sin_cambio.empty()) {
        // Not the guide's fault nor the file's: the next run, with the rate, saves it.
        guia.motivo_no_grabada = "sin tipo de cambio para " + c.sin_cambio;
        anoto_no_grabada(c, false);
        return ResultadoGuia::en_espera;
    }
    const std::vector<long long> filas =
        mecanismo_activo("diario") ? camino_.filas_del_diario(c) : std::vector<long long>{};
    // The record of which files the guide came from lands with the guide, or neither does.
    if (guia.id == 0) {
        const auto t = tomas_reanudadas_.find(guia.numero_guardado());
        if (t != tomas_reanudadas_.end())
            guia.toma_del_diario = conoc_base::toma_previa{t->second.conocimiento, t->second.manifiesto};
    }
    const GrabacionGuia g = guia.salvo([&](TImpQuery& q, const conoc_base& grabada) {
        for (long long fila : filas)
            DiarioImportacion::anoto_guia(q, fila, c.rol, grabada);
    });
    if (guia.tomada_al_grabar) w_.muestroDato("Guia: " + guia.numero + " ya estaba grabada: se actualiza");
    if (guia.numeracion_conservada)
        w_.muestroDato("Guia: " + guia.numero + " ya numerada: se conservan su numeracion y su estado");
    if (g.resultado == ResultadoGuia::grabada) {
        punto_de_corte("guia", guia.numero + "\t" + camino_.nombres_de(c));
        // What did not fit its column was saved cut: said once, with the guide that was saved.
        for (const texto_cortado& corte : guia.cortes)
            w_.muestroDato(linea_de_corte("Guia: " + guia.numero, corte));
        guia.cortes.clear();
        w_.muestroDato("Guia: " + guia.numero + " ingresada correctamente");
        ++resumen_.grabadas;
        resumen_.series_grabadas.insert(c.serie);
        ++grabadas_por_archivo_[c.archivo];
        return g.resultado;
    }
    anoto_no_grabada(c, g.resultado == ResultadoGuia::rechazada);
    return g.resultado;
}

bool Principal::grabo_manifiesto(ItemManif& item, int& hechas) {
    manifiesto& m = *item.manif;
    try {
        m.salvo();
        punto_de_corte("manifiesto", m.numero_manif);
        for (const texto_cortado& corte : m.cortes)
            w_.muestroDato(linea_de_corte("Manifiesto: " + m.numero_manif, corte));
        m.cortes.clear();
        return true;
    } catch (const DBError& e) {
        const ClaseFalla clase = clasifico(w_.dbCourier, e);
        if (clase == ClaseFalla::perdida) throw;
        // Its guides stay in the collection, unsaved, for another try.
        const bool espera = clase == ClaseFalla::espera;
        const std::string motivo = "no se grabo su manifiesto " + m.numero_manif + ": " +
                                   (espera ? motivo_espera(e) : std::string(e.what()));
        Conocs& conocs = *item.conocs;
        for (int j = 0; j < conocs.Count(); ++j) {
            ItemConoc* c = conocs.getitem(j);
            if (!c) continue;
            c->conoc->motivo_no_grabada = motivo;
            anoto_no_grabada(*c, !espera);
            ++hechas;
        }
        return false;
    }
}

void Principal::anoto_no_grabada(const ItemConoc& item, bool rechazada) {
    const conocImport& guia = *item.conoc;
    resumen_.sin_grabar.push_back(
        {guia.numero, guia.motivo_no_grabada, item.archivo, item.fichas, rechazada, &item, item.serie});
    w_.muestroDato("Guia: " + guia.numero + " no se grabo: " + en_una_linea(guia.motivo_no_grabada));
}

} // namespace rez
