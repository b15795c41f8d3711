/*
 * Reads and writes manifests in MANIFIESTOS and the rows around them: pre-declared flights in
 * MANIFIESTOSDECLARADOS, transactions in progress in PENDIENTES, and the guides in CONOCIMIENTOS
 * that point to a manifest by its id. The public fields mirror one row: `cargo` fills them,
 * `salvo` writes them back inside a transaction, and `inicializar` resets them for a new manifest.
 * Most calls rebuild their statement on the shared `cons` query, so its results last only until
 * the next call. `cons_numeracion` serves key and pending-list queries, and `cons1` serves
 * look-ups made while another query is being walked.
 */
#include "model/cou_manifiesto.h"

#include "catalogs/operaciones.h"
#include "catalogs/tipos_envio.h"
#include "db/Transaccion.h"
#include "db/bloqueos.h"
#include "db/medidas_columnas.h"
#include "model/cou_conocimiento.h"
#include "model/sql_lineas.h"

namespace rez {

namespace {
// Dates are stored as eight-digit year-month-day text. Every write and every comparison of `fecha`
// goes through this helper so that the two forms match.
std::string ymd(TDateTime d) {
    return FormatDateTime("yyyyMMdd", d);
}
} // namespace

manifiesto::manifiesto(DBConn& db) : db_(db), cons(db), cons1(db), cons_numeracion(db) {}

// Returns the first manifest with this number and date, whatever its direction, or 0 when there is
// none. `cons` is closed before returning.
int manifiesto::doy_codigo_manifiesto(const std::string& numero, TDateTime fecha) {
    nueva_sentencia(cons);
    cons.SQL().Add("Select * from MANIFIESTOS");
    cons.SQL().Add("Where numero_manif= " + cons.StrQuoted(numero));
    cons.SQL().Add("and fecha=" + cons.StrQuoted(ymd(fecha)));
    cons.Open();
    int resultado = cons.Eof() ? 0 : static_cast<int>(cons.FieldByName("Id").AsInteger());
    cons.Close();
    return resultado;
}

// Returns an empty string when no manifest has this id.
std::string manifiesto::doyNumeroSegunId(int nro) {
    nueva_sentencia(cons);
    cons.SQL().Add("select numero_manif from MANIFIESTOS");
    cons.SQL().Add("Where id=" + num(nro));
    cons.Open();
    return cons.Eof() ? "" : cons.FieldByName("numero_manif").AsString();
}

void manifiesto::salvo() {
    // The old key is put back on failure, so a manifest that was new is still new when the save is
    // retried.
    const int id_anterior = id;
    Transaccion tx(db_);
    try {
        // Its number and date find it again: a shorter number could be another movement's.
        exijo_que_quepa(db_, "MANIFIESTOS", "numero_manif", texto_de_literal(numero_manif),
                        "el numero de manifiesto");
        if (id == 0) {
            // Another operator may be saving the same movement at this moment, or may have saved
            // it since this one was read: the look-up is repeated under a lock on its number and
            // date, and a manifest found then is taken as it is, not written a second time.
            bloqueo_nombre(cons, "MANIFIESTOS por numero y fecha", numero_manif + " " + ymd(arribo));
            const int existente = doy_codigo_manifiesto(numero_manif, arribo);
            // The found key is adopted and none of this object's fields are written over that row.
            // Confirming ends the transaction with nothing written.
            if (existente != 0) {
                id = existente;
                tx.confirmar();
                return;
            }
            // The key is taken while the lock on number and date is held; the update below then
            // writes every field under this key.
            id = static_cast<int>(cons.ProximoCodigo("MANIFIESTOS", 0, "id"));
        }
        // Only these six texts are cut to fit their columns. The number was checked whole above
        // because a cut number could find another movement.
        for (auto [columna, campo] : {std::pair<const char*, std::string*>{"recinto", &recinto},
                                      {"partida", &partida},
                                      {"destino", &destino},
                                      {"observacion", &observacion},
                                      {"transportista", &RUCTransp},
                                      {"operacion", &operacion}})
            ajusto_texto(db_, "MANIFIESTOS", columna, *campo, &cortes);
        // Every column is rewritten, direction and number included, so the fields must hold the
        // whole row, as `cargo` leaves them, before a save.
        nueva_sentencia(cons);
        auto& s = cons.SQL();
        s.Add("update MANIFIESTOS");
        s.Add("set tipo_transporte=" + num(tipo_transp) + ",");
        s.Add("tipo_manif=" + num(tipo_manif) + ",");
        s.Add("numero_manif=" + cons.StrQuoted(numero_manif) + ",");
        s.Add("recinto=" + cons.StrQuoted(recinto) + ",");
        s.Add("fecha=" + cons.StrQuoted(ymd(arribo)) + ",");
        s.Add("partida=" + cons.StrQuoted(partida) + ",");
        s.Add("destino=" + cons.StrQuoted(destino) + ",");
        s.Add("observacion=" + cons.StrQuoted(observacion) + ",");
        s.Add("transportista=" + cons.StrQuoted(RUCTransp) + ",");
        // `numerado` is written through `bit` and read back by `cargo` with `es_uno`.
        s.Add(std::string("numerado=") + bit(numerado) + ",");
        s.Add("operacion=" + cons.StrQuoted(operacion) + ",");
        s.Add("estado=" + num(estado));
        s.Add("where id=" + num(id));
        cons.ExecSQL();
        tx.confirmar();
    } catch (...) {
        // The rollback does not undo the texts already cut in the fields; they stay cut.
        tx.deshacer();
        id = id_anterior;
        throw;
    }
}

// Returns false and leaves every field as it was when no manifest has this id. Otherwise each
// stored column overwrites its field; `master` and `cortes` are not touched.
bool manifiesto::cargo(int idmanif) {
    nueva_sentencia(cons);
    cons.SQL().Add("Select * from MANIFIESTOS");
    cons.SQL().Add("Where id=" + num(idmanif));
    cons.Open();
    if (cons.Eof()) return false;
    id = static_cast<int>(cons.FieldByName("id").AsInteger());
    tipo_transp = static_cast<int>(cons.FieldByName("tipo_transporte").AsInteger());
    tipo_manif = static_cast<int>(cons.FieldByName("tipo_manif").AsInteger());
    numero_manif = cons.FieldByName("numero_manif").AsString();
    recinto = cons.FieldByName("recinto").AsString();
    arribo = TImpQuery::strYYYYMMDDtodate(cons.FieldByName("fecha").AsString());
    RUCTransp = cons.FieldByName("transportista").AsString();
    partida = cons.FieldByName("partida").AsString();
    destino = cons.FieldByName("destino").AsString();
    observacion = cons.FieldByName("observacion").AsString();
    numerado = es_uno(cons.FieldByName("numerado"));
    estado = static_cast<int>(cons.FieldByName("estado").AsInteger());
    operacion = cons.FieldByName("operacion").AsString();
    return true;
}

// Both types become -1 here, unlike the 0 of the member initialisers, so a reset manifest has
// neither direction 0 nor 1. `master` is not cleared.
void manifiesto::inicializar() {
    id = 0;
    tipo_transp = -1;
    tipo_manif = -1;
    numero_manif.clear();
    recinto.clear();
    RUCTransp.clear();
    partida.clear();
    destino.clear();
    observacion.clear();
    operacion.clear();
    cortes.clear();
    arribo = 0;
    numerado = false;
    estado = 0;
}

// One above the largest key: when the largest id is 12, this returns 13. It runs on
// `cons_numeracion`, so a caller may use it while `cons` is in use.
int manifiesto::nuevo_numero() {
    nueva_sentencia(cons_numeracion);
    cons_numeracion.SQL().Add("select max(id) from MANIFIESTOS");
    cons_numeracion.Open();
    return static_cast<int>(cons_numeracion.Fields()[0].AsInteger()) + 1;
}

// Makes sure this number and date exist in both directions, 0 and 1, and inserts whichever is
// missing with transport type 4 and a fixed recinto. A date that does not parse, or is not
// positive, adds nothing.
void manifiesto::alta_manifiesto(const std::string& numero, const std::string& fecha) {
    TDateTime f = 0;
    if (!TryStrToDate(fecha, f) || f <= 0) return;
    const std::string d = ymd(f);
    for (int direccion : {0, 1}) {
        nueva_sentencia(cons);
        cons.SQL().Add("select * from MANIFIESTOS");
        cons.SQL().Add("where numero_manif=" + cons.StrQuoted(numero));
        cons.SQL().Add("and fecha=" + cons.StrQuoted(d));
        cons.SQL().Add("and tipo_manif=" + num(direccion));
        cons.Open();
        if (!cons.Eof()) continue;
        // The key is read again for each insert. When both directions are missing and the largest
        // id is 12, direction 0 gets 13 and direction 1 gets 14.
        std::string linea =
            "insert into MANIFIESTOS (id,tipo_transporte,tipo_manif,numero_manif,recinto,fecha) values (" +
            num(nuevo_numero()) + (direccion == 0 ? ",4,0," : ",4,1,") + cons.StrQuoted(numero) + "," +
            cons.StrQuoted("2081") + "," + cons.StrQuoted(d) + ")";
        nueva_sentencia(cons);
        cons.SQL().Add(linea);
        cons.ExecSQL();
    }
}

// Ids of 0 or below are skipped; these are the values `bajo` leaves on guides that no longer have
// a manifest.
void manifiesto::modifico_estado(int idmanif, int est) {
    if (idmanif <= 0) return;
    nueva_sentencia(cons);
    cons.SQL().Add("update MANIFIESTOS");
    cons.SQL().Add("set estado=" + num(est));
    cons.SQL().Add("where id=" + num(idmanif));
    cons.ExecSQL();
}

void manifiesto::modifico_operacion(int idmanif, const std::string& oper) {
    nueva_sentencia(cons);
    cons.SQL().Add("update MANIFIESTOS");
    cons.SQL().Add("set operacion=" + cons.StrQuoted(oper));
    cons.SQL().Add("where id=" + num(idmanif));
    cons.ExecSQL();
}

// False both when the manifest is missing and when it is not numbered.
bool manifiesto::esta_numerado(int idmanif) {
    nueva_sentencia(cons);
    cons.SQL().Add("Select * from MANIFIESTOS");
    cons.SQL().Add("Where id=" + num(idmanif));
    cons.Open();
    return !cons.Eof() && es_uno(cons.FieldByName("numerado"));
}

// No query runs for 0, which gives 0, or for a negative id, which gives 1. These match the 0 and
// -1 that `bajo` writes on guides. A missing manifest also gives 0.
int manifiesto::doy_tipo(int idmanif) {
    if (idmanif == 0) return 0;
    if (idmanif < 0) return 1;
    nueva_sentencia(cons);
    cons.SQL().Add("Select tipo_manif from MANIFIESTOS");
    cons.SQL().Add("Where id=" + num(idmanif));
    cons.Open();
    return cons.Eof() ? 0 : static_cast<int>(cons.FieldByName("tipo_manif").AsInteger());
}

// `fecha` is compared as given, so it must already be the stored year-month-day text, unlike the
// date value the other look-ups take.
int manifiesto::doy_id_manif(int transporte, int tipo, const std::string& numero, const std::string& recinto_,
                             const std::string& fecha) {
    nueva_sentencia(cons);
    cons.SQL().Add("Select id from MANIFIESTOS");
    cons.SQL().Add("Where tipo_transporte=" + num(transporte));
    cons.SQL().Add("and tipo_manif=" + num(tipo));
    cons.SQL().Add("and numero_manif=" + cons.StrQuoted(numero));
    cons.SQL().Add("and recinto=" + cons.StrQuoted(recinto_));
    cons.SQL().Add("and fecha=" + cons.StrQuoted(fecha));
    cons.Open();
    return cons.Eof() ? 0 : static_cast<int>(cons.FieldByName("id").AsInteger());
}

// True when some other manifest has this number, date and direction. Passing the manifest's own id
// keeps it from counting itself.
bool manifiesto::existe_manifiesto(const std::string& nro, TDateTime fecha, int tipo, int id_manif) {
    nueva_sentencia(cons);
    cons.SQL().Add("select * from MANIFIESTOS");
    cons.SQL().Add("Where numero_manif=" + cons.StrQuoted(nro));
    cons.SQL().Add("and fecha=" + cons.StrQuoted(ymd(fecha)));
    cons.SQL().Add("and tipo_manif=" + num(tipo));
    cons.SQL().Add("and id<>" + num(id_manif));
    cons.Open();
    return !cons.Eof();
}

// Deletes the row, then detaches its guides: they become unnumbered, lose their DNA number, and
// point to 0 when this object's `tipo_manif` is 0, or to -1 otherwise. That direction comes from
// the loaded fields, not from the deleted row, so `cargo` must have loaded this manifest first.
void manifiesto::bajo(int idManif) {
    nueva_sentencia(cons);
    cons.SQL().Add("delete from MANIFIESTOS");
    cons.SQL().Add("where id=" + num(idManif));
    cons.ExecSQL();
    nueva_sentencia(cons);
    cons.SQL().Add("update CONOCIMIENTOS");
    cons.SQL().Add("set numerado=0,");
    cons.SQL().Add(tipo_manif != 0 ? "manifiesto=-1" : "manifiesto=0");
    cons.SQL().Add(",numerodna=0");
    cons.SQL().Add("where manifiesto=" + num(idManif));
    cons.ExecSQL();
}

// Moves guides to another manifest, except those whose number the target already holds, so the
// target never gets two guides with the same number.
void manifiesto::modifico_conocimientos(int idManif, int idNuevoManif) {
    nueva_sentencia(cons);
    cons.SQL().Add("Update CONOCIMIENTOS");
    cons.SQL().Add("Set Manifiesto=" + num(idNuevoManif));
    cons.SQL().Add("Where Manifiesto=" + num(idManif));
    cons.SQL().Add(
        "and numero not in (select numero from CONOCIMIENTOS where Manifiesto=" + num(idNuevoManif) + ")");
    // A database error is swallowed, so the caller cannot tell how many guides moved.
    try {
        cons.ExecSQL();
    } catch (const DBError&) {
        // Guides that cannot move stay where they are.
    }
}

void manifiesto::marco_archivado(bool archivar, int idManif) {
    nueva_sentencia(cons);
    cons.SQL().Add("Update MANIFIESTOS set archivado=");
    cons.SQL().Add(bit(archivar));
    cons.SQL().Add("WHere id=" + num(idManif));
    cons.ExecSQL();
}

void manifiesto::agrego_manifiesto_predeclarado(const std::string& num_, const std::string& embarque,
                                                const std::string& destino_) {
    nueva_sentencia(cons);
    cons.SQL().lines() =
        lineas_insert("insert into MANIFIESTOSDECLARADOS (numero,partida,destino) values (",
                      {cons.StrQuoted(num_), cons.StrQuoted(embarque), cons.StrQuoted(destino_)});
    try {
        cons.ExecSQL();
    } catch (const DBError&) {
        // Already declared.
    }
}

// Returns false, leaving both out-parameters untouched, when the number is not pre-declared.
bool manifiesto::cargo_datos_manif(const std::string& manif, std::string& _partida, std::string& _destino) {
    nueva_sentencia(cons);
    cons.SQL().Add("Select * from MANIFIESTOSDECLARADOS");
    cons.SQL().Add("Where numero=" + cons.StrQuoted(manif));
    cons.Open();
    if (cons.Eof()) return false;
    _partida = cons.FieldByName("partida").AsString();
    _destino = cons.FieldByName("destino").AsString();
    return true;
}

// `texto` becomes a LIKE prefix as given, so a % or _ inside it acts as a wildcard.
std::vector<std::string> manifiesto::cargo_combo_vuelos(const std::string& texto, int tipo) {
    nueva_sentencia(cons);
    cons.SQL().Add("Select numero from MANIFIESTOSDECLARADOS");
    cons.SQL().Add("Where numero like " + cons.StrQuoted(texto + "%"));
    cons.SQL().Add("And tipo=" + num(tipo));
    cons.SQL().Add("order by numero");
    cons.Open();
    std::vector<std::string> numeros;
    for (; !cons.Eof(); cons.Next())
        numeros.push_back(cons.FieldByName("numero").AsString());
    return numeros;
}

// Records a transaction only once; an id already in PENDIENTES is left as it is. The row is
// written by column position: transaction id, year-month-day date, hh:nn:ss time, manifest key.
void manifiesto::agrego_en_proceso(int idmanif, const std::string& idTransaccion) {
    nueva_sentencia(cons_numeracion);
    cons_numeracion.SQL().Add("select * from PENDIENTES");
    cons_numeracion.SQL().Add("where idtransaccion=" + cons_numeracion.StrQuoted(idTransaccion));
    cons_numeracion.Open();
    if (!cons_numeracion.Eof()) return;
    // One clock reading feeds both the date and the time, so the two cannot fall on different
    // sides of midnight.
    const TDateTime ahora = Now();
    nueva_sentencia(cons_numeracion);
    cons_numeracion.SQL().lines() =
        lineas_insert("insert into PENDIENTES values (",
                      {cons_numeracion.StrQuoted(idTransaccion), cons_numeracion.StrQuoted(ymd(ahora)),
                       cons_numeracion.StrQuoted(FormatDateTime("hh:nn:ss", ahora)), num(idmanif)});
    cons_numeracion.ExecSQL();
}

// Returns 0 when the transaction is not pending.
int manifiesto::doy_id_por_IdTransaccion(const std::string& idTransaccion) {
    nueva_sentencia(cons_numeracion);
    cons_numeracion.SQL().Add("select manifiesto from PENDIENTES");
    cons_numeracion.SQL().Add("where idtransaccion=" + cons_numeracion.StrQuoted(idTransaccion));
    cons_numeracion.Open();
    return cons_numeracion.Eof() ? 0
                                 : static_cast<int>(cons_numeracion.FieldByName("manifiesto").AsInteger());
}

void manifiesto::elimino_transaccion(const std::string& idTransaccion) {
    nueva_sentencia(cons_numeracion);
    cons_numeracion.SQL().Add("delete from PENDIENTES");
    cons_numeracion.SQL().Add("where idtransaccion=" + cons_numeracion.StrQuoted(idTransaccion));
    cons_numeracion.ExecSQL();
}

// Runs on `cons1` because `cargo_en_proceso` calls it while walking `cons_numeracion`. A missing
// manifest gives the text shown in the list.
std::string manifiesto::doy_id_manif_para_transaccion(int id_manif) {
    nueva_sentencia(cons1);
    cons1.SQL().Add("select numero_manif, fecha from MANIFIESTOS");
    cons1.SQL().Add("Where id=" + num(id_manif));
    cons1.Open();
    if (cons1.Eof()) return "No Encontrado";
    TDateTime f = TImpQuery::strYYYYMMDDtodate(cons1.FieldByName("fecha").AsString());
    return cons1.FieldByName("numero_manif").AsString() + " - " + FormatDateTime("dd/MM/yyyy", f);
}

std::vector<fila_pendiente> manifiesto::cargo_en_proceso() {
    nueva_sentencia(cons_numeracion);
    cons_numeracion.SQL().Add("select * from PENDIENTES");
    cons_numeracion.SQL().Add("order by idtransaccion");
    cons_numeracion.Open();
    std::vector<fila_pendiente> filas;
    for (; !cons_numeracion.Eof(); cons_numeracion.Next()) {
        fila_pendiente f;
        f.idtransaccion = cons_numeracion.FieldByName("idtransaccion").AsString();
        // The stored year-month-day date is shown as dd/MM/yyyy.
        f.fecha = FormatDateTime(
            "dd/MM/yyyy", TImpQuery::strYYYYMMDDtodate(cons_numeracion.FieldByName("fecha").AsString()));
        f.hora = cons_numeracion.FieldByName("hora").AsString();
        f.manifiesto = doy_id_manif_para_transaccion(
            static_cast<int>(cons_numeracion.FieldByName("manifiesto").AsInteger()));
        filas.push_back(f);
    }
    return filas;
}

// Loads the manifest into this object's fields, overwriting them, and writes it back whole through
// `salvo`, which can throw. A missing manifest gives 0 and writes nothing.
int manifiesto::doy_estado(int idmanif) {
    nueva_sentencia(cons);
    cons.SQL().Add("select max(estado) from CONOCIMIENTOS");
    cons.SQL().Add("Where Manifiesto=" + num(idmanif));
    cons.Open();
    // The manifest's own state decides: a 9 becomes 2, a numbered manifest 3.
    if (!cargo(idmanif)) return 0;
    if (estado == 9)
        estado = 2;
    else if (numerado)
        estado = 3;
    // The save runs even when the state did not change; a state other than 9 on an unnumbered
    // manifest is returned as it was.
    salvo();
    return estado;
}

// Lists the guides of state 9 in this manifest, ordered by number. Their ids are collected first,
// then each guide is loaded into one reused `conocimiento`; a guide that fails to load is left
// out.
std::vector<fila_guia_a_enviar> manifiesto::muestro_conocimientos_a_enviar(int idmanif, operaciones& oper,
                                                                           tipos_envio& tipos,
                                                                           const entorno_guia& entorno) {
    nueva_sentencia(cons);
    cons.SQL().Add("select * from CONOCIMIENTOS");
    cons.SQL().Add("where estado=9");
    cons.SQL().Add("and manifiesto=" + num(idmanif));
    cons.SQL().Add("order by numero");
    cons.Open();
    std::vector<int> ids;
    for (; !cons.Eof(); cons.Next())
        ids.push_back(static_cast<int>(cons.FieldByName("id").AsInteger()));
    conocimiento guia(db_, entorno, false);
    std::vector<fila_guia_a_enviar> filas;
    for (int id_guia : ids) {
        if (!guia.cargo(id_guia, false)) continue;
        fila_guia_a_enviar f;
        f.id = id_guia;
        f.numero = guia.numero;
        f.registro = oper.doy_nombre(guia.tipo_registro);
        if (guia.tipo_registro != "A") f.operacion = oper.doy_nombre(guia.operacion);
        f.tipo = "Tipo: " + tipos.doy_codigo_dna(guia.TipoEnvio);
        f.estado_validacion = guia.errores_conoc(true);
        filas.push_back(f);
    }
    return filas;
}

// Each guide of the manifest is loaded, marked unnumbered, stripped of its DNA number and
// operation, and saved. Then `cambio_operacion` runs on its goods, payments and associations
// through `cons1`. A guide that fails to load is skipped.
void manifiesto::dejo_todo_sin_numerar(int id_manif, const entorno_guia& entorno) {
    nueva_sentencia(cons);
    cons.SQL().Add("select * from CONOCIMIENTOS");
    cons.SQL().Add("where manifiesto = " + num(id_manif));
    cons.Open();
    std::vector<int> ids;
    for (; !cons.Eof(); cons.Next())
        ids.push_back(static_cast<int>(cons.FieldByName("id").AsInteger()));
    conocimiento guia(db_, entorno, false);
    for (int id_guia : ids) {
        if (!guia.cargo(id_guia, false)) continue;
        guia.Numerado = false;
        guia.NumeroDNA = 0;
        guia.operacion.clear();
        guia.salvo();
        guia.mercaderias.cambio_operacion(id_guia, 9, 0, cons1);
        guia.pagos.cambio_operacion(id_guia, 9, 0, cons1);
        guia.Asoc.cambio_operacion(id_guia, 9, "A", cons1);
    }
}

} // namespace rez
