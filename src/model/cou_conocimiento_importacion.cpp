/*
 * Stores import guides through conoc_base. Both `salvo` overloads hand the shared `cons` query to
 * the base class's guide save, and `reservo_id` gives a new guide its key from `ProximoCodigo` on
 * the id column of CONOCIMIENTOS without inserting any row. The look-ups and the delete rebuild
 * their statement on `cons`, so a result read from it lasts only until the next call.
 */
#include "model/cou_conocimiento_importacion.h"

#include "model/sql_lineas.h"

namespace rez {

conocImport::conocImport(DBConn& db, const entorno_guia& entorno, bool /*crearIndicePrimario*/)
    : conoc_base(db, entorno) {}

int conocImport::salvo() {
    return salvo_guia(cons);
}

GrabacionGuia conocImport::salvo(const EnLaMismaTransaccion& tambien) {
    return grabo_guia(*this, cons, tambien);
}

int conocImport::reservo_id(TImpQuery& q) {
    return static_cast<int>(q.ProximoCodigo("CONOCIMIENTOS", 0, "id"));
}

int conocImport::nuevo_numero() {
    nueva_sentencia(cons);
    cons.SQL().Add("select max(id) as num from CONOCIMIENTOS");
    cons.Open();
    // One above the largest key: when the largest id is 40, this returns 41.
    return static_cast<int>(cons.FieldByName("num").AsInteger()) + 1;
}

// Returns 0 when guide `nro` is not in manifest `idmanif`. A manifest of 0 is matched as it stands
// and does not mean any manifest.
int conocImport::doy_id_conoc(int idmanif, const std::string& nro) {
    nueva_sentencia(cons);
    cons.SQL().Add("select id from CONOCIMIENTOS");
    cons.SQL().Add("where numero=" + cons.StrQuoted(nro));
    cons.SQL().Add("and manifiesto=" + num(idmanif));
    cons.Open();
    return cons.Eof() ? 0 : static_cast<int>(cons.FieldByName("id").AsInteger());
}

// Only the guide row is deleted; no detail rows are removed here.
void conocImport::baja(int cod) {
    nueva_sentencia(cons);
    cons.SQL().Add("delete from CONOCIMIENTOS");
    cons.SQL().Add("where id=" + num(cod));
    cons.ExecSQL();
}

} // namespace rez
