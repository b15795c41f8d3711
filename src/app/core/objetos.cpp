/*
 * Creates every process-wide object of ObjetosProceso on one connection, in a fixed order, and
 * links the configuration and DEX objects into o.entorno. Objects that receive o.entorno see
 * whatever it holds at that point in the sequence.
 */
#include "app/core/objetos.h"

namespace rez {

void inicializar_objetos(DBConn& db, ObjetosProceso& o) {
    o._uc = std::make_unique<TUc>(db, false);
    o._tipo_pagos = std::make_unique<tipo_pagos>(db);
    o._tipo_doc_dna = std::make_unique<tipo_doc_dna>(db);
    o._manifiesto = std::make_unique<manifiesto>(db);
    o._conoc = std::make_unique<conocimiento>(db, o.entorno, true);
    o._tipo_envio = std::make_unique<tipos_envio>(db);
    o._lugares = std::make_unique<lugares>(db, db);
    o._paises = std::make_unique<paises>(db);
    o._transportista = std::make_unique<transportista>(db);
    o._configuracion = std::make_unique<configuracion>(db);
    // entorno.conf is set only here: _conoc, built earlier, was created while it was still unset;
    // ConocsImp and ManifImp are created after it.
    o.entorno.conf = o._configuracion.get();
    o._operaciones = std::make_unique<operaciones>(db);
    o._ref_lugares = std::make_unique<lugares>(db, db);
    o._vistas = std::make_unique<cou_vistas>(db);
    o.ConocsImp = std::make_unique<Conocs>(db, o.entorno);
    // ManifImp receives raw pointers to _transportista and _manifiesto, so those must be created
    // first and must outlive it.
    o.ManifImp = std::make_unique<Manifs>(db, o.entorno, o._transportista.get(), o._manifiesto.get());
    o._monedas = std::make_unique<monedas>(db);
    o._tipocambio = std::make_unique<tipocambio>(db);
    o._consignatarios = std::make_unique<cliente>(db);
    o._dex = std::make_unique<DEX>(db);
    o.entorno.dex = o._dex.get();
    o._tipo_doc = std::make_unique<tipo_doc>(db);
    o._cliente = std::make_unique<cliente>(db);
    o._bultos = std::make_unique<Tbultos>(db, false);
    o._sust_peli = std::make_unique<sust_peli>(db);
    o._tipos_mercaderia = std::make_unique<tipos_mercaderia>(db);
}

} // namespace rez
