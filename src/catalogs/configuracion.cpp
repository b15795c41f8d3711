/*
 * Loads and saves the agency's settings. The constructor ensures the email column and then calls
 * cargo. cargo reads the CONFIGURACION row, inserting an empty row when the table has none. It
 * also rebuilds validaciones from VALIDACIONES, and reads the four folders of the VAN section and
 * the DESA switch. salvo writes the fields back in one update, rewrites every VALIDACIONES row and
 * stores the folders. salvo does not write the external-signer fields or the DESA switch. The
 * checks are kept in a deque so that add can hand out references that later adds do not move.
 */
#include "catalogs/configuracion.h"

#include "catalogs/consulta.h"
#include "db/lineas_sql.h"
#include "util/InifilesX.h"
#include "util/text.h"

namespace rez {

using namespace catalogo;

conf_validacion& conf_validaciones::add() {
    return items_.emplace_back();
}
conf_validacion& conf_validaciones::getitem(int i) {
    // at throws std::out_of_range for an index past the end; a negative index, after the cast,
    // becomes a huge size and throws too.
    return items_.at(static_cast<std::size_t>(i));
}
const conf_validacion& conf_validaciones::getitem(int i) const {
    return items_.at(static_cast<std::size_t>(i));
}
int conf_validaciones::Count() const {
    return static_cast<int>(items_.size());
}
void conf_validaciones::Clear() {
    items_.clear();
}

namespace {
const char* const kSeccion = "VAN";

std::string uno_o_cero(bool b) {
    return b ? "1" : "0";
}
} // namespace

configuracion::configuracion(DBConn& db) : cons(db) {
    // The column is added before cargo, because cargo reads email from the row.
    if (!esta_campo_email()) crear_campo_email();
    cargo();
}

bool configuracion::esta_campo_email() {
    return abre(cons, {"select email from CONFIGURACION"});
}

void configuracion::crear_campo_email() {
    ejecuto_protegido(cons, {"alter table CONFIGURACION add email varchar(240)"});
}

void configuracion::cargo() {
    abro(cons, {"select * from CONFIGURACION"});
    // An empty table gets one row with an empty garante. In this load the fields keep their
    // defaults; the new row is only read on the next cargo.
    if (cons.Eof()) {
        ejecuto(cons, {"insert into CONFIGURACION (garante) values (" + cons.StrQuoted("") + ")"});
    } else {
        auto texto = [this](const char* c) { return cons.FieldByName(c).AsString(); };
        auto entero = [this](const char* c) { return static_cast<int>(cons.FieldByName(c).AsInteger()); };
        // A flag is on only when the stored value is 1; any other value reads as off.
        auto si = [this](const char* c) { return cons.FieldByName(c).AsInteger() == 1; };
        declarante = texto("declarante");
        casilla = texto("lugar");
        // ruc comes from the garante column and casilla from lugar; salvo writes them back to the
        // same columns.
        ruc = texto("garante");
        prefijo = texto("prefijo");
        agrega_prefijo = si("agrega_prefijo");
        quitar_espacios = si("quitar_espacios");
        cliente_msg_imp = entero("cliente_msg_imp");
        cliente_msg_exp = entero("cliente_msg_exp");
        lugar_guia_igual_manif = si("lugar_guia");
        sustituir_especiales = si("sustituir_especiales");
        car_especiales = texto("car_especiales");
        email = texto("email");
        userdna = texto("userdna");
        passdna = texto("passdna");
        tipo_envio_dna = entero("tipo_envio_dna");
        cantEnvios = entero("cantEnvios");
        usar_firmador_externo = si("usar_firmador_externo");
        Id_firmador_externo = entero("Id_firmador_externo");
        Addr_firmador_externo = texto("Addr_firmador_externo");
        salvar_resp = si("salvar_resp");
    }

    // Cleared first, so a second cargo does not duplicate the checks.
    validaciones.Clear();
    abro(cons, {"select * from VALIDACIONES"});
    for (; !cons.Eof(); cons.Next()) {
        conf_validacion& v = validaciones.add();
        // Stored upper case, so that valido can compare it with an upper-cased name.
        v.campo = UpperCase(cons.FieldByName("campo").AsString());
        v.validar = cons.FieldByName("validar").AsInteger() == 1;
    }

    // The folders come from the VAN section read through get_ini, not from the database.
    dir_in = get_ini("", kSeccion, "ENTRADA");
    dir_out = get_ini("", kSeccion, "SALIDA");
    dir_temp = get_ini("", kSeccion, "TEMPORAL");
    dir_resp = get_ini("", kSeccion, "DIRRESP");
    // The test environment is on only when DESA reads 1.
    enviar_a_desa = get_key_value_CURRENT_USER("DESA") == 1;
}

void configuracion::salvo() {
    // The statement has no where clause, so it writes the same values into every row of
    // CONFIGURACION.
    ejecuto(cons, lineas_update("update CONFIGURACION",
                                {
                                    "set lugar=" + cons.StrQuoted(casilla),
                                    "declarante=" + cons.StrQuoted(declarante),
                                    "prefijo=" + cons.StrQuoted(prefijo),
                                    "agrega_prefijo=" + uno_o_cero(agrega_prefijo),
                                    "quitar_espacios=" + uno_o_cero(quitar_espacios),
                                    "lugar_guia=" + uno_o_cero(lugar_guia_igual_manif),
                                    "salvar_resp=" + uno_o_cero(salvar_resp),
                                    "cliente_msg_imp=" + IntToStr(cliente_msg_imp),
                                    "cliente_msg_exp=" + IntToStr(cliente_msg_exp),
                                    "tipo_envio_dna=" + IntToStr(tipo_envio_dna),
                                    "cantEnvios = " + IntToStr(cantEnvios),
                                    "sustituir_especiales=" + uno_o_cero(sustituir_especiales),
                                    "car_especiales=" + cons.StrQuoted(car_especiales),
                                    "email=" + cons.StrQuoted(email),
                                    "userdna=" + cons.StrQuoted(userdna),
                                    "passdna=" + cons.StrQuoted(passdna),
                                    "garante=" + cons.StrQuoted(ruc),
                                }));

    // Every check is deleted and then written again, so an item removed from validaciones also
    // leaves the table.
    ejecuto(cons, {"delete from VALIDACIONES"});
    for (int i = 0; i < validaciones.Count(); ++i) {
        const conf_validacion& v = validaciones.getitem(i);
        ejecuto(cons, lineas_insert("insert into VALIDACIONES (campo,validar) values (",
                                    {cons.StrQuoted(UpperCase(v.campo)), uno_o_cero(v.validar)}));
    }

    set_ini("", kSeccion, "ENTRADA", dir_in);
    set_ini("", kSeccion, "SALIDA", dir_out);
    set_ini("", kSeccion, "TEMPORAL", dir_temp);
    set_ini("", kSeccion, "DIRRESP", dir_resp);
}

bool configuracion::valido(const std::string& campo) const {
    const std::string buscado = UpperCase(campo);
    for (int i = 0; i < validaciones.Count(); ++i) {
        const conf_validacion& v = validaciones.getitem(i);
        // Any matching entry with validar set is enough; a duplicate entry with validar off does
        // not hide it.
        if (v.campo == buscado && v.validar) return true;
    }
    return false;
}

std::vector<conf_validacion> configuracion::cargo_validaciones() const {
    std::vector<conf_validacion> lista;
    for (int i = 0; i < validaciones.Count(); ++i)
        lista.push_back(validaciones.getitem(i));
    return lista;
}

void configuracion::actualizo_validaciones(const std::vector<conf_validacion>& lista) {
    validaciones.Clear();
    // Each item is copied into a fresh entry, in the list's order.
    for (const conf_validacion& v : lista)
        validaciones.add() = v;
}

int configuracion::doy_ultima_act_online() {
    try {
        // A DBError while reading is swallowed, so the method falls through to creating the table;
        // any other exception passes on.
        abro(cons, {"select * from config01"});
        if (cons.HasField("ult_online")) return static_cast<int>(primer_entero(cons, "ult_online"));
    } catch (const DBError&) {
    }
    // A table that cannot be read, or lacks the column, is taken as never created.
    ejecuto(cons, {"create table config01 (ult_online integer)"});
    return 0;
}

} // namespace rez
