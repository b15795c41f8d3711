#include "model/grabacion_guia.h"

#include "catalogs/configuracion.h"
#include "db/Transaccion.h"
#include "db/clase_falla.h"
#include "db/mecanismos.h"
#include "util/text.h"

namespace rez {

GrabacionGuia grabo_guia(conoc_base& g, TImpQuery& q, const EnLaMismaTransaccion& tambien) {
    g.motivo_no_grabada.clear();
    g.numeracion_conservada = false;
    g.tomada_al_grabar = false;
    g.manifiesto_anterior = 0;
    g.bultos_anteriores = 0;
    g.numero = g.numero_a_guardar();
    const int id_anterior = g.id;
    const std::optional<fusion_guia> fusion_anterior = g.fusion;
    // Opening it may already wait for another saver (SQLite takes the write lock there).
    std::optional<Transaccion> tx;
    auto deshago = [&] {
        if (tx) tx->deshacer();
        g.id = id_anterior;
        g.fusion = fusion_anterior;
        g.numeracion_conservada = false;
        g.tomada_al_grabar = false;
        g.manifiesto_anterior = 0;
    };
    auto no_grabada = [&](ResultadoGuia r, std::string motivo) {
        g.motivo_no_grabada = motivo;
        return GrabacionGuia{r, std::move(motivo)};
    };
    try {
        tx.emplace(g.db_);
        if (mecanismo_activo("gemela")) {
            g.bloqueo_numero();
            if (g.id == 0) g.busco_la_grabada();
        }
        std::unique_ptr<conoc_base> registrada;
        if (g.id == 0)
            g.id = g.reservo_id(q);
        else if (g.fusion)
            registrada = g.leo_registrada();
        if (registrada) {
            g.manifiesto_anterior = registrada->manifiesto;
            g.bultos_anteriores = registrada->Bultos;
        }
        // A row gone meanwhile (another program deleted it) is written whole, as a new guide.
        if (!(registrada ? g.escribo_sobre(*registrada, q) : g.escribo(q))) {
            // Told by whoever saves it, with its number: one box per refused guide in the middle of
            // a save run would say neither which guide nor what became of the others.
            const std::string motivo = g.motivo_no_grabada;
            deshago();
            return no_grabada(ResultadoGuia::rechazada, motivo);
        }
        if (tambien) tambien(q, g);
        tx->confirmar();
    } catch (const ValorNoFinito& e) {
        deshago();
        return no_grabada(ResultadoGuia::rechazada, e.what());
    } catch (const DBError& e) {
        deshago();
        // Nothing more can be saved on a lost database: the caller stops. A wait is left for a
        // later try; anything else the database refuses is this guide's alone.
        switch (clasifico(g.db_, e)) {
        case ClaseFalla::perdida:
            throw;
        case ClaseFalla::espera:
            return no_grabada(ResultadoGuia::en_espera, motivo_espera(e));
        case ClaseFalla::rechazo:
            break;
        }
        return no_grabada(ResultadoGuia::rechazada, e.what());
    } catch (...) {
        deshago();
        throw;
    }
    return {};
}

} // namespace rez
