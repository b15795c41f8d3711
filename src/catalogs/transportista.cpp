/*
 * Looks up, stores and removes carriers in TRANSPORTISTAS. The two look-ups made for each guide,
 * name by prefix and RUC by name, first try tabla_, which is the table read with kOrden. When
 * memory gives nothing, they fall back to a statement with the same order, so both ways answer
 * with the same row. salvo and bajo clear tabla_ after writing, so later look-ups do not use rows
 * that have changed. The other look-ups go straight to the database through cons.
 */
#include "catalogs/transportista.h"

#include "catalogs/consulta.h"
#include "db/lineas_sql.h"

namespace rez {

using namespace catalogo;

namespace {
// The table has no key: the first of several rows is the first by every column.
const char* const kOrden = "order by nombre, ruc, prefijo";

// A found row whose field pointer is null reads as empty text. The caller has already checked that
// the optional holds a value.
std::string texto_o_nada(const std::optional<const TField*>& campo) {
    return *campo ? (*campo)->AsString() : std::string();
}
} // namespace

transportista::transportista(DBConn& db) : cons(db), tabla_(db, {"select * from TRANSPORTISTAS", kOrden}) {}

std::string transportista::doy_nombre_por_prefijo(const std::string& pref) {
    // An empty optional means memory could not decide; a name that was found but is empty is
    // returned as it is.
    if (auto r = nombre_por_prefijo_en_memoria(pref)) return std::move(*r);
    return nombre_por_prefijo_por_sentencia(pref);
}

std::string transportista::nombre_por_prefijo_por_sentencia(const std::string& pref) {
    // kOrden makes the statement pick the same first row that memory picks.
    abro(cons, {"select * from TRANSPORTISTAS where prefijo=" + cons.StrQuoted(pref), kOrden});
    return primer_texto(cons, "nombre");
}

std::optional<std::string> transportista::nombre_por_prefijo_en_memoria(const std::string& pref) {
    const auto campo =
        tabla_.campo_de_primera({{"prefijo", Literal::texto(texto_de_literal(pref))}}, "nombre");
    if (!campo) return std::nullopt;
    return texto_o_nada(campo);
}

std::string transportista::doy_codigo(const std::string& nom) {
    if (auto r = codigo_en_memoria(nom)) return std::move(*r);
    return codigo_por_sentencia(nom);
}

// The name is matched exactly as stored (blanks and quote characters included); only its
// apostrophes are doubled, so that a name read from a source file cannot change the statement.
std::string transportista::codigo_por_sentencia(const std::string& nom) {
    abro(cons, {"select * from TRANSPORTISTAS where nombre=" + literal_exacto(cons, nom), kOrden});
    return primer_texto(cons, "ruc");
}

std::optional<std::string> transportista::codigo_en_memoria(const std::string& nom) {
    // A backslash in a plain PostgreSQL literal means what a session setting says.
    if (!tabla_.disponible() || (tabla_.motor() == Motor::PostgreSQL && nom.find('\\') != std::string::npos))
        return std::nullopt;
    // Outside that case, the name is compared as given, matching the statement's exact literal.
    const auto campo = tabla_.campo_de_primera({{"nombre", Literal::texto(nom)}}, "ruc");
    if (!campo) return std::nullopt;
    return texto_o_nada(campo);
}

std::string transportista::por_ruc(const std::string& ruc, const std::string& campo) {
    // No order is given here, so when RUCs repeat the engine decides which row answers.
    abro(cons, {"select * from TRANSPORTISTAS where ruc=" + cons.StrQuoted(ruc)});
    return primer_texto(cons, campo);
}

std::string transportista::doy_nombre(const std::string& cod) {
    return por_ruc(cod, "nombre");
}

std::string transportista::doy_nombre_por_ruc(const std::string& cod) {
    return por_ruc(cod, "nombre");
}

std::string transportista::doy_prefijo(const std::string& ruc) {
    return por_ruc(ruc, "prefijo");
}

std::string transportista::doy_ruc_nombre(const std::string& nom) {
    // Unlike doy_codigo, this skips memory, kOrden and the exact literal.
    abro(cons, {"select ruc from TRANSPORTISTAS where nombre = " + cons.StrQuoted(nom)});
    return primer_texto(cons, "ruc");
}

void transportista::salvo(const std::string& nombre, const std::string& ruc, const std::string& prefijo) {
    // Carriers are identified by name: an existing name is updated in place and not added again.
    abro(cons, {"select * from TRANSPORTISTAS where nombre=" + cons.StrQuoted(nombre)});
    if (cons.Eof())
        ejecuto(cons, lineas_insert("insert into TRANSPORTISTAS (nombre,ruc,prefijo) values (",
                                    {cons.StrQuoted(nombre), cons.StrQuoted(ruc), cons.StrQuoted(prefijo)}));
    else
        ejecuto(cons, {"update TRANSPORTISTAS", "set ruc=" + cons.StrQuoted(ruc),
                       ", prefijo=" + cons.StrQuoted(prefijo), "where nombre=" + cons.StrQuoted(nombre)});
    // Clears the in-memory copy so that the next look-up reads the table again and sees this
    // write.
    tabla_.olvido();
}

void transportista::bajo(const std::string& nom) {
    ejecuto(cons, {"delete from TRANSPORTISTAS where nombre=" + literal_exacto(cons, nom)});
    // Clears the memory copy for the same reason as in salvo.
    tabla_.olvido();
}

std::vector<std::string> transportista::cargo_combo() {
    abro(cons, {"select * from TRANSPORTISTAS", "order by nombre"});
    return columna(cons, "nombre");
}

int transportista::empresas_importacion(std::string& nom) {
    abro(cons, {"select * from TRANSPORTISTAS"});
    if (cons.Eof()) return 0;
    nom = cons.FieldByName("nombre").AsString();
    // RecordCount over the whole table decides between 1 and 2.
    return cons.RecordCount() == 1 ? 1 : 2;
}

bool transportista::existe_manifiesto(const std::string& numero) {
    abro(cons, {"Select * from MANIFIESTOSDECLARADOS", "Where numero= " + cons.StrQuoted(numero)});
    // Checks MANIFIESTOSDECLARADOS, not the carrier table.
    return !cons.Eof();
}

std::vector<CodigoNombre> transportista::listoCodigoDescripcion() {
    abro(cons, {"Select ruc, nombre from TRANSPORTISTAS", "order by nombre"});
    return filas(cons, "ruc", "nombre");
}

} // namespace rez
