#include "model/cou_conocimiento.h"

#include "catalogs/consulta.h"
#include "catalogs/indice_lineas.h"
#include "model/sql_lineas.h"

namespace rez {

conocimiento::conocimiento(DBConn& db, const entorno_guia& entorno, bool crearIndicePrimario)
    : conoc_base(db, entorno), cons_Rep(db), cons1(db), cons_numeracion(db) {
    if (crearIndicePrimario) crear_indice_primario();
}

void conocimiento::crear_indice_primario() {
    // Rows without a key, left by a failed save of long ago, go; looked for first, so that a
    // start with nothing to clean writes nothing, and waits for no program saving guides.
    nueva_sentencia(cons);
    cons.SQL().Add("select id from CONOCIMIENTOS where id is null");
    cons.Open();
    const bool sin_clave = !cons.Eof();
    nueva_sentencia(cons);
    if (sin_clave) {
        cons.SQL().Add("delete from CONOCIMIENTOS where id is null");
        cons.ExecSQL();
    }
    // Present since an earlier start, or refused by the engine: the start goes on.
    catalogo::creo_indice_si_falta(cons, "create unique index CONOCIMIENTOSX01 on CONOCIMIENTOS (id)",
                                   "CONOCIMIENTOSX01", "CONOCIMIENTOS");
    // The goods and payment tables hold one row per line of a guide: their unique indexes go
    // over the guide key and the line position, so that a guide may have several lines.
    aseguro_indice_lineas(db_, "CONOC_MERCADERIASX01", "CONOC_MERCADERIAS");
    aseguro_indice_lineas(db_, "CONOC_PAGOSX01", "CONOC_PAGOS");
}

int conocimiento::salvo() {
    // Each save works on a query object of its own.
    TImpQuery q(db_);
    return salvo_guia(q);
}

int conocimiento::reservo_id(TImpQuery& q) {
    int nuevo = nuevo_numero();
    nueva_sentencia(q);
    q.SQL().Add("insert into CONOCIMIENTOS (id) values (" + num(nuevo) + ")");
    q.ExecSQL();
    return nuevo;
}

void conocimiento::borro_detalles_extra(TImpQuery& q) {
    for (const char* sentencia :
         {"delete from CONOC_IMAGENES where idCono=", "delete from CONOC_VUCE where idCono="}) {
        nueva_sentencia(q);
        q.SQL().Add(sentencia + num(id));
        q.ExecSQL();
    }
}

void conocimiento::salvo_detalles_extra(TImpQuery& q) {
    if (!imagenes.empty()) imagenes.salvo(id, q);
    if (!vuces.empty()) vuces.salvo(id, q);
}

void conocimiento::cargo_detalles_extra(TImpQuery& q) {
    imagenes.cargo(id, q);
    vuces.cargo(id, q);
}

int conocimiento::doy_id_conoc(int idmanif, const std::string& nro, int tipo) {
    nueva_sentencia(cons);
    cons.SQL().Add("select c.id from CONOCIMIENTOS c, MANIFIESTOS m");
    cons.SQL().Add("where c.numero=" + cons.StrQuoted(nro));
    cons.SQL().Add("and c.manifiesto = m.id ");
    if (idmanif != 0) cons.SQL().Add("and m.id=" + num(idmanif));
    cons.SQL().Add("and m.tipo_manif = " + num(tipo));
    cons.Open();
    return cons.Eof() ? 0 : static_cast<int>(cons.FieldByName("id").AsInteger());
}

int conocimiento::doy_id_conoc_por_manif(int idmanif, const std::string& nro, int /*tipo*/) {
    nueva_sentencia(cons);
    cons.SQL().Add("select id from CONOCIMIENTOS");
    cons.SQL().Add("where numero=" + cons.StrQuoted(nro));
    if (idmanif != 0) cons.SQL().Add("and manifiesto=" + num(idmanif));
    cons.Open();
    return cons.Eof() ? 0 : static_cast<int>(cons.FieldByName("id").AsInteger());
}

int conocimiento::nuevo_numero(TImpQuery* q) {
    TImpQuery& consulta = q ? *q : cons_numeracion;
    nueva_sentencia(consulta);
    consulta.SQL().Add("select max(id) from CONOCIMIENTOS");
    consulta.Open();
    return static_cast<int>(consulta.Fields()[0].AsInteger()) + 1;
}

void conocimiento::baja(int cod) {
    nueva_sentencia(cons);
    cons.SQL().Add("delete from CONOCIMIENTOS");
    cons.SQL().Add("where id=" + num(cod));
    cons.ExecSQL();
    borro_detalles(cons, cod);
}

int conocimiento::agrego_ID(int IdConoc) {
    // A taken key is retried with the next one; a failure that is not a taken key (a missing
    // table, a lost connection) would repeat for ever, so it is raised at once.
    for (int intento = 0; intento < kMaxIdTries; ++intento, ++IdConoc) {
        nueva_sentencia(cons_numeracion);
        cons_numeracion.SQL().Add("insert into CONOCIMIENTOS (id) values (" + num(IdConoc) + ")");
        try {
            cons_numeracion.ExecSQL();
            return IdConoc;
        } catch (const DBError& e) {
            if (!e.is_duplicate_key()) throw;
        }
    }
    throw DBError("HY000", 0,
                  "No se pudo agregar una guia nueva despues de " + std::to_string(kMaxIdTries) +
                      " intentos");
}

} // namespace rez
