#include "model/escritura_fusion.h"

#include "model/conoc_base.h"
#include "model/sql_lineas.h"

#include <algorithm>

namespace rez {

namespace {

void ejecuto(TImpQuery& q, const std::string& sentencia) {
    nueva_sentencia(q);
    q.SQL().Add(sentencia);
    q.ExecSQL();
}

template <class Lista>
void escribo_lista(TImpQuery& q, const char* tabla, int id, const Lista& registradas, Lista& fuente,
                   const destino_lineas& d) {
    const std::string de_la_guia = " where idCono=" + num(id);
    if (d.reemplaza) {
        ejecuto(q, std::string("delete from ") + tabla + de_la_guia);
        fuente.salvo(id, q);
        return;
    }
    // A line to be sent again must not say it was numbered; its data stay as recorded.
    if (d.como_nuevas)
        ejecuto(q,
                std::string("update ") + tabla + " set tipo_registro='A', estado=9, numerado=0" + de_la_guia);
    if (d.agregadas.empty()) return;
    Lista nuevas;
    for (int i : d.agregadas)
        nuevas.add() = fuente.get_item(i);
    int ultima = 0;
    for (const auto& linea : registradas)
        ultima = std::max(ultima, linea.orden);
    nuevas.salvo(id, q, ultima + 1);
}

} // namespace

void escribo_lineas_fusionadas(TImpQuery& q, const conoc_base& registrada, conoc_base& guia,
                               const fusion_guia& f) {
    // The source's lines are compared with the recorded ones as the rows hold them: cut first.
    guia.pagos.ajusto(q.Database(), &guia.cortes);
    guia.mercaderias.ajusto(q.Database(), &guia.cortes);
    escribo_lista(q, "CONOC_PAGOS", registrada.id, registrada.pagos, guia.pagos,
                  destino(registrada.pagos, guia.pagos, f.pagos));
    escribo_lista(q, "CONOC_MERCADERIAS", registrada.id, registrada.mercaderias, guia.mercaderias,
                  destino(registrada.mercaderias, guia.mercaderias, f.mercaderias));
}

} // namespace rez
