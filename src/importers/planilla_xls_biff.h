// What FreeXL does not tell of an .xls sheet: which cells hold a logical value (it reads them
// as the numbers 1 and 0), which hold an error value (it reads them as empty), and what a
// formula cell's last result was (it reads every formula as empty); and which version of the
// format a file is.
#pragma once

#include "importers/planilla.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace rez {

struct CeldaXls {
    std::uint32_t fila;    // 0-based
    std::uint16_t columna; // 0-based
    Celda celda;           // logical (1 or 0), error (its code, "#N/A"), or a formula's result
};

// The logical and error cells and the formula cells (with the result the writer saved: a
// number, a text, a logical or error value, or nothing) of the first sheet of the workbook
// whose file bytes are given, in the order the sheet keeps them. Only what can be followed
// inside the bytes is read: a damaged file gives the cells found before the damage, or none.
std::vector<CeldaXls> celdas_sin_freexl(std::string_view archivo);

// The BIFF version of the workbook stream (8 for the format of 1997 and later, 5 for the one
// before it, 2 to 4 for older ones); 0 when the bytes hold no workbook stream.
int version_biff(std::string_view archivo);

} // namespace rez
