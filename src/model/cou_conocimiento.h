// The courier database's full guide class: the same row as the import guide plus images and
// single-window lines. The importers use one instance to look up guides already recorded.
#pragma once

#include "model/conoc_base.h"
#include "model/imagenes.h"
#include "model/vuces.h"

namespace rez {

class conocimiento : public conoc_base {
public:
    // With `crearIndicePrimario` the guide table is cleaned of rows without a key and its
    // unique indexes are made sure of.
    conocimiento(DBConn& db, const entorno_guia& entorno, bool crearIndicePrimario);

    ::rez::imagenes imagenes;
    ::rez::vuces vuces;
    TImpQuery cons_Rep;

    void inicializo() { conoc_base::inicializo(); }
    int salvo();
    // Guide `nro` among the guides of manifests of direction `tipo` (and manifest `idmanif`
    // when it is not 0).
    int doy_id_conoc(int idmanif, const std::string& nro, int tipo);
    // Guide `nro` in manifest `idmanif`, or in any manifest when it is 0.
    int doy_id_conoc_por_manif(int idmanif, const std::string& nro, int tipo);
    int nuevo_numero(TImpQuery* q = nullptr);
    void baja(int cod);
    // Inserts a key-only row with the first free key from `IdConoc` on, and returns that key.
    int agrego_ID(int IdConoc);
    void crear_indice_primario();

    static constexpr int kMaxIdTries = 1000;

protected:
    int reservo_id(TImpQuery& q) override;
    std::string archivo_sentencia() const override { return "conoc.txt"; }
    void borro_detalles_extra(TImpQuery& q) override;
    void salvo_detalles_extra(TImpQuery& q) override;
    void cargo_detalles_extra(TImpQuery& q) override;

private:
    TImpQuery cons1;
    TImpQuery cons_numeracion;
};

} // namespace rez
