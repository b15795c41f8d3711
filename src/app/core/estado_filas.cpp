#include "app/core/estado_filas.h"

#include "model/ManifCollection.h"
#include "model/cou_conocimiento.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace rez {

namespace {
struct EstadoGuia {
    std::string numero;
    int estado = 0;
    std::vector<std::string> mensajes;
    bool ya_existe = false;
};

// Errors (1) outweigh warnings (2), which outweigh no finding (0).
int peor(int a, int b) {
    if (a == 1 || b == 1) return 1;
    return std::max(a, b);
}
} // namespace

void marco_filas_del_archivo(Trabajo& w, const std::string& archivo) {
    if (!w.pantalla.muestra_estado() || !w.obj.ManifImp) return;
    // A number read twice (packages beyond those recorded travel as a second guide) has one
    // state in the list: the worse of both, with the findings of both.
    std::vector<EstadoGuia> estados;
    std::unordered_map<std::string, std::size_t> posicion; // number -> its place in `estados`
    const Manifs& manifs = *w.obj.ManifImp;
    for (int i = 0; i < manifs.Count(); ++i) {
        const ItemManif& item = *manifs.getitem(i);
        for (int j = 0; j < item.conocs->Count(); ++j) {
            const ItemConoc* c = item.conocs->getitem(j);
            if (!c || c->archivo != archivo) continue;
            conocImport& guia = *c->conoc;
            auto [donde, nueva] = posicion.try_emplace(guia.numero, estados.size());
            if (nueva) estados.push_back(EstadoGuia{guia.numero, 0, {}, false});
            EstadoGuia* it = &estados[donde->second];
            it->estado = peor(it->estado, guia.errores_conoc(false));
            for (const error_conoc& e : guia.errores)
                if (std::find(it->mensajes.begin(), it->mensajes.end(), e.texto_error) == it->mensajes.end())
                    it->mensajes.push_back(e.texto_error);
            // The manifest the save will record the guide under; a new manifest holds nothing yet.
            const int manif = guia.manifiesto != 0 ? guia.manifiesto : item.manif->id;
            if (!it->ya_existe && manif > 0 && w.obj._conoc)
                it->ya_existe = w.obj._conoc->existe_conocimiento(guia.numero, manif, guia.id) > 0;
        }
    }
    for (const EstadoGuia& e : estados)
        w.pantalla.marco_fila(e.numero, e.estado, e.mensajes, e.ya_existe);
}

} // namespace rez
