/*
 * Reads, writes and updates the image rows of one guide in CONOC_IMAGENES through a query the
 * caller passes in. cargo replaces the list with that guide's rows in secuencial order. salvo
 * inserts one row per item. cambio_operacion updates the rows in the table, not the items in
 * memory. Look-ups return the last match.
 */
#include "model/imagenes.h"

#include "model/sql_lineas.h"

namespace rez {

void imagenes::cargo(int idConoc, TImpQuery& cons) {
    // Cleared first, so a second load replaces the items instead of adding to them.
    Clear();
    nueva_sentencia(cons);
    cons.SQL().Add("Select * from CONOC_IMAGENES");
    cons.SQL().Add("Where idCono = " + num(idConoc));
    cons.SQL().Add("Order By secuencial");
    cons.Open();
    for (; !cons.Eof(); cons.Next()) {
        imagen& i = add();
        i.idConoc = static_cast<int>(cons.FieldByName("idCono").AsInteger());
        i.secuencial = static_cast<int>(cons.FieldByName("secuencial").AsInteger());
        i.numero = static_cast<int>(cons.FieldByName("numero").AsInteger());
        i.tipo_registro = cons.FieldByName("tipo_registro").AsString();
        i.estado = static_cast<int>(cons.FieldByName("estado").AsInteger());
        // Only a stored 1 counts as numbered, so a 2 reads as false here (partidas reads any
        // positive value as numbered).
        i.numerado = es_uno(cons.FieldByName("numerado"));
    }
    cons.Close();
}

void imagenes::salvo(int idConoc, TImpQuery& cons) {
    // Every row takes the `idConoc` argument; the item's own idConoc field is never written.
    cons.Close();
    for (const imagen& i : *this) {
        nueva_sentencia(cons);
        cons.SQL().lines() = lineas_insert("Insert into CONOC_IMAGENES values(",
                                           {num(idConoc), num(i.secuencial), num(i.numero),
                                            cons.StrQuoted(i.tipo_registro), num(i.estado), bit(i.numerado)});
        cons.ExecSQL();
        cons.Close();
    }
}

void imagenes::cambio_operacion(int cod, int estado, int numerado, TImpQuery& cons) {
    cambio_estado_detalle(cons, "CONOC_IMAGENES", cod, estado, numerado);
}

// With two items of the same secuencial and numero, the later one in the list is returned; nullptr
// when none matches.
const imagen* imagenes::get_imagen(int secuencial, int numero) const {
    return last_where([&](const imagen& i) { return i.secuencial == secuencial && i.numero == numero; });
}

} // namespace rez
