// What the two spreadsheet sources (pre-alerts and eShop orders) share: one row per guide on
// the first sheet of a workbook, one fixed manifest entry per batch, a new guide per first
// occurrence of a number, completed from the guide already recorded in the courier database,
// the row's consignee and card laid over it, one card payment, one row in the guide list.
#pragma once

#include "importers/planilla.h"
#include "importers/trabajo.h"

#include <span>
#include <string>

namespace rez {

// What one sheet row gives its new guide.
struct FilaPlanilla {
    std::string numero; // with the configured prefix
    std::string NombreCons;
    std::string fechaNacimientoCons; // "yyyyMMdd"
    std::string NumeroCons;
    std::string TelefonoCons;
    std::string CorreoCons;
    std::string tarjeta;
    std::string emisor;
    // Only the eShop sheet has these.
    std::string DireccionConsig;
    std::string NombreRemitente;
    double Bultos = 0;
    double ValorFOB = 0;
};

struct FuentePlanilla {
    const char* manifiesto;      // number of the fixed manifest entry, also the list's "Destino"
    int Trabajo::*id_manifiesto; // the placeholder manifest id the batch sets
    int columna_guia;            // the column that decides whether a row is read
    // Every column a read row reads, in the order it reads them: a row with an error cell in
    // any of them is skipped with a log line.
    std::span<const int> columnas;
    // Where the guide of a row may be recorded (under any manifest, looked for when the row is
    // read and again when its guide is saved), what the row then lays over it, and what becomes
    // of its lists.
    registro_previo registrada;
    // Reads the row's other columns in the source's order (the guide number column is not
    // empty); the number is formed after them.
    void (*leo_fila)(const Planilla& hoja, int fila, const std::string& archivo, FilaPlanilla& f);
    // Lays what only this source's row carries over the new guide, after the common fields.
    void (*completo_guia)(const FilaPlanilla& f, conocImport& guia);
};

// Imports the workbook `dir_in`/`archivo` of a spreadsheet source into the collection.
Lectura proceso_planilla(Trabajo& w, const std::string& dir_in, const std::string& archivo,
                         const FuentePlanilla& fuente);

// The fields every row of a sheet lays over a recorded guide: the consignee, the number and the
// fixed values. The card payment follows the recorded payments; recorded goods lines stay.
inline constexpr campos_guia kCamposFila{
    campo_guia::numero,       campo_guia::NombreCons, campo_guia::CodDocCons,          campo_guia::NumeroCons,
    campo_guia::TelefonoCons, campo_guia::CorreoCons, campo_guia::fechaNacimientoCons, campo_guia::Numerado,
    campo_guia::estado,       campo_guia::NumeroDNA,  campo_guia::tipo_registro,       campo_guia::descarga};
inline constexpr regla_detalle kPagoSeAgrega{true, false};
inline constexpr registro_previo registrada_en_cualquier_manifiesto(fusion_guia f) {
    return {registro_previo::lugar::cualquier_manifiesto, 0, f};
}

// The guide number: the configured prefix (when it is to be added) and the trimmed text.
std::string numero_guia(const Trabajo& w, const std::string& texto);
// A birth date cell as "yyyyMMdd"; empty gives day zero, 18991230. A number that is no date
// raises std::runtime_error naming the row and the file.
std::string fecha_nacimiento(const Planilla& hoja, int fila, int columna, const std::string& archivo);
// A document number without "-" and ".".
std::string documento_sin_signos(const std::string& texto);
// The card issuer as stored: its first four characters, "OCA" taken as "MAST".
std::string emisor_tarjeta(const std::string& texto);
// A number written with the decimal separator of the process locale (what the operator's
// regional settings give), nothing else; false when the text is empty or is not one.
bool numero_local(const std::string& texto, double& valor);

} // namespace rez
