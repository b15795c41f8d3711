/*
 * Keeps the five kinds' fixed definitions in one table, in button order, and looks them up by enum
 * value or by kind key by walking that table.
 */
#include "app/core/definicion_clases.h"

#include "util/text.h"

#include <stdexcept>

namespace rez {

namespace {
// Each kind with a placeholder manifest has its own value, counting down from 999999; JRX has a
// null member pointer and 0.
const DefinicionClase kClases[] = {
    {ClaseArchivo::JRX, " Archivo JRX", "jrx", "JRX", false, nullptr, 0, "JRX"},
    {ClaseArchivo::YUMO, " Archivo Yumo", "yumo", "YUMO", true, &Trabajo::idManifYumo, 999999, "Yumo"},
    {ClaseArchivo::VIAJES, " Archivo Viajes", "viajes", "VIAJES", true, &Trabajo::idManifViajes, 999998,
     "Viajes"},
    {ClaseArchivo::PREALERTA, " Archivo Pre alertas", "preAlerta", "PREALERTA", true,
     &Trabajo::idManifPreAlerta, 999997, "Pre alertas"},
    {ClaseArchivo::ESHOP, " Archivo eShop", "eShop", "ESHOP", true, &Trabajo::idManifEshop, 999996, "eShop"},
};
} // namespace

std::span<const DefinicionClase> clases_definidas() {
    return kClases;
}

const DefinicionClase& definicion(ClaseArchivo clase) {
    for (const DefinicionClase& d : kClases)
        if (d.clase == clase) return d;
    // Reached only by a value with no row; all five enum values have one.
    throw std::logic_error("clase de archivo desconocida");
}

// Characters are replaced in place, so the length stays the same: "a\r\nb" becomes "a  b".
std::string en_una_linea(std::string texto) {
    for (char& c : texto)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    return texto;
}

bool clase_por_nombre(const std::string& nombre, ClaseArchivo& clase) {
    for (const DefinicionClase& d : kClases) {
        // SameText ignores letter case, so "ESHOP" finds the eShop row.
        if (SameText(nombre, d.clave)) {
            clase = d.clase;
            return true;
        }
    }
    return false;
}

} // namespace rez
