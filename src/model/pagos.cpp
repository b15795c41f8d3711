/*
 * Reads, writes and updates the payments of one guide in CONOC_PAGOS. cargo replaces the list with
 * the rows in Orden order. salvo first cuts every payment's texts to fit (ajusto) and then inserts
 * one row per item, numbering positions from `primera`. Look-ups match form, issuer and card
 * digits together. cambio_operacion updates the stored rows only.
 */
#include "model/pagos.h"

#include "model/sql_lineas.h"

namespace rez {

void pagos::cargo(int idConoc, TImpQuery& cons) {
    Clear();
    nueva_sentencia(cons);
    cons.SQL().Add("Select * from CONOC_PAGOS");
    cons.SQL().Add("Where idCono = " + num(idConoc));
    cons.SQL().Add("Order By Orden");
    cons.Open();
    for (; !cons.Eof(); cons.Next()) {
        pago& p = add();
        p.conocimiento = static_cast<int>(cons.FieldByName("idCono").AsInteger());
        p.orden = static_cast<int>(cons.FieldByName("orden").AsInteger());
        // The formaPago column fills formaDePago; ajusto and salvo use that same column name.
        p.formaDePago = cons.FieldByName("formaPago").AsString();
        p.emisor = cons.FieldByName("emisor").AsString();
        p.tarjeta = cons.FieldByName("tarjeta").AsString();
        p.tipo_registro = cons.FieldByName("tipo_registro").AsString();
        p.estado = static_cast<int>(cons.FieldByName("estado").AsInteger());
        p.numerado = es_uno(cons.FieldByName("numerado"));
    }
    cons.Close();
}

void pagos::ajusto(DBConn& db, textos_cortados* cortes) {
    // Payments are counted from 1 in list order for the log of cuts.
    int linea = 0;
    for (pago& p : *this) {
        ++linea;
        // No bound of its own is given, so each of the four texts is held only to its column's
        // size.
        ajusto_texto(db, "CONOC_PAGOS", "formaPago", p.formaDePago, cortes, linea);
        ajusto_texto(db, "CONOC_PAGOS", "emisor", p.emisor, cortes, linea);
        ajusto_texto(db, "CONOC_PAGOS", "tarjeta", p.tarjeta, cortes, linea);
        ajusto_texto(db, "CONOC_PAGOS", "tipo_registro", p.tipo_registro, cortes, linea);
    }
}

void pagos::salvo(int idConoc, TImpQuery& cons, int primera, textos_cortados* cortes) {
    cons.Close();
    ajusto(cons.Database(), cortes);
    // Each row's position is primera plus its place in the list; the item's orden field is not
    // written.
    int posicion = primera;
    for (const pago& p : *this) {
        nueva_sentencia(cons);
        // The values go in without column names, so their order must match the table's columns.
        cons.SQL().lines() = lineas_insert("Insert into CONOC_PAGOS values(",
                                           {num(idConoc), num(posicion++), cons.StrQuoted(p.formaDePago),
                                            cons.StrQuoted(p.emisor), cons.StrQuoted(p.tarjeta),
                                            cons.StrQuoted(p.tipo_registro), num(p.estado), bit(p.numerado)});
        cons.ExecSQL();
        cons.Close();
    }
}

void pagos::cambio_operacion(int cod, int estado, int numerado, TImpQuery& cons) {
    cambio_estado_detalle(cons, "CONOC_PAGOS", cod, estado, numerado);
}

// All three texts must be equal exactly, with case counted; the last matching payment wins, and
// nullptr means no match.
const pago* pagos::get_Pago(const std::string& tipo, const std::string& emisor,
                            const std::string& digitos) const {
    return last_where(
        [&](const pago& p) { return p.formaDePago == tipo && p.emisor == emisor && p.tarjeta == digitos; });
}

// True when get_Pago finds a payment.
bool pagos::existe(const std::string& tipo, const std::string& emisor, const std::string& digitos) const {
    return get_Pago(tipo, emisor, digitos) != nullptr;
}

} // namespace rez
