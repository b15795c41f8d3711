// Associations of a guide with customs documents (CONOC_ASOC).
#pragma once

#include "db/ImpQuery.h"
#include "model/lista_detalle.h"

#include <string>

namespace rez {

struct asociacion {
    int tipo_doc = 0;
    double cantidad = 0;
    std::string numero_doc;
    int aduana = 0;
    int ano_prese = 0;
    int nume_serie = 0;
    int estado = 0;
    bool numerado = false;
    bool modificada = false; // in memory only
    std::string operacion;
    bool es_dst = false; // in memory only
};

class asociaciones : public lista_detalle<asociacion> {
public:
    void cargo(int idConoc, TImpQuery& cons);
    // Positions start at 0; each row is inserted with its key and position, then filled.
    void salvo(int idConoc, TImpQuery& cons);
    void cambio_operacion(int cod, int estado, const std::string& operacion, TImpQuery& cons);
};

} // namespace rez
