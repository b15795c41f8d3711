/*
 * Makes sure the customer schema exists whenever a customer object is built. The constructor
 * ensures the table with its unique index on codigo, then the telephone and DGI document-type
 * columns, then the index on document type and number. Each existence check is a select with
 * codigo=0 that opens only when the table or column is there. cliente runs the same checks through
 * the base constructor and adds a third query.
 */
#include "catalogs/cliente.h"

#include "catalogs/consulta.h"

namespace rez {

using namespace catalogo;

TCliente::TCliente(DBConn& db) : cons(db), cons2(db) {
    // The create statement already holds tipodocumentoDGI, which matches tipoDocumentoDGI because
    // unquoted SQL names ignore case, so a new table needs only the telephone column below.
    if (!tabla_existe()) crear_tabla_ICliente();
    // A table created just now gets its telephone column here, within the same start.
    if (!campo_telefono_existe()) crear_campo_telefono();
    if (!campo_tipo_doc_DGI_existe()) crear_campo_tipo_doc_DGI();
    crear_indice_tipo_y_numero();
}

bool TCliente::tabla_existe() {
    return abre(cons, {"select codigo from IClientes", "where codigo=0"});
}

bool TCliente::campo_telefono_existe() {
    return abre(cons, {"select telefono from IClientes", "where codigo=0"});
}

bool TCliente::campo_tipo_doc_DGI_existe() {
    return abre(cons, {"select tipoDocumentoDGI from IClientes", "where codigo=0"});
}

void TCliente::crear_tabla_ICliente() {
    ejecuto_protegido(cons, {"create table IClientes(", "codigo integer,", "nombre varchar(240),",
                             "direccion varchar(240),", "tipodocumento integer,", "tipodocumentoDGI integer,",
                             "numerodocumento varchar(100),", "numerodocumentoefact varchar(100),",
                             "pais integer,", "inactivo integer)"});
    // Looked up by index name on IClientes, so running this again does not create a second index.
    creo_indice_si_falta(cons, "create unique index IClientesPX on IClientes (codigo)", "IClientesPX",
                         "IClientes");
}

void TCliente::crear_campo_telefono() {
    // campo_telefono_existe is handed over as the check of whether the column is still missing.
    ejecuto_si_sigue_faltando(cons, {"alter table IClientes add telefono varchar(200)"},
                              [this] { return campo_telefono_existe(); });
}

void TCliente::crear_campo_tipo_doc_DGI() {
    ejecuto_si_sigue_faltando(cons, {"alter table IClientes add tipoDocumentoDGI integer"},
                              [this] { return campo_tipo_doc_DGI_existe(); });
}

void TCliente::crear_indice_tipo_y_numero() {
    // Looked for at every start, created once.
    creo_indice_si_falta(cons, "create index IClientesX01 on IClientes (tipodocumento,numerodocumento)",
                         "IClientesX01", "IClientes");
}

cliente::cliente(DBConn& db) : TCliente(db), cons_cliente(db) {}

} // namespace rez
