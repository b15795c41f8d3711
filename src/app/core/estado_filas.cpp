#include "app/core/estado_filas.h"

#include "model/ManifCollection.h"
#include "model/cou_conocimiento.h"

#include <algorithm>
#include <map>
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
    // The file's guides by the manifest the save will record them under (a new manifest holds
    // nothing yet), with their own keys: a taken-over guide must not find itself.
    struct Buscada {
        std::size_t estado;
        std::string numero;
        int id;
    };
    std::map<int, std::vector<Buscada>> por_manifiesto;
    const Manifs& manifs = *w.obj.ManifImp;
    for (int i = 0; i < manifs.Count(); ++i) {
        const ItemManif& item = *manifs.getitem(i);
        for (int j = 0; j < item.conocs->Count(); ++j) {
            const ItemConoc* c = item.conocs->getitem(j);
            if (!c || c->archivo != archivo) continue;
            conocImport& guia = *c->conoc;
            auto [donde, nueva] = posicion.try_emplace(guia.numero, estados.size());
            if (nueva) estados.push_back(EstadoGuia{guia.numero, 0, {}, false});
            EstadoGuia& e = estados[donde->second];
            e.estado = peor(e.estado, guia.errores_conoc(false));
            for (const error_conoc& err : guia.errores)
                if (std::find(e.mensajes.begin(), e.mensajes.end(), err.texto_error) == e.mensajes.end())
                    e.mensajes.push_back(err.texto_error);
            const int manif = guia.manifiesto != 0 ? guia.manifiesto : item.manif->id;
            if (manif > 0) por_manifiesto[manif].push_back({donde->second, guia.numero, guia.id});
        }
    }
    if (w.obj._conoc) {
        for (const auto& [manif, buscadas] : por_manifiesto) {
            std::vector<std::string> numeros;
            for (const Buscada& b : buscadas)
                numeros.push_back(b.numero);
            const auto ids = w.obj._conoc->ids_por_numero(manif, numeros);
            for (const Buscada& b : buscadas) {
                const auto it = ids.find(b.numero);
                if (it != ids.end() &&
                    std::any_of(it->second.begin(), it->second.end(), [&](int id) { return id != b.id; }))
                    estados[b.estado].ya_existe = true;
            }
        }
    }
    for (const EstadoGuia& e : estados)
        w.pantalla.marco_fila(e.numero, e.estado, e.mensajes, e.ya_existe);
}

} // namespace rez
