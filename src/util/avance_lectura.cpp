#include "util/avance_lectura.h"

#include "util/parada.h"

namespace rez {

namespace {
OyenteAvance* g_oyente = nullptr;
// The document last measured, and where its last node starts (about the length of its text).
const void* g_documento = nullptr;
double g_largo = 1;
} // namespace

void escucho_avance(OyenteAvance* oyente) {
    g_oyente = oyente;
    g_documento = nullptr;
}

void avance_en(const pugi::xml_node& nodo) {
    atiendo_parada();
    if (!g_oyente) return;
    const std::ptrdiff_t lugar = nodo.offset_debug();
    if (lugar < 0) return;
    const pugi::xml_node raiz = nodo.root();
    if (raiz.internal_object() != g_documento) {
        g_documento = raiz.internal_object();
        pugi::xml_node ultimo = raiz;
        while (ultimo.last_child())
            ultimo = ultimo.last_child();
        g_largo = ultimo.offset_debug() > 0 ? static_cast<double>(ultimo.offset_debug()) : 1;
    }
    const double f = static_cast<double>(lugar) / g_largo;
    g_oyente->avance(f > 1 ? 1 : f);
}

void avance_en_fila(int fila, int filas) {
    atiendo_parada();
    if (!g_oyente || filas <= 0) return;
    g_oyente->avance(fila >= filas ? 1 : static_cast<double>(fila) / filas);
}

} // namespace rez
