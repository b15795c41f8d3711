// The main window's work without any widget: the source batch of each kind, the save run
// and the processed-file step. The window, the headless mode and the tests all drive it.
#pragma once

#include "importers/trabajo.h"

#include <map>
#include <string>

namespace rez {

enum class ClaseArchivo { JRX, YUMO, VIAJES, PREALERTA, ESHOP };

struct DefinicionClase {
    ClaseArchivo clase;
    const char* boton;   // caption of its source button
    const char* clave;   // kind key of the settings loader
    const char* seccion; // section of IMPORTACION.INI
    bool vacia_coleccion;
    int Trabajo::*id_placeholder; // null for the kind without a placeholder manifest
    int valor_placeholder;
};

const DefinicionClase& definicion(ClaseArchivo clase);
// The kind named (any letter case) "jrx", "yumo", "viajes", "preAlerta" or "eShop"; false
// when the name is none of them.
bool clase_por_nombre(const std::string& nombre, ClaseArchivo& clase);

// What one save run did, for the operator's summary.
struct ResumenGrabacion {
    int grabadas = 0;
    int no_grabadas = 0;
};

class Principal {
public:
    Principal(DBConn& db, ObjetosProceso& objetos, Pantalla& pantalla,
              std::map<ClaseArchivo, Importador> importadores);

    Trabajo& trabajo() { return w_; }

    // Reads IN, TEMP and EXT of the kind's section of IMPORTACION.INI; any other key changes nothing.
    void cargoDatosConfig(const std::string& empresa);
    // The source batch of a kind. An error that ends it is shown in the error box; false then.
    bool lote(ClaseArchivo clase);
    // " Importar Guias": saves every collected manifest and guide. An error that ends it is
    // shown in the error box; false then.
    bool importar_guias();
    const ResumenGrabacion& ultimo_resumen() const { return resumen_; }
    // Moves a processed file to "Procesados" under the temporary folder as name + ".pro",
    // never replacing a file already there.
    void reNombrar(const std::string& archivo);

private:
    void lote_sin_proteccion(ClaseArchivo clase);
    void grabo_sin_proteccion();
    // The objects a kind needs that start-up could not create, by name.
    std::string objetos_faltantes(ClaseArchivo clase) const;

    Trabajo w_;
    std::map<ClaseArchivo, Importador> importadores_;
    ResumenGrabacion resumen_;
};

} // namespace rez
