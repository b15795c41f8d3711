// A guide (house waybill) as the importers build it and the save run writes it.
#pragma once

#include "model/conoc_base.h"
#include "model/grabacion_guia.h"

namespace rez {

class conocImport : public conoc_base {
public:
    // The flag is accepted for the callers' sake and has no effect on this class.
    conocImport(DBConn& db, const entorno_guia& entorno, bool crearIndicePrimario = false);

    // Writes the guide row and its detail rows: 2 when written, 3 when the row's update failed or
    // a number could not be written (nothing of the guide is then written, `motivo_no_grabada`
    // says why).
    int salvo();
    // The same save, typed, with `tambien` written in the guide's own transaction.
    GrabacionGuia salvo(const EnLaMismaTransaccion& tambien);
    int nuevo_numero();
    int doy_id_conoc(int idmanif, const std::string& nro);
    void baja(int cod);

protected:
    int reservo_id(TImpQuery& q) override;
    std::string archivo_sentencia() const override { return "consulta.txt"; }
};

} // namespace rez
