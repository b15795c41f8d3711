/*
 * Reads, writes and updates the single-window document lines of one guide in CONOC_VUCE. cargo
 * replaces the list with the guide's rows. salvo inserts each item as it stands, with no position
 * numbering and no fitting of texts. Look-ups match code, number and line together.
 * cambio_operacion changes the stored rows only.
 */
#include "model/vuces.h"

#include "model/sql_lineas.h"

namespace rez {

void vuces::cargo(int idConoc, TImpQuery& cons) {
    Clear();
    nueva_sentencia(cons);
    cons.SQL().Add("Select * from CONOC_VUCE");
    cons.SQL().Add("Where idCono = " + num(idConoc));
    // No Order By, so the items come in whatever order the database returns.
    cons.Open();
    for (; !cons.Eof(); cons.Next()) {
        vuce& v = add();
        v.idConoc = static_cast<int>(cons.FieldByName("idCono").AsInteger());
        v.codigo = cons.FieldByName("codigo").AsString();
        v.numero = cons.FieldByName("numero").AsString();
        // The line number comes from the row itself, not from the item's place in the list.
        v.linea = static_cast<int>(cons.FieldByName("linea").AsInteger());
        v.cantidad = cons.FieldByName("cantidad").AsFloat();
        // The line's value is read back too, so that a load followed by a save keeps it.
        v.valor = cons.FieldByName("valor").AsFloat();
        v.peso = cons.FieldByName("peso").AsFloat();
        v.tipo_registro = cons.FieldByName("tipo_registro").AsString();
        v.estado = static_cast<int>(cons.FieldByName("estado").AsInteger());
        v.numerado = es_uno(cons.FieldByName("numerado"));
    }
    cons.Close();
}

void vuces::salvo(int idConoc, TImpQuery& cons) {
    // Each item keeps its own linea, so two items with the same code, number and line are both
    // inserted.
    cons.Close();
    for (const vuce& v : *this) {
        nueva_sentencia(cons);
        cons.SQL().lines() = lineas_insert("Insert into CONOC_VUCE values(",
                                           {num(idConoc), cons.StrQuoted(v.codigo), cons.StrQuoted(v.numero),
                                            num(v.linea), num(v.cantidad), num(v.valor), num(v.peso),
                                            cons.StrQuoted(v.tipo_registro), num(v.estado), bit(v.numerado)});
        cons.ExecSQL();
        cons.Close();
    }
}

void vuces::cambio_operacion(int cod, int estado, int numerado, TImpQuery& cons) {
    cambio_estado_detalle(cons, "CONOC_VUCE", cod, estado, numerado);
}

// The last item matching all three keys wins; nullptr when none matches.
const vuce* vuces::get_vuce(const std::string& codigo, const std::string& numero, int linea) const {
    return last_where(
        [&](const vuce& v) { return v.codigo == codigo && v.numero == numero && v.linea == linea; });
}

} // namespace rez
