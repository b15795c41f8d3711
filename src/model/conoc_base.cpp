/*
 * Loads, validates and writes one guide row of CONOCIMIENTOS with its detail lists, and runs the
 * single-column updates and look-ups that other code needs. A load reads the row into the fields,
 * then the tariff items, goods, payments, associations and extra details, all through the shared
 * query `cons`. For a save, busco_la_grabada picks an existing row by the places in donde_buscar.
 * Then escribo writes every field and replaces the details, or escribo_sobre lays the source's
 * fields over the recorded guide that leo_registrada reads. Both paths write through
 * actualizo_fila, which cuts texts to their columns, writes the statement file, and re-inserts a
 * whole row that vanished meanwhile.
 */
#include "model/conoc_base.h"

#include "catalogs/configuracion.h"
#include "catalogs/dex.h"
#include "db/Transaccion.h"
#include "db/bloqueos.h"
#include "db/mecanismos.h"
#include "db/medidas_columnas.h"
#include "model/escritura_fusion.h"
#include "model/grabacion_guia.h"
#include "model/sql_lineas.h"
#include "util/dialogs.h"
#include "util/state_files.h"

#include <algorithm>

namespace rez {

// Every space is removed, inner ones as well as leading and trailing ones.
std::string quitar_espacios(const std::string& numero) {
    return remove_chars(numero, " ");
}

conoc_base::conoc_base(DBConn& db, const entorno_guia& entorno) : db_(db), entorno_(&entorno), cons(db) {}

// Resets the fields to those of a new guide. The number starts as the configured prefix when a
// configuration exists and asks to add one, and empty otherwise.
void conoc_base::inicializo() {
    id = 0;
    manifiesto = 0;
    numero = entorno_->conf && entorno_->conf->agrega_prefijo ? entorno_->conf->prefijo : "";
    tipo = -1;
    NombreCons.clear();
    CodDocCons = -1;
    NumeroCons.clear();
    DireccionConsig.clear();
    TelefonoCons.clear();
    CorreoCons.clear();
    Numerado = false;
    estado = 0;
    NumeroDNA = 0;
    Pais = 0;
    embarque.clear();
    descarga.clear();
    master.clear();
    operacion.clear();
    tipo_registro = "A";
    NombreRemitente.clear();
    DirRemitente.clear();
    TelRemitente.clear();
    opera = 0;
    PesoBruto = 0;
    TipoBulto = "PCS";
    Bultos = 0;
    Descripcion.clear();
    TipoEnvio = 0;
    MonedaFOB = 0;
    ValorFOB = 0;
    MonedaFlete = 0;
    ValorFlete = 0;
    partidas.Clear();
    mercaderias.Clear();
    pagos.Clear();
    sust_peli.clear();
    dnamaster = 0;
    noexpresa = false;
    obsequio = false;
    pagoConfirmado = false;
    fusion.reset();
    cortes.clear();
    donde_buscar = {};
    toma_del_diario.reset();
    sumados = {};
}

// With `para_mensaje`, "<" and ">" are stripped from the text fields before the lists load. False
// when no row has this id, and then nothing is loaded.
bool conoc_base::cargo(int cod, bool para_mensaje) {
    if (!leo_fila(cod)) return false;
    if (para_mensaje) elimino_caracteres_xml();
    cargo_listas();
    return true;
}

// Leaves `cons` positioned on the row, which guia_registrada::cargo_completa relies on to read one
// more column straight after this call.
bool conoc_base::leo_fila(int cod) {
    nueva_sentencia(cons);
    cons.SQL().Add("select * from CONOCIMIENTOS");
    cons.SQL().Add("where id=" + num(cod));
    cons.Open();
    if (cons.Eof()) return false;
    leo_campos(cons);
    return true;
}

// Each load reissues statements on `cons` (asociaciones::cargo starts a new one), so any column of
// the guide's row must be read before this call.
void conoc_base::cargo_listas() {
    partidas.cargo(id, cons);
    mercaderias.cargo(id, cons);
    pagos.cargo(id, cons);
    Asoc.cargo(id, cons);
    cargo_detalles_extra(cons);
}

// Rebuilds `errores` and returns the lowest severity found, or 0 when nothing failed. `envio` adds
// only the manifest check. For example, a guide lacking its master (severity 2) and its weight
// (severity 1) returns 1.
int conoc_base::errores_conoc(bool envio) {
    errores.Clear();
    auto falla = [&](const char* texto, int severidad = 1) {
        error_conoc& e = errores.add();
        e.texto_error = texto;
        e.estado = severidad;
    };
    // Port, country and master are checked only when a configuration exists and marks them;
    // without a configuration those checks pass.
    auto valida = [&](const char* campo) { return entorno_->conf && entorno_->conf->valido(campo); };

    if (envio && manifiesto <= 0) falla("Manifiesto no valido");
    if (numero.empty()) falla("Numero de Guia invalida");
    if (NumeroCons.empty()) falla("Numero de documento consignatario invalido");
    if (NombreCons.empty() && (CodDocCons == 0 || NumeroCons.empty()))
        falla("Consignatario invalido - O se declara Nombre o tipo y Nro de Documento");
    if (DireccionConsig.empty() && tipo == 0) falla("Direccion del Consignatario Invalida");
    if (Pais == 0 && valida("PAIS")) falla("Pais de la Guia Invalido");
    if (descarga.empty() && valida("DESCARGA")) falla("Puerto de Descarga Invalido");
    if (embarque.empty() && valida("EMBARQUE")) falla("Puerto de Embarque Invalido");
    if (NombreRemitente.empty()) falla("Nombre del Remitente Invalido");
    if (DirRemitente.empty() && tipo == 1) falla("Nombre del Remitente Invalido");
    if (PesoBruto <= 0) falla("Peso bruto Incorrecto");
    if (TipoBulto.empty()) falla("Tipo de Bulto Invalido");
    if (Bultos <= 0) falla("Cantidad de Bultos Invalida");
    // When a DEX is registered for this number, it is loaded into the shared DEX object, replacing
    // that object's previous contents. Values and weights are compared as exact doubles.
    if (entorno_->dex) {
        int codigo_dex = entorno_->dex->existe_dex_por_guia(numero);
        if (codigo_dex > 0) {
            entorno_->dex->cargo(codigo_dex);
            double suma = 0;
            for (const MercaderiaDex& m : entorno_->dex->Mercaderias)
                suma += m.Valor;
            if (suma != ValorFOB) falla("El valor del conocimiento difiere del valor del Dex");
            if (entorno_->dex->PesoBruto != PesoBruto)
                falla("El peso del conocimiento difiere del peso del Dex");
            if (TipoEnvio != 11) falla("Guia tiene DEX y tipo de envio distinto a I");
            if (Trim(DocumentoRemitente).empty())
                falla("Guia tiene DEX y le falta el documento del remitente.");
        }
    }
    if (master.empty() && valida("MASTER")) falla("Guia sin Nro de Master", 2);
    if (Descripcion.empty()) falla("Descripcion de la mercaderia Invalida");
    if (MonedaFOB == 0) falla("Moneda Invalida");
    // cantEncomiendas is taken from the row, not computed here; a count of 3 or more fails.
    if (cantEncomiendas >= 3) falla("Supera las 3 compras permitidas");
    for (const pago& p : pagos) {
        if (p.tarjeta.empty()) falla("Emisor Invalida");
        // A card under four characters fails. An empty card fails both checks and adds two errors.
        if (char_count(p.tarjeta) < 4) falla("Numero de tarjeta Invalida");
    }
    if (validoFecha == 0 && TipoEnvio == 8) falla("La cedula no fue validada", 2);

    int resultado = 0;
    for (const error_conoc& e : errores)
        if (resultado == 0 || e.estado < resultado) resultado = e.estado;
    return resultado;
}

std::string conoc_base::saco_mayor_y_menor(const std::string& s) {
    return remove_chars(s, "<>");
}

// Only the listed text fields are changed: the mails, the remitter's document and the birth date
// keep their brackets.
void conoc_base::elimino_caracteres_xml() {
    for (std::string* campo : {&numero, &NombreCons, &NumeroCons, &DireccionConsig, &TelefonoCons, &embarque,
                               &descarga, &master, &operacion, &tipo_registro, &NombreRemitente,
                               &DirRemitente, &TelRemitente, &TipoBulto, &Descripcion, &sust_peli})
        *campo = saco_mayor_y_menor(*campo);
}

// The type is filled from tipo (1 when tipo is 0, else 5) only when the argument is 0. estado
// becomes 2 in every case.
void conoc_base::seteo_tipo_envio(int tipo_de_envio) {
    if (tipo_de_envio == 0) TipoEnvio = tipo == 0 ? 1 : 5;
    estado = 2;
}

// Builds the UPDATE of the chosen columns only, in the fixed order of the table below. With no
// column chosen the statement has no assignments, and actualizo_fila detects that by its line
// count and writes nothing.
std::vector<std::string> conoc_base::lineas_update(const TImpQuery& q, campos_guia campos) const {
    auto texto = [&](const std::string& v) { return q.StrQuoted(v); };
    std::string tipo_envio = num(TipoEnvio);
    // A guide without a shipment type that pays freight is stored as type 8.
    if (TipoEnvio == 0 && MonedaFlete > 0) tipo_envio = "8";
    using C = campo_guia;
    // The shipment type's rule reads the freight currency too.
    if (campos.tiene(C::MonedaFlete)) campos = campos | campos_guia{C::TipoEnvio};
    const std::pair<campo_guia, std::string> columnas[] = {
        {C::numero, "numero=" + texto(numero)},
        {C::NombreCons, "nombrecons=" + texto(NombreCons)},
        {C::CodDocCons, "CodDocCons=" + num(CodDocCons)},
        {C::NumeroCons, "NumeroCons=" + texto(NumeroCons)},
        {C::DireccionConsig, "DireccionConsig=" + texto(DireccionConsig)},
        {C::TelefonoCons, "TelefonoCons=" + texto(TelefonoCons)},
        {C::CorreoCons, "MailConsig=" + texto(CorreoCons)},
        {C::Numerado, "Numerado=" + bit(Numerado)},
        {C::estado, "estado=" + num(estado)},
        {C::NumeroDNA, "NumeroDNA=" + num(NumeroDNA)},
        {C::Pais, "Pais=" + num(Pais)},
        {C::embarque, "embarque=" + texto(embarque)},
        {C::descarga, "descarga=" + texto(descarga)},
        {C::master, "master=" + texto(master)},
        {C::operacion, "operacion=" + texto(operacion)},
        {C::tipo_registro, "tipo_registro=" + texto(tipo_registro)},
        {C::NombreRemitente, "NombreRemitente=" + texto(NombreRemitente)},
        {C::DirRemitente, "DirRemitente=" + texto(DirRemitente)},
        {C::TelRemitente, "TelRemitente=" + texto(TelRemitente)},
        {C::opera, "opera=" + num(opera)},
        {C::PesoBruto, "PesoBruto=" + num(PesoBruto)},
        {C::TipoBulto, "TipoBulto=" + texto(TipoBulto)},
        {C::Bultos, "Bultos=" + num(Bultos)},
        {C::Descripcion, "Descripcion=" + texto(Descripcion)},
        {C::sust_peli, "sust_peli=" + texto(sust_peli)},
        {C::dnamaster, "dnamaster=" + num(dnamaster)},
        {C::MonedaFOB, "MonedaFOB=" + num(MonedaFOB)},
        {C::ValorFOB, "ValorFOB=" + num(ValorFOB)},
        {C::MonedaFlete, "MonedaFlete=" + num(MonedaFlete)},
        {C::TipoEnvio, "TipoEnvio=" + tipo_envio},
        {C::ValorFlete, "ValorFlete=" + num(ValorFlete)},
        {C::obsequio, "obsequio=" + bit(obsequio)},
        {C::noexpresa, "noexpresa=" + bit(noexpresa)},
        {C::pagoConfirmado, "pagoConfirmado=" + bit(pagoConfirmado)},
        {C::MailAgente, "MailAgente = " + texto(MailAgente)},
        {C::TipoDocRemitente, "TipoDocRemitente = " + num(TipoDocRemitente)},
        {C::DocumentoRemitente, "DocumentoRemitente = " + texto(DocumentoRemitente)},
        {C::fechaNacimientoCons, "fechaNacimientoCons = " + texto(fechaNacimientoCons)},
        {C::validoFecha, "validoFecha = " + num(validoFecha)},
        {C::manifiesto, "manifiesto=" + num(manifiesto)},
    };
    std::vector<std::string> asignaciones;
    for (const auto& [campo, asignacion] : columnas)
        if (campos.tiene(campo)) asignaciones.push_back(asignacion);
    if (!asignaciones.empty()) asignaciones.front() = "set " + asignaciones.front();
    return rez::lineas_update("update CONOCIMIENTOS", asignaciones, {"where id=" + num(id)});
}

namespace {
// The row as recorded, read inside a save so that the source's guide is laid over it.
class guia_registrada : public conoc_base {
public:
    using conoc_base::conoc_base;

    // Loads the row, then the column the ordinary load skips, then the lists. False when no row
    // has this id.
    bool cargo_completa(int cod) {
        if (!leo_fila(cod)) return false;
        // The ordinary load leaves this column out; the save writes it back.
        MailAgente = cons.FieldByName("MailAgente").AsString();
        cargo_listas();
        return true;
    }

protected:
    // The recorded row keeps the id it was read with and gives no statement-file name.
    int reservo_id(TImpQuery&) override { return id; }
    std::string archivo_sentencia() const override { return {}; }
};
} // namespace

// Spaces are removed only when a configuration exists and asks for it.
std::string conoc_base::numero_a_guardar() const {
    return entorno_->conf && entorno_->conf->quitar_espacios ? quitar_espacios(numero) : numero;
}

// The form the row will hold, by the same rule ids_por_numero uses to match numbers.
std::string conoc_base::numero_guardado() const {
    return texto_de_literal(numero_a_guardar());
}

// Returns 2 when grabo_guia reports the guide saved, and 3 for any other outcome.
int conoc_base::salvo_guia(TImpQuery& q) {
    return grabo_guia(*this, q).resultado == ResultadoGuia::grabada ? 2 : 3;
}

void conoc_base::bloqueo_numero() {
    // Keyed by the number as the row will hold it, so that "A1" and " A1" wait for each other.
    bloqueo_nombre(cons, "CONOCIMIENTOS numero", texto_de_literal(numero));
}

namespace {
// A row holding the number, and whether it is where a guide may be recorded.
struct fila_del_numero {
    int id;
    int manifiesto;
    // True only when the row's manifest exists and is of type 0; the left join gives a null type
    // for a missing manifest.
    bool manifiesto_entrada;
};

// Whether row `f` lies in the place that `r` asks for; `manifiesto_propio` is this guide's own
// manifest.
bool esta_en(const fila_del_numero& f, const registro_previo& r, int manifiesto_propio) {
    switch (r.donde) {
    case registro_previo::lugar::manifiesto:
        return f.manifiesto == r.manifiesto;
    case registro_previo::lugar::manifiesto_entrada:
        return f.manifiesto_entrada;
    case registro_previo::lugar::cualquier_manifiesto:
        return true;
    case registro_previo::lugar::el_suyo:
        // A movement without a number saves its guides under manifest 0: read again, they are
        // found there too.
        return f.manifiesto == manifiesto_propio;
    }
    return false;
}
} // namespace

// Places in donde_buscar are tried in order, and the first that holds a row of this number
// decides, taking its lowest id. When none does, a row named by toma_del_diario is taken again
// only if it still holds the number and its former manifest fits a place. With no place to search,
// nothing changes.
void conoc_base::busco_la_grabada() {
    if (donde_buscar.empty()) return;
    // One look-up by number for every place: a number is held by a few rows at most.
    nueva_sentencia(cons);
    cons.SQL().Add("select c.id, c.manifiesto, m.tipo_manif from CONOCIMIENTOS c");
    cons.SQL().Add("left join MANIFIESTOS m on m.id = c.manifiesto");
    cons.SQL().Add("where c.numero=" + cons.StrQuoted(numero));
    cons.Open();
    std::vector<fila_del_numero> filas;
    for (; !cons.Eof(); cons.Next()) {
        const TField& tipo = cons.FieldByName("tipo_manif");
        filas.push_back({static_cast<int>(cons.FieldByName("id").AsInteger()),
                         static_cast<int>(cons.FieldByName("manifiesto").AsInteger()),
                         !tipo.IsNull() && tipo.AsInteger() == 0});
    }
    cons.Close();
    // The place's fusion is copied and widened by the fields in `sumados`, and tomada_al_grabar
    // marks the guide as taken over.
    auto tomo = [&](int fila, const registro_previo& r) {
        id = fila;
        fusion = r.fusion;
        fusion->campos = fusion->campos | sumados;
        tomada_al_grabar = true;
    };
    for (const registro_previo& r : donde_buscar) {
        int menor = 0;
        for (const fila_del_numero& f : filas)
            if (esta_en(f, r, manifiesto) && (menor == 0 || f.id < menor)) menor = f.id;
        if (menor == 0) continue;
        tomo(menor, r);
        return;
    }
    if (!toma_del_diario) return;
    const bool sigue = std::any_of(filas.begin(), filas.end(),
                                   [&](const fila_del_numero& f) { return f.id == toma_del_diario->id; });
    if (!sigue) return;
    // Where that row was when the run that ended took it over decides how it is taken over again.
    const fila_del_numero antes{toma_del_diario->id, toma_del_diario->desde, false};
    for (const registro_previo& r : donde_buscar) {
        // These two kinds are skipped because one depends on the manifest type, which is unknown
        // here, and the other on this guide's own manifest.
        if (r.donde == registro_previo::lugar::el_suyo || r.donde == registro_previo::lugar::manifiesto_entrada)
            continue;
        if (!esta_en(antes, r, manifiesto)) continue;
        tomo(toma_del_diario->id, r);
        return;
    }
}

std::unique_ptr<conoc_base> conoc_base::leo_registrada() {
    // Another operator taking over the same guide at this moment reads it only once this save
    // ends, and then lays its source over what this one wrote.
    bloqueo_fila(cons, "CONOCIMIENTOS", "id", id);
    auto registrada = std::make_unique<guia_registrada>(db_, *entorno_);
    // nullptr when no row with this id remains.
    if (!registrada->cargo_completa(id)) return nullptr;
    return registrada;
}

bool conoc_base::escribo(TImpQuery& q) {
    // A guide taken over whose row went meanwhile holds, besides its source's fields, the values
    // recorded then: those are written back as they were.
    const campos_guia de_la_fuente = fusion ? fusion->campos : campos_guia::todos();
    if (!actualizo_fila(*this, campos_guia::todos(), de_la_fuente, q)) return false;
    // Details are replaced, not merged: all detail rows of this id are deleted, then only the
    // non-empty lists are inserted again, so an empty list leaves no rows.
    borro_detalles(q, id);
    borro_detalles_extra(q);
    if (!partidas.empty()) partidas.salvo(id, q);
    if (!mercaderias.empty()) mercaderias.salvo(id, q, 1, &cortes);
    if (!pagos.empty()) pagos.salvo(id, q, 1, &cortes);
    if (!Asoc.empty()) Asoc.salvo(id, q);
    salvo_detalles_extra(q);
    return true;
}

// Writes only the fields that fusiono chooses onto the recorded row, and cuts only those. The
// numbering state is taken from the recorded guide before it is changed.
bool conoc_base::escribo_sobre(conoc_base& registrada, TImpQuery& q) {
    numeracion_conservada = esta_numerada(registrada);
    campos_guia campos = fusiono(registrada, *this, *fusion);
    // A recorded guide whose shipment type was never determined gets it by the rule any new guide
    // follows (8 when it pays freight); a determined one stays.
    if (registrada.TipoEnvio == 0 && registrada.MonedaFlete > 0)
        campos = campos | campos_guia{campo_guia::TipoEnvio};
    // This is a partial update, so if the row went meanwhile actualizo_fila reports the guide as
    // not saved instead of re-inserting it.
    if (!actualizo_fila(registrada, campos, campos, q)) return false;
    escribo_lineas_fusionadas(q, registrada, *this, *fusion);
    return true;
}

namespace {
// The text fields of a guide row, each with its column and the bound the record keeps of its own.
struct texto_de_guia {
    campo_guia campo;
    std::string conoc_base::*miembro;
    const char* columna;
    // 0 means the record sets no bound of its own for this text.
    std::size_t maximo = 0;
};
// Only the texts listed here are cut before a save; numero is handled apart.
const texto_de_guia kTextosGuia[] = {
    {campo_guia::NombreCons, &conoc_base::NombreCons, "nombrecons"},
    {campo_guia::NumeroCons, &conoc_base::NumeroCons, "NumeroCons"},
    {campo_guia::DireccionConsig, &conoc_base::DireccionConsig, "DireccionConsig", 250},
    {campo_guia::TelefonoCons, &conoc_base::TelefonoCons, "TelefonoCons"},
    {campo_guia::CorreoCons, &conoc_base::CorreoCons, "MailConsig", 250},
    {campo_guia::embarque, &conoc_base::embarque, "embarque"},
    {campo_guia::descarga, &conoc_base::descarga, "descarga"},
    {campo_guia::master, &conoc_base::master, "master"},
    {campo_guia::operacion, &conoc_base::operacion, "operacion"},
    {campo_guia::tipo_registro, &conoc_base::tipo_registro, "tipo_registro"},
    {campo_guia::NombreRemitente, &conoc_base::NombreRemitente, "NombreRemitente"},
    {campo_guia::DirRemitente, &conoc_base::DirRemitente, "DirRemitente"},
    {campo_guia::TelRemitente, &conoc_base::TelRemitente, "TelRemitente"},
    {campo_guia::TipoBulto, &conoc_base::TipoBulto, "TipoBulto"},
    {campo_guia::Descripcion, &conoc_base::Descripcion, "Descripcion"},
    {campo_guia::sust_peli, &conoc_base::sust_peli, "sust_peli"},
    {campo_guia::MailAgente, &conoc_base::MailAgente, "MailAgente"},
    {campo_guia::DocumentoRemitente, &conoc_base::DocumentoRemitente, "DocumentoRemitente"},
    {campo_guia::fechaNacimientoCons, &conoc_base::fechaNacimientoCons, "fechaNacimientoCons"},
};
} // namespace

// Cuts this guide's chosen texts and, when `g` is another guide, copies the cut values into it, so
// the row written from `g` carries them.
void conoc_base::ajusto_textos(conoc_base& g, campos_guia campos) {
    // The number is the guide's key: a shorter one could be another guide's, so it is never cut.
    if (campos.tiene(campo_guia::numero))
        exijo_que_quepa(db_, "CONOCIMIENTOS", "numero", texto_de_literal(numero), "el numero de guia");
    for (const texto_de_guia& t : kTextosGuia) {
        if (!campos.tiene(t.campo)) continue;
        // Cut here, so that a save tried again finds it cut and its cut still noted.
        ajusto_texto(db_, "CONOCIMIENTOS", t.columna, this->*t.miembro, &cortes, 0, t.maximo);
        if (&g != this) g.*t.miembro = this->*t.miembro;
    }
}

// `campos` picks the columns written from `g`, and `de_la_fuente` narrows which of those are cut.
// On a database error it returns false with motivo_no_grabada set, except for the two kinds that
// are rethrown.
bool conoc_base::actualizo_fila(conoc_base& g, campos_guia campos, campos_guia de_la_fuente, TImpQuery& q) {
    // Only an update of every column may re-insert a row that has vanished.
    const bool entera = campos == campos_guia::todos();
    try {
        // What is written is what the statement file shows: the texts as cut.
        ajusto_textos(g, campos & de_la_fuente);
        nueva_sentencia(q);
        for (std::string& linea : g.lineas_update(q, campos))
            q.SQL().Add(std::move(linea));
        // A file that cannot be written must not leave the reserved row without its data.
        write_state_file(archivo_sentencia(), q.SQL().Text() + "\n");
        // Nothing the source carries is laid over the row: it stays as recorded.
        if (q.SQL().Count() <= 2) return true;
        q.ExecSQL();
        if (q.RowsAffected() == 0) {
            // Only a whole row can be written again: a partial update of a re-inserted key
            // would leave every other column empty.
            if (!entera)
                throw DBError("HY000", 0,
                              "La guia " + g.numero + " ya no esta en la base: se borro mientras se grababa");
            // The row this guide was taken from is gone (another program deleted it): it is
            // written again under the same key rather than lost while reported as saved.
            TImpQuery clave(db_);
            // The bare key is inserted through a separate query object, and the same full update
            // then runs again on it.
            clave.SQL().Add("INSERT INTO CONOCIMIENTOS (id) Values (" + num(g.id) + ")");
            clave.ExecSQL();
            q.ExecSQL();
        }
    } catch (const DBError& e) {
        // A wait for another saver that ran out is the caller's to report, as any such wait; a
        // lost database ends the run.
        if (e.es_espera_agotada() || base_perdida(db_, e)) throw;
        // The guide stays unsaved, with the database's message as the reason.
        motivo_no_grabada = e.what();
        return false;
    }
    return true;
}

// Deletes the rows of all four detail tables for guide `cod`, whether or not the lists in memory
// hold anything.
void conoc_base::borro_detalles(TImpQuery& q, int cod) {
    for (const char* sentencia :
         {"delete from CONOC_PAGOS where idCono=", "delete from PARTIDAS_ARANC where idConoc=",
          "delete from CONOC_MERCADERIAS where idCono=", "delete from CONOC_ASOC where idCono="}) {
        nueva_sentencia(q);
        q.SQL().Add(sentencia + num(cod));
        q.ExecSQL();
    }
}

// Reads every column the ordinary load takes. MailAgente and the remitter's mail are not read
// here.
void conoc_base::leo_campos(const TImpQuery& q) {
    auto txt = [&](const char* c) { return q.FieldByName(c).AsString(); };
    auto ent = [&](const char* c) { return static_cast<int>(q.FieldByName(c).AsInteger()); };
    auto real = [&](const char* c) { return q.FieldByName(c).AsFloat(); };
    auto flag = [&](const char* c) { return es_uno(q.FieldByName(c)); };
    id = ent("id");
    manifiesto = ent("manifiesto");
    numero = txt("numero");
    NombreCons = txt("nombrecons");
    CodDocCons = ent("CodDocCons");
    NumeroCons = txt("NumeroCons");
    DireccionConsig = txt("DireccionConsig");
    TelefonoCons = txt("TelefonoCons");
    Numerado = flag("Numerado");
    estado = ent("estado");
    NumeroDNA = ent("NumeroDNA");
    Pais = ent("Pais");
    embarque = txt("embarque");
    descarga = txt("descarga");
    master = txt("master");
    operacion = txt("operacion");
    tipo_registro = txt("tipo_registro");
    NombreRemitente = txt("NombreRemitente");
    DirRemitente = txt("DirRemitente");
    TelRemitente = txt("TelRemitente");
    opera = ent("opera");
    PesoBruto = real("PesoBruto");
    TipoBulto = txt("TipoBulto");
    Bultos = real("Bultos");
    Descripcion = txt("Descripcion");
    CorreoCons = txt("MailConsig");
    sust_peli = txt("sust_peli");
    dnamaster = ent("dnamaster");
    TipoEnvio = ent("TipoEnvio");
    MonedaFOB = ent("MonedaFOB");
    ValorFOB = real("ValorFOB");
    MonedaFlete = ent("MonedaFlete");
    ValorFlete = real("ValorFlete");
    padre = ent("padre");
    obsequio = flag("obsequio");
    noexpresa = flag("noexpresa");
    pagoConfirmado = flag("pagoConfirmado");
    TipoDocRemitente = ent("TipoDocRemitente");
    DocumentoRemitente = txt("DocumentoRemitente");
    fechaNacimientoCons = txt("fechaNacimientoCons");
    validoFecha = ent("validoFecha");
    cantEncomiendas = ent("cantEncomiendas");
}

// Id of some row with this exact number in manifest `idmanif` other than `idconoc`, or 0 when
// there is none. With `idconoc` 0, any row of a nonzero id counts.
int conoc_base::existe_conocimiento(const std::string& num_guia, int idmanif, int idconoc) {
    nueva_sentencia(cons);
    cons.SQL().Add("select * from CONOCIMIENTOS");
    cons.SQL().Add("where numero=" + cons.StrQuoted(num_guia));
    cons.SQL().Add("and manifiesto=" + num(idmanif));
    cons.SQL().Add("and id<>" + num(idconoc));
    cons.Open();
    int resultado = cons.Eof() ? 0 : static_cast<int>(cons.FieldByName("id").AsInteger());
    cons.Close();
    return resultado;
}

// Finds the ids in manifest `idmanif` for each given number, keyed by the number exactly as
// passed. Numbers that compare alike share their rows, so " A1" and "A1" both get the rows stored
// as "A1".
std::unordered_map<std::string, std::vector<int>>
conoc_base::ids_por_numero(int idmanif, const std::vector<std::string>& numeros) {
    // The number as the statement compares it: quoted, and so trimmed and without quotes.
    std::unordered_map<std::string, std::vector<std::string>> originales;
    std::vector<std::string> literales;
    for (const std::string& n : numeros) {
        std::string literal = cons.StrQuoted(n);
        auto& mismos = originales[texto_de_literal(n)];
        // Only the first spelling of each compared value joins the IN list, so each value is sent
        // once.
        if (mismos.empty()) literales.push_back(std::move(literal));
        if (std::find(mismos.begin(), mismos.end(), n) == mismos.end()) mismos.push_back(n);
    }
    std::unordered_map<std::string, std::vector<int>> ids;
    // The IN lists go in batches of 200 literals: 450 distinct numbers take three statements, of
    // 200, 200 and 50.
    constexpr std::size_t kPorSentencia = 200;
    for (std::size_t desde = 0; desde < literales.size(); desde += kPorSentencia) {
        std::string lista;
        for (std::size_t i = desde; i < std::min(literales.size(), desde + kPorSentencia); ++i)
            lista += (lista.empty() ? "" : ",") + literales[i];
        nueva_sentencia(cons);
        cons.SQL().Add("select numero, id from CONOCIMIENTOS");
        cons.SQL().Add("where manifiesto=" + num(idmanif));
        cons.SQL().Add("and numero in (" + lista + ")");
        cons.Open();
        for (; !cons.Eof(); cons.Next()) {
            // A returned row is matched back by its stored number, so every original spelling of
            // that number receives the id.
            const auto it = originales.find(cons.FieldByName("numero").AsString());
            if (it == originales.end()) continue;
            for (const std::string& original : it->second)
                ids[original].push_back(static_cast<int>(cons.FieldByName("id").AsInteger()));
        }
        cons.Close();
    }
    return ids;
}

// Substring match, so "123" also finds "A1234", and any "%" or "_" in `nro` acts as a wildcard.
// The first row found wins, and the result is 0 when there is none.
int conoc_base::doy_id_conoc_busqueda(int idmanif, const std::string& nro) {
    nueva_sentencia(cons);
    cons.SQL().Add("select id from CONOCIMIENTOS");
    cons.SQL().Add("where numero like " + cons.StrQuoted("%" + nro + "%"));
    cons.SQL().Add("and manifiesto=" + num(idmanif));
    cons.Open();
    return cons.Eof() ? 0 : static_cast<int>(cons.FieldByName("id").AsInteger());
}

namespace {
void ejecuto(TImpQuery& q, std::initializer_list<std::string> lineas) {
    nueva_sentencia(q);
    for (const std::string& l : lineas)
        q.SQL().Add(l);
    q.ExecSQL();
}
} // namespace

// Rows already in state 10 keep that state.
void conoc_base::cambio_estado(int cod, int est) {
    ejecuto(cons,
            {"update CONOCIMIENTOS", "set estado=" + num(est), "where id=" + num(cod), "and estado<>10"});
}

void conoc_base::cambio_operacion(int cod, const std::string& oper) {
    ejecuto(cons,
            {"update CONOCIMIENTOS", "set tipo_registro=" + cons.StrQuoted(oper), "where id=" + num(cod)});
}

// Grouping sets state 10, which cambio_estado then leaves alone; desagrupar_guia clears the parent
// and resets the state to 0.
void conoc_base::seteo_padre(int cod, int padre_id) {
    ejecuto(cons, {"update CONOCIMIENTOS", "set padre=" + num(padre_id) + ",", "estado=10",
                   "where id=" + num(cod)});
}

void conoc_base::desagrupar_guia(int id_guia) {
    ejecuto(cons, {"update CONOCIMIENTOS", "set padre=0,", "estado=0", "where id=" + num(id_guia)});
}

// True when some row names this guide as its parent.
bool conoc_base::es_guia_resultante_de_agrupar(int id_guia) {
    nueva_sentencia(cons);
    cons.SQL().Add("select id from CONOCIMIENTOS");
    cons.SQL().Add("where padre=" + num(id_guia));
    cons.Open();
    return !cons.Eof();
}

// Overwrites the consignee's name, document, birth date and address of one row; the validation
// flag is left as it is.
void conoc_base::salvoDatosCedula(const std::string& nom, const std::string& doc, const std::string& fecNAc,
                                  const std::string& dir, int idConoc) {
    ejecuto(cons,
            {"update CONOCIMIENTOS set ", " NombreCons = " + cons.StrQuoted(nom),
             ", fechaNacimientoCons = " + cons.StrQuoted(fecNAc), ", NumeroCons = " + cons.StrQuoted(doc),
             ", DireccionConsig = " + cons.StrQuoted(dir), "where id = " + num(idConoc)});
}

// Whether any row with document type 2 and exactly these three values is marked as validated.
bool conoc_base::tieneLaCedulaValidada(const std::string& nombre, const std::string& numDoc,
                                       const std::string& fechaNac) {
    nueva_sentencia(cons);
    cons.SQL().Add("select validoFecha from CONOCIMIENTOS");
    cons.SQL().Add("where codDocCons = 2");
    cons.SQL().Add("and NumeroCons = " + cons.StrQuoted(numDoc));
    cons.SQL().Add("and NombreCons = " + cons.StrQuoted(nombre));
    cons.SQL().Add("and fechaNacimientoCons = " + cons.StrQuoted(fechaNac));
    cons.SQL().Add("and validoFecha = 1");
    cons.Open();
    return !cons.Eof();
}

// Marks every type-2 row with these three values as validated, in every manifest.
void conoc_base::seteoGuiasCedulaValidada(const std::string& nombre, const std::string& numDoc,
                                          const std::string& fechaNac) {
    ejecuto(cons,
            {"update CONOCIMIENTOS", "set validoFecha = 1", "where NumeroCons = " + cons.StrQuoted(numDoc),
             "and codDocCons = 2", "and NombreCons = " + cons.StrQuoted(nombre),
             "and fechaNacimientoCons = " + cons.StrQuoted(fechaNac)});
}

void conoc_base::seteoCantidadEncomiendas(int conoc, int cantidad) {
    ejecuto(cons,
            {"update CONOCIMIENTOS", "set cantEncomiendas = " + num(cantidad), "where id = " + num(conoc)});
}

// Manifest of the first row whose number contains `num_guia`, or 0 when there is none. Like
// doy_id_conoc_busqueda, it is a substring match, here across every manifest.
int conoc_base::manifiestoSegunGuia(const std::string& num_guia) {
    nueva_sentencia(cons);
    cons.SQL().Add("select * from CONOCIMIENTOS");
    cons.SQL().Add("where numero like " + cons.StrQuoted("%" + num_guia + "%"));
    cons.Open();
    return cons.Eof() ? 0 : static_cast<int>(cons.FieldByName("manifiesto").AsInteger());
}

} // namespace rez
