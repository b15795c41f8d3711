// Tariff items of a guide (PARTIDAS_ARANC): customs tariff heading and country of origin.
#pragma once

#include "db/ImpQuery.h"
#include "model/lista_detalle.h"

#include <string>
#include <vector>

namespace rez {

class paises;

struct item_partidas {
    std::string partida;
    int pais_origen = 0;
    std::string operacion;
    bool numerado = false;
    int estado = 0;
};

// One row of the screen list of tariff items: heading, country name, status image.
struct fila_partida {
    std::string partida;
    std::string pais;
    int imagen = 0;
};

class partidas : public lista_detalle<item_partidas> {
public:
    void cargo(int idConoc, TImpQuery& cons);
    void salvo(int idConoc, TImpQuery& cons);
    // The rows a screen shows for the items.
    std::vector<fila_partida> cargo_lista(paises& catalogo) const;
    // Takes the screen rows back as the new set of items: unchanged items are kept, new ones
    // appended, removed ones dropped unless customs already numbered them.
    void salvo_lista(const std::vector<fila_partida>& lista, paises& catalogo);
};

} // namespace rez
