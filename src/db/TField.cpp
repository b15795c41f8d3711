#include "db/TField.h"

#include "db/DBError.h"
#include "util/text.h"

#include <cmath>

namespace rez {

TField TField::number_value(std::string name, double v) {
    TField f = text_value(std::move(name), FloatToStr(v));
    f.real_leido_ = true;
    f.real_ = v;
    return f;
}

long long TField::AsInteger() const {
    if (null_ || Trim(text_).empty()) return 0;
    long long v;
    if (TryStrToInt(text_, v)) return v;
    bool ok = false;
    double d = StrToFloatDef(text_, &ok);
    if (!ok) throw DBError("22018", 0, "'" + text_ + "' no es un valor entero valido");
    return std::llround(d);
}

double TField::AsFloat() const {
    if (null_) return 0;
    if (real_leido_) return real_;
    if (Trim(text_).empty()) return 0;
    bool ok = false;
    double d = StrToFloatDef(text_, &ok);
    if (!ok) throw DBError("22018", 0, "'" + text_ + "' no es un valor numerico valido");
    return d;
}

} // namespace rez
