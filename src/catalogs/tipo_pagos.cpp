/*
 * Answers questions about two payment catalogs, card types in TIPOS_TARJETAS and card issuers in
 * EMISORES_TARJETAS. It gives the description for a code, the code for a description, whether a
 * code exists, and lists in code order. Every method reopens the one cons query with its own
 * statement, so a result must be read before the next call on the same object.
 */
#include "catalogs/tipo_pagos.h"

#include "catalogs/consulta.h"

namespace rez {

using namespace catalogo;

tipo_pagos::tipo_pagos(DBConn& db) : cons(db) {}

std::string tipo_pagos::doy_nombre_tipo_pago(const std::string& tipo) {
    abro(cons, {"select descripcion from TIPOS_TARJETAS", "where codigo=" + cons.StrQuoted(tipo)});
    return primer_texto(cons, "descripcion");
}

bool tipo_pagos::existe_tipo_tarjeta(const std::string& codigo) {
    abro(cons, {"select codigo from TIPOS_TARJETAS", "where codigo = " + cons.StrQuoted(codigo)});
    // Existence means the opened query has at least one row; the codigo value itself is not read.
    return !cons.Eof();
}

std::string tipo_pagos::doy_nombre_emisor(const std::string& tipo) {
    abro(cons, {"select descripcion from EMISORES_TARJETAS", "where codigo=" + cons.StrQuoted(tipo)});
    return primer_texto(cons, "descripcion");
}

std::string tipo_pagos::doy_codigo_emisor(const std::string& nombre) {
    abro(cons, {"select codigo from EMISORES_TARJETAS", "where descripcion=" + cons.StrQuoted(nombre)});
    // The statement sets no order, so when descriptions repeat the engine decides which issuer's
    // code answers.
    return primer_texto(cons, "codigo");
}

bool tipo_pagos::existe_codigo(const std::string& codigo) {
    abro(cons, {"select codigo from EMISORES_TARJETAS", "where codigo = " + cons.StrQuoted(codigo)});
    return !cons.Eof();
}

std::vector<CodigoNombre> tipo_pagos::cargo_combo() {
    abro(cons, {"select descripcion,codigo from TIPOS_TARJETAS", "order by codigo"});
    return filas(cons, "codigo", "descripcion");
}

std::vector<std::string> tipo_pagos::cargo_combo_codigo() {
    abro(cons, {"select codigo from TIPOS_TARJETAS", "order by codigo"});
    // Gives the same rows and order as cargo_combo, keeping only the codes.
    return columna(cons, "codigo");
}

std::vector<CodigoNombre> tipo_pagos::cargo_combo_emisores() {
    abro(cons, {"select descripcion,codigo from EMISORES_TARJETAS", "order by codigo"});
    return filas(cons, "codigo", "descripcion");
}

std::vector<std::string> tipo_pagos::cargo_combo_codigo_emisores() {
    abro(cons, {"select codigo from EMISORES_TARJETAS", "order by codigo"});
    return columna(cons, "codigo");
}

} // namespace rez
