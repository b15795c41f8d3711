/*
 * Builds fields and reads them back. Every reader first raises ValorNoFinito for a field holding
 * infinity or not-a-number; otherwise null reads as "", 0 or 0.0.
 */
#include "db/TField.h"

#include "db/DBError.h"
#include "util/text.h"

#include <cmath>

namespace rez {

// A non-finite value is kept as empty text with a place naming only the column, until
// ubico_no_finito adds table and key.
TField TField::number_value(std::string name, double v) {
    if (!std::isfinite(v)) {
        TField f = text_value(std::move(name), std::string());
        f.no_finito_ = true;
        f.sitio_ = "la columna " + f.name_;
        return f;
    }
    TField f = text_value(std::move(name), FloatToStr(v));
    f.real_leido_ = true;
    f.real_ = v;
    return f;
}

// Example: column PESO, table guias, key 12 gives "la columna PESO de guias, fila 12"; an empty
// table or key leaves its part out.
void TField::ubico_no_finito(const std::string& tabla, const std::string& clave) {
    sitio_ = "la columna " + name_ + (tabla.empty() ? std::string() : " de " + tabla) +
             (clave.empty() ? std::string() : ", fila " + clave);
}

void TField::compruebo_finito() const {
    if (no_finito_) throw ValorNoFinito(sitio_);
}

std::string TField::AsString() const {
    compruebo_finito();
    return null_ ? std::string() : text_;
}

// Text that is not an integer is read as a number and rounded half away from zero: "2.5" gives 3;
// blank text gives 0.
long long TField::AsInteger() const {
    compruebo_finito();
    if (null_ || Trim(text_).empty()) return 0;
    long long v;
    if (TryStrToInt(text_, v)) return v;
    bool ok = false;
    double d = StrToFloatDef(text_, &ok);
    if (!ok) throw DBError("22018", 0, "'" + text_ + "' no es un valor entero valido");
    return std::llround(d);
}

double TField::AsFloat() const {
    compruebo_finito();
    if (null_) return 0;
    // The exact double read takes precedence over its 15-digit text.
    if (real_leido_) return real_;
    if (Trim(text_).empty()) return 0;
    bool ok = false;
    double d = StrToFloatDef(text_, &ok);
    if (!ok) throw DBError("22018", 0, "'" + text_ + "' no es un valor numerico valido");
    return d;
}

} // namespace rez
