#include "catalogs/indice_lineas.h"

#include "catalogs/consulta.h"
#include "db/Transaccion.h"
#include "db/bloqueos.h"
#include "db/indices.h"
#include "util/text.h"

namespace rez {

using namespace catalogo;

namespace {

enum class Forma { Falta, SoloGuia, Otra };

Forma forma_del_indice(DBConn& db, const std::string& indice, const std::string& tabla) {
    const std::vector<std::string> columnas = columnas_del_indice(db, tabla, indice);
    if (columnas.empty()) return Forma::Falta;
    if (columnas.size() == 1 && UpperCase(columnas[0]) == "IDCONO") return Forma::SoloGuia;
    return Forma::Otra;
}

} // namespace

void aseguro_indice_lineas(DBConn& db, const std::string& indice, const std::string& tabla) {
    TImpQuery q(db);
    const std::string crear = "create unique index " + indice + " on " + tabla + " (idCono, orden)";
    const Forma forma = forma_del_indice(db, indice, tabla);
    // There since an earlier start, or in a shape the agency chose: nothing to do.
    if (forma == Forma::Otra) return;
    if (forma == Forma::Falta) {
        // A refusal (another start created it meanwhile) is swallowed.
        ejecuto_protegido(q, {crear});
        return;
    }
    Transaccion tx(db);
    bloqueo_nombre(q, "indices de inicio", indice);
    // Another start may have replaced it while this one waited for the lock.
    if (forma_del_indice(db, indice, tabla) == Forma::SoloGuia) {
        ejecuto(q, {"drop index " + indice});
        ejecuto(q, {crear});
        db.avisa("Indice " + indice +
                 " reemplazado: era unico sobre idCono y rechazaba la segunda linea de cada "
                 "guia; ahora es unico sobre " +
                 tabla + " (idCono, orden)");
    }
    tx.confirmar();
}

} // namespace rez
