// Small pieces shared by the statements of the guide and manifest records.
#pragma once

#include "db/ImpQuery.h"
#include "db/lineas_sql.h"
#include "util/text.h"

#include <string>

namespace rez {

// Closes the query and clears its statement, ready for the next one.
inline void nueva_sentencia(TImpQuery& q) {
    q.Close();
    q.SQL().Clear();
}
inline std::string bit(bool b) {
    return b ? "1" : "0";
}
inline std::string num(long long v) {
    return IntToStr(v);
}
inline std::string num(int v) {
    return IntToStr(v);
}
inline std::string num(double v) {
    return FloatToStr(v);
}
// A stored flag counts as set only when it holds exactly 1.
inline bool es_uno(const TField& f) {
    return f.AsInteger() == 1;
}

// Sets state and numbering of every detail row of a guide in one of the detail tables.
inline void cambio_estado_detalle(TImpQuery& q, const std::string& tabla, int cod, int estado, int numerado) {
    nueva_sentencia(q);
    q.SQL().Add("update " + tabla);
    q.SQL().Add("set estado = " + num(estado));
    q.SQL().Add(", numerado = " + num(numerado));
    q.SQL().Add("where idCono = " + num(cod));
    q.ExecSQL();
}

} // namespace rez
