// How far the reading of the current source file has come, for a progress bar: the readers of
// XML values and of workbook cells say where they read, and whoever shows progress listens.
// Each of these calls is also where a reader obeys a stop (util/parada.h): it throws
// LecturaDetenida once a stop was asked.
#pragma once

#include <cstddef>
#include <pugixml.hpp>

namespace rez {

class OyenteAvance {
public:
    virtual ~OyenteAvance() = default;
    // The part of the file read so far, from 0 to 1.
    virtual void avance(double fraccion) = 0;
};

// Installs the listener (not owned) for the file about to be read; nullptr: nobody listens.
void escucho_avance(OyenteAvance* oyente);
// A value read under `nodo`: its place in its document's text.
void avance_en(const pugi::xml_node& nodo);
// A reader that parses its file one piece at a time (each a document of its own) says where
// the piece starts: until fin_de_piezas, the values read under it report that place.
void avance_en_pieza(std::size_t lugar, std::size_t largo);
void fin_de_piezas();
// Row `fila` of `filas` read.
void avance_en_fila(int fila, int filas);

} // namespace rez
