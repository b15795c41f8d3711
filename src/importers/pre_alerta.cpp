/*
 * Reads pre-alert workbooks through the shared spreadsheet reader: proceso_excel_pre_alerta passes
 * the file to proceso_planilla with kPreAlerta, which names the source, points at the Trabajo
 * field holding the PreAlerta manifest id, lists columns 1 to 8 and supplies leo_fila_pre_alerta,
 * which fills each row's consignee, card and contact fields from those columns.
 */
#include "importers/pre_alerta.h"

#include "importers/planilla_guias.h"
#include "util/text.h"

namespace rez {

namespace {

// Guide number, name, birth date, document, card digits, card issuer, telephone, e-mail.
void leo_fila_pre_alerta(const Planilla& hoja, int r, const std::string& archivo, FilaPlanilla& f) {
    f.NombreCons = reduce_double_blanks(UpperCase(Trim(hoja.texto(r, 2))));
    f.fechaNacimientoCons = fecha_nacimiento(hoja, r, 3, archivo);
    f.NumeroCons = documento_sin_signos(Trim(hoja.texto(r, 4)));
    // Only the first four characters of the trimmed card text are kept.
    f.tarjeta = left_chars(Trim(hoja.texto(r, 5)), 4);
    f.emisor = emisor_tarjeta(Trim(hoja.texto(r, 6)));
    f.TelefonoCons = Trim(hoja.texto(r, 7));
    f.CorreoCons = Trim(hoja.texto(r, 8));
}

constexpr int kColumnas[] = {1, 2, 3, 4, 5, 6, 7, 8};

const FuentePlanilla kPreAlerta{"PreAlerta",
                                &Trabajo::idManifPreAlerta,
                                1,
                                kColumnas,
                                registrada_en_cualquier_manifiesto({kCamposFila, kPagoSeAgrega, {}}),
                                &leo_fila_pre_alerta,
                                nullptr};

} // namespace

Lectura proceso_excel_pre_alerta(Trabajo& w, const std::string& dir_in, const std::string& archivo) {
    return proceso_planilla(w, dir_in, archivo, kPreAlerta);
}

} // namespace rez
