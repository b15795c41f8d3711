// How far the reading of the current source file has come, for a progress bar: the readers of
// XML values and of workbook cells say where they read, and whoever shows progress listens.
// Each of these calls is also where a reader obeys a stop (util/parada.h): it throws
// LecturaDetenida once a stop was asked.
#pragma once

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
// Row `fila` of `filas` read.
void avance_en_fila(int fila, int filas);

} // namespace rez
