/*
 * Reads, writes and updates the goods lines of one guide in CONOC_MERCADERIAS. cargo replaces the
 * list with the rows in Orden order. salvo first cuts each line's texts to fit (ajusto) and then
 * inserts one row per item, numbering the positions itself. The cut texts stay in the items
 * afterwards. cambio_operacion works on the table rows only.
 */
#include "model/mercaderias.h"

#include "model/sql_lineas.h"

namespace rez {

void mercaderias::cargo(int idConoc, TImpQuery& cons) {
    Clear();
    nueva_sentencia(cons);
    cons.SQL().Add("Select * from CONOC_MERCADERIAS");
    cons.SQL().Add("Where idCono = " + num(idConoc));
    cons.SQL().Add("Order By Orden");
    cons.Open();
    for (; !cons.Eof(); cons.Next()) {
        mercaderia& m = add();
        m.conocimiento = static_cast<int>(cons.FieldByName("idCono").AsInteger());
        m.orden = static_cast<int>(cons.FieldByName("orden").AsInteger());
        // The IdMercaderia column holds the goods type as text; get_merca searches on it.
        m.tipoDeMercaderia = cons.FieldByName("IdMercaderia").AsString();
        m.descripcion = cons.FieldByName("descripcion").AsString();
        m.moneda = static_cast<int>(cons.FieldByName("moneda").AsInteger());
        m.uc = static_cast<int>(cons.FieldByName("uc").AsInteger());
        m.valor = cons.FieldByName("valor").AsFloat();
        m.cantidad = static_cast<int>(cons.FieldByName("cantidad").AsInteger());
        m.tipo_registro = cons.FieldByName("tipo_registro").AsString();
        m.estado = static_cast<int>(cons.FieldByName("estado").AsInteger());
        m.numerado = es_uno(cons.FieldByName("numerado"));
    }
    cons.Close();
}

void mercaderias::ajusto(DBConn& db, textos_cortados* cortes) {
    // Lines are counted from 1 in list order, the same numbering texto_cortado.linea uses for the
    // log.
    int linea = 0;
    for (mercaderia& m : *this) {
        ++linea;
        ajusto_texto(db, "CONOC_MERCADERIAS", "IdMercaderia", m.tipoDeMercaderia, cortes, linea);
        // The description is held to the smaller of 100 and the column's size, or to 100 when the
        // column reports no size.
        ajusto_texto(db, "CONOC_MERCADERIAS", "descripcion", m.descripcion, cortes, linea, 100);
        ajusto_texto(db, "CONOC_MERCADERIAS", "tipo_registro", m.tipo_registro, cortes, linea);
    }
}

void mercaderias::salvo(int idConoc, TImpQuery& cons, int primera, textos_cortados* cortes) {
    cons.Close();
    // Runs before any insert and changes the items themselves, so a caller sees the cut texts
    // after salvo.
    ajusto(cons.Database(), cortes);
    // Positions come from `primera`, not from each item's orden: with primera 4 and three items,
    // the rows get 4, 5 and 6.
    int posicion = primera;
    for (const mercaderia& m : *this) {
        nueva_sentencia(cons);
        // The values list names no columns, so its order (texts, tipo_registro, estado and
        // numerado before moneda, uc, valor and cantidad) must match the table's column order.
        cons.SQL().lines() =
            lineas_insert("Insert into CONOC_MERCADERIAS values(",
                          {num(idConoc), num(posicion++), cons.StrQuoted(m.tipoDeMercaderia),
                           cons.StrQuoted(m.descripcion), cons.StrQuoted(m.tipo_registro), num(m.estado),
                           bit(m.numerado), num(m.moneda), num(m.uc), num(m.valor), num(m.cantidad)});
        cons.ExecSQL();
        cons.Close();
    }
}

void mercaderias::cambio_operacion(int cod, int estado, int numerado, TImpQuery& cons) {
    cambio_estado_detalle(cons, "CONOC_MERCADERIAS", cod, estado, numerado);
}

// When several lines share the goods type, the last one is returned; nullptr when none has it.
const mercaderia* mercaderias::get_merca(const std::string& cod) const {
    return last_where([&](const mercaderia& m) { return m.tipoDeMercaderia == cod; });
}

} // namespace rez
