#include "util/avance_lectura.h"

#include "util/parada.h"

#include <algorithm>

namespace rez {

namespace {
OyenteAvance* g_oyente = nullptr;
// The document last measured, and where its last node starts (about the length of its text).
const void* g_documento = nullptr;
double g_largo = 1;
// The place of the piece being read, when the file is read in pieces; negative otherwise.
double g_pieza = -1;
} // namespace

void escucho_avance(OyenteAvance* oyente) {
    g_oyente = oyente;
    g_documento = nullptr;
    g_pieza = -1;
}

void avance_en(const pugi::xml_node& nodo) {
    atiendo_parada();
    if (!g_oyente) return;
    if (g_pieza >= 0) {
        g_oyente->avance(g_pieza);
        return;
    }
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

void avance_en_pieza(std::size_t lugar, std::size_t largo) {
    atiendo_parada();
    g_pieza = largo > 0 ? std::min(1.0, static_cast<double>(lugar) / static_cast<double>(largo)) : 0;
    if (g_oyente) g_oyente->avance(g_pieza);
}

void fin_de_piezas() {
    g_pieza = -1;
}

void avance_en_fila(int fila, int filas) {
    atiendo_parada();
    if (!g_oyente || filas <= 0) return;
    g_oyente->avance(fila >= filas ? 1 : static_cast<double>(fila) / filas);
}

} // namespace rez
