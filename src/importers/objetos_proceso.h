// The process-wide objects: one instance of every catalog, the guide and manifest look-up
// objects and the run's collections, all on the one connection, created at start-up in this
// order. An object that could not be created stays empty (null).
#pragma once

#include "catalogs/bultos.h"
#include "catalogs/cliente.h"
#include "catalogs/configuracion.h"
#include "catalogs/cou_vistas.h"
#include "catalogs/dex.h"
#include "catalogs/lugares.h"
#include "catalogs/monedas.h"
#include "catalogs/operaciones.h"
#include "catalogs/paises.h"
#include "catalogs/sust_peli.h"
#include "catalogs/tipo_doc.h"
#include "catalogs/tipo_doc_dna.h"
#include "catalogs/tipo_pagos.h"
#include "catalogs/tipocambio.h"
#include "catalogs/tipos_envio.h"
#include "catalogs/tipos_mercaderia.h"
#include "catalogs/transportista.h"
#include "catalogs/uc.h"
#include "model/ConocCollection.h"
#include "model/ManifCollection.h"
#include "model/cou_conocimiento.h"
#include "model/cou_manifiesto.h"

#include <memory>

namespace rez {

struct ObjetosProceso {
    // What every guide consults; filled in as the catalogs come into being.
    entorno_guia entorno;

    std::unique_ptr<TUc> _uc;
    std::unique_ptr<tipo_pagos> _tipo_pagos;
    std::unique_ptr<tipo_doc_dna> _tipo_doc_dna;
    std::unique_ptr<manifiesto> _manifiesto;
    std::unique_ptr<conocimiento> _conoc;
    std::unique_ptr<tipos_envio> _tipo_envio;
    std::unique_ptr<lugares> _lugares;
    std::unique_ptr<paises> _paises;
    std::unique_ptr<transportista> _transportista;
    std::unique_ptr<configuracion> _configuracion;
    std::unique_ptr<operaciones> _operaciones;
    std::unique_ptr<lugares> _ref_lugares;
    std::unique_ptr<cou_vistas> _vistas;
    std::unique_ptr<Conocs> ConocsImp;
    std::unique_ptr<Manifs> ManifImp;
    std::unique_ptr<monedas> _monedas;
    std::unique_ptr<tipocambio> _tipocambio;
    std::unique_ptr<cliente> _consignatarios;
    std::unique_ptr<DEX> _dex;
    std::unique_ptr<tipo_doc> _tipo_doc;
    std::unique_ptr<cliente> _cliente;
    std::unique_ptr<Tbultos> _bultos;
    std::unique_ptr<sust_peli> _sust_peli;
    std::unique_ptr<tipos_mercaderia> _tipos_mercaderia;
};

} // namespace rez
