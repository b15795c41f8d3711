// Customers (IClientes). Creating a customer object makes sure the table, its telephone and
// DGI document-type columns and its indexes exist.
#pragma once

#include "db/ImpQuery.h"

namespace rez {

class TCliente {
public:
    explicit TCliente(DBConn& db);

    bool tabla_existe();
    bool campo_telefono_existe();
    bool campo_tipo_doc_DGI_existe();
    void crear_tabla_ICliente();
    void crear_campo_telefono();
    void crear_campo_tipo_doc_DGI();
    void crear_indice_tipo_y_numero();

protected:
    TImpQuery cons;
    TImpQuery cons2;
};

class cliente : public TCliente {
public:
    explicit cliente(DBConn& db);

private:
    TImpQuery cons_cliente;
};

} // namespace rez
