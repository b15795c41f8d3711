/*
 * Keeps the tariff items of one guide in PARTIDAS_ARANC. It reads and writes them, and it turns a
 * screen's rows back into items. salvo_lista compares the screen rows with the current items by
 * heading and country. It marks each item "A" (only on the screen), "M" (in both) or "B" (only in
 * the items). It then appends the "A" rows and removes or keeps the "B" items according to their
 * numbering.
 */
#include "model/partidas.h"

#include "catalogs/paises.h"
#include "model/sql_lineas.h"

namespace rez {

void partidas::cargo(int idConoc, TImpQuery& cons) {
    Clear();
    nueva_sentencia(cons);
    cons.SQL().Add("Select * from PARTIDAS_ARANC");
    // This table keys the guide by idConoc, not idCono as the other detail tables do.
    cons.SQL().Add("Where idConoc=" + num(idConoc));
    cons.SQL().Add("Order By Orden");
    cons.Open();
    for (; !cons.Eof(); cons.Next()) {
        item_partidas& p = add();
        p.partida = cons.FieldByName("partida").AsString();
        p.pais_origen = static_cast<int>(cons.FieldByName("origen").AsInteger());
        p.operacion = cons.FieldByName("operacion").AsString();
        // Tariff items count any positive value as numbered.
        p.numerado = cons.FieldByName("numerado").AsInteger() > 0;
        p.estado = static_cast<int>(cons.FieldByName("estado").AsInteger());
    }
    cons.Close();
}

void partidas::salvo(int idConoc, TImpQuery& cons) {
    cons.Close();
    // Positions always start at 1, with no `primera` as mercaderias and pagos have.
    int posicion = 1;
    for (const item_partidas& p : *this) {
        nueva_sentencia(cons);
        // numerado is written as 0 or 1, so a row saved here reads back with the same flag.
        cons.SQL().lines() =
            lineas_insert("Insert into PARTIDAS_ARANC values(",
                          {num(idConoc), num(posicion++), cons.StrQuoted(p.partida), num(p.pais_origen),
                           cons.StrQuoted(p.operacion), bit(p.numerado), num(p.estado)});
        cons.ExecSQL();
        cons.Close();
    }
}

// Each row's image is the item's estado; the country code becomes its name through the catalog.
std::vector<fila_partida> partidas::cargo_lista(paises& catalogo) const {
    std::vector<fila_partida> filas;
    for (const item_partidas& p : *this)
        filas.push_back({p.partida, catalogo.doy_nombre(p.pais_origen), p.estado});
    return filas;
}

void partidas::salvo_lista(const std::vector<fila_partida>& lista, paises& catalogo) {
    std::vector<item_partidas> nuevas;
    for (const fila_partida& f : lista) {
        item_partidas p;
        p.partida = f.partida;
        // The screen gives the country by name; the catalog turns it back into the code that
        // matching and saving use.
        p.pais_origen = catalogo.doy_codigo(f.pais);
        p.operacion = "A";
        nuevas.push_back(p);
    }
    // Every current item starts as "B" and becomes "M" when any screen row has its heading and
    // country. Matched items keep their estado and numbering, and the screen's image is not read
    // back.
    for (item_partidas& actual : *this) {
        actual.operacion = "B";
        for (item_partidas& n : nuevas) {
            if (actual.partida == n.partida && actual.pais_origen == n.pais_origen) {
                actual.operacion = "M";
                n.operacion = "M";
            }
        }
    }
    for (const item_partidas& n : nuevas) {
        // Only screen rows that matched no item are appended. They keep "A", are not numbered, and
        // take estado 9.
        if (n.operacion != "A") continue;
        item_partidas& agregada = add();
        agregada = n;
        agregada.numerado = false;
        agregada.estado = 9;
    }
    // Going from the end, each remove leaves the indices still to be visited unchanged. Example:
    // items A1/5, B2/7 (numbered) and C3/7, with screen rows A1/5 and D4/5. A1 becomes "M", D4 is
    // appended, B2 stays with estado 9, and C3 is removed.
    for (int i = Count() - 1; i >= 0; --i) {
        item_partidas& p = get_item(i);
        if (p.operacion != "B") continue;
        if (p.numerado)
            p.estado = 9; // customs already knows it: it stays, to be reported as removed
        else
            remove(i);
    }
}

} // namespace rez
