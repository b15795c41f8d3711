/*
 * Writes and reads the summary line of a run. texto_resumen_corrida puts the five key=value fields
 * in a fixed order. leo_resumen_corrida takes a whole log line and first checks the time and the
 * bracketed kind. It then walks the same keys in the same order through campo, and each call moves
 * one shared position forward. Another key order, an extra blank or trailing text makes the
 * reading fail.
 */
#include "app/core/resumen_corrida.h"

#include "util/digitos.h"

#include <string_view>

namespace rez {

namespace {

// The number after "<clave>=" at `pos`, up to the next blank or the end; `pos` moves past it.
bool campo(std::string_view linea, std::size_t& pos, std::string_view clave, long long& valor) {
    // The key must stand at `pos` with '=' right after it; the size check keeps that index inside
    // the line.
    if (linea.substr(pos, clave.size()) != clave || pos + clave.size() >= linea.size() ||
        linea[pos + clave.size()] != '=')
        return false;
    pos += clave.size() + 1;
    std::size_t fin = linea.find(' ', pos);
    if (fin == std::string_view::npos) fin = linea.size();
    // The value runs up to the next blank and must pass entero_acotado with 1LL << 40 as its
    // bound.
    if (!entero_acotado(linea.substr(pos, fin - pos), 1LL << 40, valor)) return false;
    // After the last field `pos` lands on the line's end; otherwise it skips exactly one blank, so
    // two blanks before the next key make that key mismatch.
    pos = fin == linea.size() ? fin : fin + 1;
    return true;
}

} // namespace

std::string texto_resumen_corrida(long pid, int estado, int grabadas, int no_grabadas, int rechazados) {
    return "Resumen pid=" + std::to_string(pid) + " estado=" + std::to_string(estado) +
           " grabadas=" + std::to_string(grabadas) + " no_grabadas=" + std::to_string(no_grabadas) +
           " rechazados=" + std::to_string(rechazados);
}

bool leo_resumen_corrida(const std::string& texto, ResumenCorrida& r) {
    const std::string_view linea(texto);
    int h = 0, m = 0, s = 0;
    // The fixed prefix "HH:MM:SS [": colons at 2 and 5, a blank at 8, '[' at 9. For "07:15:02
    // [JRX] Resumen ..." digitos reads 07, 15 and 02.
    if (linea.size() < 12 || linea[2] != ':' || linea[5] != ':' || linea[8] != ' ' || linea[9] != '[' ||
        !digitos(linea, 0, 2, h) || !digitos(linea, 3, 2, m) || !digitos(linea, 6, 2, s))
        return false;
    // The kind ends at the first "] " after the '['.
    const std::size_t cierre = linea.find("] ", 10);
    if (cierre == std::string_view::npos) return false;
    std::size_t pos = cierre + 2;
    constexpr std::string_view kResumen = "Resumen ";
    if (linea.substr(pos, kResumen.size()) != kResumen) return false;
    pos += kResumen.size();
    long long v[5] = {};
    const char* const claves[] = {"pid", "estado", "grabadas", "no_grabadas", "rechazados"};
    for (int i = 0; i < 5; ++i)
        if (!campo(linea, pos, claves[i], v[i])) return false;
    // Nothing may follow the last field.
    if (pos != linea.size()) return false;
    // `r` is written only after every check has passed, so a false return leaves it as it was.
    r.hora = std::string(linea.substr(0, 8));
    r.clase = std::string(linea.substr(10, cierre - 10));
    r.pid = static_cast<long>(v[0]);
    r.estado = static_cast<int>(v[1]);
    r.grabadas = static_cast<int>(v[2]);
    r.no_grabadas = static_cast<int>(v[3]);
    r.rechazados = static_cast<int>(v[4]);
    return true;
}

} // namespace rez
