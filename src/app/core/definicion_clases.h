// The five source kinds as the window and the command line name them: each one's button,
// kind key, settings section, whether its batch empties the collection and its placeholder.
#pragma once

#include "app/core/clases.h"
#include "importers/trabajo.h"

#include <span>
#include <string>

namespace rez {

struct DefinicionClase {
    ClaseArchivo clase;
    const char* boton;   // caption of its source button
    const char* clave;   // kind key of the settings loader
    const char* seccion; // section of IMPORTACION.INI
    bool vacia_coleccion;
    int Trabajo::*id_placeholder; // null for the kind without a placeholder manifest
    int valor_placeholder;
    const char* nombre; // how the program's own texts name it to the operator
};

const DefinicionClase& definicion(ClaseArchivo clase);
// The five, in the order of the window's buttons.
std::span<const DefinicionClase> clases_definidas();
// `texto` with every line break and tab turned into a blank: a database's message of several
// lines as one line of the log or of standard error.
std::string en_una_linea(std::string texto);
// The kind named (any letter case) "jrx", "yumo", "viajes", "preAlerta" or "eShop"; false
// when the name is none of them.
bool clase_por_nombre(const std::string& nombre, ClaseArchivo& clase);

} // namespace rez
