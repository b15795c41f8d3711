// What FreeXL does not tell of an .xls sheet: which cells hold a logical value (it reads them
// as the numbers 1 and 0) and which hold an error value (it reads them as empty), typed as
// constants or kept as the last result of a formula.
#pragma once

#include "importers/planilla.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace rez {

struct CeldaXls {
    std::uint32_t fila;    // 0-based
    std::uint16_t columna; // 0-based
    Celda celda;           // logical (1 or 0) or error (its code, "#N/A")
};

// The logical and error cells of the first sheet of the workbook whose file bytes are given,
// in the order the sheet keeps them. Only what can be followed inside the bytes is read: a
// damaged file gives the cells found before the damage, or none.
std::vector<CeldaXls> logicos_y_errores_xls(std::string_view archivo);

} // namespace rez
