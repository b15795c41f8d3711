#include "model/asociaciones.h"

#include "model/sql_lineas.h"

namespace rez {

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

void asociaciones::salvo(int idConoc, TImpQuery& cons) {
    cons.Close();
    int posicion = 0;
    for (const asociacion& a : *this) {
        nueva_sentencia(cons);
        cons.SQL().Add("Insert into CONOC_ASOC (idcono,orden) values(");
        cons.SQL().Add(num(idConoc) + ",");
        cons.SQL().Add(num(posicion) + ")");
        cons.ExecSQL();
        nueva_sentencia(cons);
        auto& s = cons.SQL();
        s.Add("update CONOC_ASOC set ");
        s.Add("tipo_doc=" + num(a.tipo_doc) + ",");
        s.Add("cantidad=" + num(a.cantidad) + ",");
        s.Add("num_doc=" + cons.StrQuoted(a.numero_doc) + ",");
        s.Add("aduana=" + num(a.aduana) + ",");
        s.Add("ano=" + num(a.ano_prese) + ",");
        s.Add("serie=" + num(a.nume_serie) + ",");
        s.Add("estado=" + num(a.estado) + ",");
        s.Add(std::string("numerado=") + bit(a.numerado) + ",");
        s.Add("operacion=" + cons.StrQuoted(a.operacion));
        s.Add("where idcono=" + num(idConoc));
        s.Add("and orden=" + num(posicion));
        cons.ExecSQL();
        cons.Close();
        ++posicion;
    }
}

void asociaciones::cambio_operacion(int cod, int estado, const std::string& operacion, TImpQuery& cons) {
    nueva_sentencia(cons);
    cons.SQL().Add("update CONOC_ASOC");
    cons.SQL().Add("set estado = " + num(estado));
    cons.SQL().Add("where operacion = " + cons.StrQuoted(operacion));
    cons.SQL().Add("and idCono = " + num(cod));
    cons.ExecSQL();
}

} // namespace rez
