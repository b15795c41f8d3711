/*
 * Loads and saves a guide's associations with customs documents in CONOC_ASOC, where rows are
 * keyed by the guide id and a position. cargo replaces the list in memory with the stored rows in
 * position order. salvo inserts every association in memory as a new row, and cambio_operacion
 * changes the state of every row of one guide and operation. Every method reuses the query object
 * the caller passes.
 */
#include "model/asociaciones.h"

#include "model/sql_lineas.h"

namespace rez {

// The list is cleared first, so a reload never appends to rows already in memory. The
// in-memory-only flags start false on every loaded row.
void asociaciones::cargo(int idConoc, TImpQuery& cons) {
    Clear();
    nueva_sentencia(cons);
    cons.SQL().Add("select * from CONOC_ASOC where idCono=" + num(idConoc));
    cons.SQL().Add("order by orden");
    cons.Open();
    for (; !cons.Eof(); cons.Next()) {
        asociacion& a = add();
        a.tipo_doc = static_cast<int>(cons.FieldByName("tipo_doc").AsInteger());
        a.cantidad = cons.FieldByName("cantidad").AsFloat();
        a.numero_doc = cons.FieldByName("num_doc").AsString();
        a.aduana = static_cast<int>(cons.FieldByName("aduana").AsInteger());
        a.ano_prese = static_cast<int>(cons.FieldByName("ano").AsInteger());
        a.nume_serie = static_cast<int>(cons.FieldByName("serie").AsInteger());
        a.estado = static_cast<int>(cons.FieldByName("estado").AsInteger());
        a.numerado = es_uno(cons.FieldByName("numerado"));
        a.operacion = cons.FieldByName("operacion").AsString();
    }
}

// Only inserts, so the guide's old rows must already be gone; conoc_base::escribo deletes them
// with borro_detalles before calling this.
void asociaciones::salvo(int idConoc, TImpQuery& cons) {
    cons.Close();
    int posicion = 0;
    for (const asociacion& a : *this) {
        nueva_sentencia(cons);
        // Each association takes two statements: an insert of the key alone (guide id and
        // position), then an update of every other column matched on that key.
        cons.SQL().lines() =
            lineas_insert("Insert into CONOC_ASOC (idcono,orden) values(", {num(idConoc), num(posicion)});
        cons.ExecSQL();
        nueva_sentencia(cons);
        cons.SQL().lines() = lineas_update("update CONOC_ASOC set ",
                                           {
                                               "tipo_doc=" + num(a.tipo_doc),
                                               "cantidad=" + num(a.cantidad),
                                               "num_doc=" + cons.StrQuoted(a.numero_doc),
                                               "aduana=" + num(a.aduana),
                                               "ano=" + num(a.ano_prese),
                                               "serie=" + num(a.nume_serie),
                                               "estado=" + num(a.estado),
                                               "numerado=" + bit(a.numerado),
                                               "operacion=" + cons.StrQuoted(a.operacion),
                                           },
                                           {"where idcono=" + num(idConoc), "and orden=" + num(posicion)});
        cons.ExecSQL();
        cons.Close();
        // Positions are renumbered from 0 in list order, whatever positions the rows had when they
        // were loaded.
        ++posicion;
    }
}

// Affects every association of guide `cod` that carries this operation, not just one row.
void asociaciones::cambio_operacion(int cod, int estado, const std::string& operacion, TImpQuery& cons) {
    nueva_sentencia(cons);
    cons.SQL().Add("update CONOC_ASOC");
    cons.SQL().Add("set estado = " + num(estado));
    cons.SQL().Add("where operacion = " + cons.StrQuoted(operacion));
    cons.SQL().Add("and idCono = " + num(cod));
    cons.ExecSQL();
}

} // namespace rez
