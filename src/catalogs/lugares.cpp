/*
 * Looks up places in LUGARES, where each country has a row with lugar "000" and each place has a
 * row keyed by pais and lugar. It also keeps REF_LUGAR, which maps codes to "PP LLL" place keys
 * and is reached through cons_ref on the dbCarga connection. Country-code and city lookups ask the
 * in-memory copy tabla_ first and fall back to a statement; the other lookups run statements on
 * cons, cons_pais or cons_en_cliente. doy_nombre and doy_cod_lugar record what they resolve
 * through alta_referencia, so later calls find it in REF_LUGAR directly.
 */
#include "catalogs/lugares.h"

#include "catalogs/consulta.h"
#include "db/lineas_sql.h"
#include "util/text.h"

namespace rez {

using namespace catalogo;

namespace {
const char* const kPaisMismo = "000"; // the row that stands for the country itself
const char* const kInsertRefLugar = "insert into REF_LUGAR (codigo,lugar,nombre) values(";
// The first of several rows is the first by the key.
const char* const kOrdenClave = "order by pais, lugar";

std::string pais_de_iso(const std::string& Iso) {
    // Takes the first two characters, then trims and uppercases them: "ar BUE" gives "AR".
    return UpperCase(Trim(left_chars(Iso, 2)));
}
} // namespace

lugares::lugares(DBConn& db, DBConn& dbCarga)
    : cons(db), cons_pais(db), cons_ref(dbCarga), cons_en_cliente(db),
      tabla_(db, {"select * from LUGARES", kOrdenClave}) {}

int lugares::doy_cod_pais(const std::string& Iso) {
    if (const auto r = doy_cod_pais_en_memoria(Iso)) return *r;
    return doy_cod_pais_por_sentencia(Iso);
}

int lugares::doy_cod_pais_por_sentencia(const std::string& Iso) {
    abro(cons, {"Select CodPais From LUGARES Where Pais=" + cons.StrQuoted(pais_de_iso(Iso)),
                "and lugar=" + cons.StrQuoted(kPaisMismo), kOrdenClave});
    return static_cast<int>(primer_entero(cons, "CodPais"));
}

std::optional<int> lugares::doy_cod_pais_en_memoria(const std::string& Iso) {
    const auto campo = tabla_.campo_de_primera(
        {{"pais", Literal::texto(texto_de_literal(pais_de_iso(Iso)))}, {"lugar", Literal::texto(kPaisMismo)}},
        "CodPais");
    if (!campo) return std::nullopt;
    // 0 when memory holds no such row.
    return *campo ? static_cast<int>((*campo)->AsInteger()) : 0;
}

std::string lugares::doy_iso_por_ciudad(const std::string& nombre) {
    // An empty string from memory (no city of that name) is final; only an empty optional falls
    // back to the statement.
    if (auto r = doy_iso_por_ciudad_en_memoria(nombre)) return std::move(*r);
    return doy_iso_por_ciudad_por_sentencia(nombre);
}

std::string lugares::doy_iso_por_ciudad_por_sentencia(const std::string& nombre) {
    abro(cons, {"select pais, lugar from LUGARES", "where nombre = " + cons.StrQuoted(nombre), kOrdenClave});
    if (cons.Eof()) return "";
    return cons.FieldByName("pais").AsString() + " " + cons.FieldByName("lugar").AsString();
}

std::optional<std::string> lugares::doy_iso_por_ciudad_en_memoria(const std::string& nombre) {
    // Memory cannot answer when the table was not loaded or lacks the pais or lugar column.
    if (!tabla_.disponible()) return std::nullopt;
    const int pais = tabla_.columna("pais"), lugar = tabla_.columna("lugar");
    if (pais < 0 || lugar < 0) return std::nullopt;
    const auto fila =
        tabla_.primera_igual({{tabla_.columna("nombre"), Literal::texto(texto_de_literal(nombre))}});
    if (!fila) return std::nullopt;
    // A negative row means memory has no match: an empty string, as the statement would return.
    if (*fila < 0) return std::string();
    const auto f = static_cast<std::size_t>(*fila);
    // The result has the form "pais lugar", for example "AR BUE".
    return tabla_.campo(f, pais).AsString() + " " + tabla_.campo(f, lugar).AsString();
}

std::string lugares::doy_ISO_por_Codigo_pais(int pais) {
    abro(cons,
         {"select * from LUGARES where codigo=" + IntToStr(pais), "and lugar=" + cons.StrQuoted(kPaisMismo)});
    // Empty when no country row has that code.
    return primer_texto(cons, "pais");
}

std::string lugares::doy_cod_por_nombre(const std::string& pais, const std::string& lugar) {
    // Two steps: the country's name gives its code through its "000" row, then the place is looked
    // up by name within that country, leaving out the country row itself.
    abro(cons, {"select * from LUGARES where nombre=" + cons.StrQuoted(pais),
                "and lugar=" + cons.StrQuoted(kPaisMismo)});
    if (cons.Eof()) return "";
    const std::string cod_pais = cons.FieldByName("pais").AsString();
    abro(cons, {"select * from LUGARES where pais=" + cons.StrQuoted(cod_pais),
                "and nombre=" + cons.StrQuoted(lugar), "and lugar<>" + cons.StrQuoted(kPaisMismo)});
    if (cons.Eof()) return "";
    return cons.FieldByName("pais").AsString() + " " + cons.FieldByName("lugar").AsString();
}

std::string lugares::doy_nombre(const std::string& pais, const std::string& lugar) {
    const std::string iso = pais + " " + lugar;
    // A REF_LUGAR row whose lugar is the key gives the name directly, whatever its codigo.
    abro(cons_ref, {"select * from REF_LUGAR where lugar=" + cons_ref.StrQuoted(iso)});
    if (!cons_ref.Eof()) return cons_ref.FieldByName("nombre").AsString();
    abro(cons,
         {"select * from LUGARES where pais=" + cons.StrQuoted(pais), "and lugar=" + cons.StrQuoted(lugar)});
    if (cons.Eof()) return "";
    const std::string nombre = cons.FieldByName("nombre").AsString();
    // A name found in LUGARES is recorded in REF_LUGAR with the key as its own code, so the next
    // call is served by the first lookup.
    alta_referencia(iso, iso, nombre);
    return nombre;
}

std::string lugares::doy_nombre_por_codigo_ref(const std::string& codigo) {
    abro(cons_ref, {"select * from REF_LUGAR where codigo=" + cons_ref.StrQuoted(codigo)});
    if (cons_ref.Eof()) return "";
    const std::string iso = cons_ref.FieldByName("lugar").AsString();
    // lugar holds "PP LLL": characters 1-2 are the country and 4-6 the place.
    const std::string pais = copy_chars(iso, 1, 2);
    const std::string lugar = copy_chars(iso, 4, 3);
    abro(cons,
         {"select * from LUGARES where pais=" + cons.StrQuoted(pais), "and lugar=" + cons.StrQuoted(lugar)});
    if (cons.Eof()) return "";
    const std::string nombre = cons.FieldByName("nombre").AsString();
    abro(cons, {"select * from LUGARES where pais=" + cons.StrQuoted(pais),
                "and lugar=" + cons.StrQuoted(kPaisMismo)});
    // Without a country row the place name is returned alone; otherwise it is "place - country".
    if (cons.Eof()) return nombre;
    return nombre + " - " + cons.FieldByName("nombre").AsString();
}

std::string lugares::doyPaisPorNombre(const std::string& nombre) {
    abro(cons, {"select pais from LUGARES where nombre = " + cons.StrQuoted(nombre)});
    return primer_texto(cons, "pais");
}

std::string lugares::doy_cod_externo(const std::string& pais, const std::string& lugar) {
    // An unknown country or place leaves iso empty.
    const std::string iso = doy_cod_por_nombre(pais, lugar);
    abro(cons_ref, {"select * from REF_LUGAR where lugar=" + cons_ref.StrQuoted(iso),
                    "and codigo<>" + cons_ref.StrQuoted(iso)});
    // The external code is another REF_LUGAR code mapped to the same key; without one the key
    // itself is returned.
    return primer_texto(cons_ref, "codigo", iso);
}

bool lugares::esta_lugar(const std::string& lugar) {
    abro(cons_ref, {"select * from REF_LUGAR", "where codigo=" + cons_ref.StrQuoted(lugar)});
    return !cons_ref.Eof();
}

bool lugares::existe_iso(const std::string& cod_iso) {
    abro(cons, {"select * from LUGARES", "where pais=" + cons.StrQuoted(copy_chars(cod_iso, 1, 2)),
                "and lugar=" + cons.StrQuoted(copy_chars(cod_iso, 4, 3))});
    return !cons.Eof();
}

std::string lugares::nombre_extendido(const std::string& lugar) {
    abro(cons_ref, {"select nombre from REF_LUGAR", "where codigo=" + cons_ref.StrQuoted(lugar)});
    return primer_texto(cons_ref, "nombre");
}

std::string lugares::doy_iso_por_lugar(const std::string& lugar, int& ocurrencias) {
    abro(cons_en_cliente, {"select * from LUGARES", "where lugar=" + cons_en_cliente.StrQuoted(lugar)});
    // RecordCount tells how many countries have a place with that code; the result uses the first
    // row's country.
    ocurrencias = cons_en_cliente.RecordCount();
    if (cons_en_cliente.Eof()) return "";
    return cons_en_cliente.FieldByName("pais").AsString() + " " + lugar;
}

std::string lugares::nombre_del_pais(const std::string& cod_pais) {
    abro(cons_pais, {"select * from LUGARES", "where pais=" + cons_pais.StrQuoted(cod_pais),
                     "and lugar=" + cons_pais.StrQuoted(kPaisMismo)});
    // An unknown country code gives "Desconocido".
    return primer_texto(cons_pais, "nombre", "Desconocido");
}

void lugares::eliminarReferencia(const std::string& lugar, const std::string& nombre,
                                 const std::string& ref) {
    ejecuto(cons_ref,
            {"delete from REF_LUGAR", "where codigo = " + cons_ref.StrQuoted(ref),
             "and lugar = " + cons_ref.StrQuoted(lugar), "and nombre = " + cons_ref.StrQuoted(nombre)});
}

void lugares::CrearTablas() {
    // Unprotected: a failing create raises to the caller.
    ejecuto(cons_ref, {"create table REF_LUGAR (codigo varchar(6),lugar varchar(6),nombre varchar(40))"});
}

std::string lugares::doy_cod_lugar(const std::string& s) {
    // Empty input returns empty without any query.
    if (s.empty()) return "";
    abro(cons_ref, {"select * from REF_LUGAR where codigo=" + cons_ref.StrQuoted(s)});
    // A code already in REF_LUGAR resolves to its stored key without reading LUGARES.
    if (!cons_ref.Eof()) return cons_ref.FieldByName("lugar").AsString();

    const std::string sin_blancos = remove_chars(s, " ");
    std::string pais, lugar;
    // Example: " BUE" becomes "BUE", under 4 characters, and is taken as a place code; "AR BUE"
    // becomes "ARBUE", split into country "AR" and place "BUE".
    if (char_count(sin_blancos) < 4) {
        // A place code alone: its country is that of the first place with the code.
        abro(cons_en_cliente,
             {"select * from LUGARES where lugar=" + cons_en_cliente.StrQuoted(sin_blancos)});
        if (!cons_en_cliente.Eof()) {
            pais = cons_en_cliente.FieldByName("pais").AsString();
            lugar = cons_en_cliente.FieldByName("lugar").AsString();
        } else {
            // No such place: pais stays empty for the lookup below.
            lugar = sin_blancos;
        }
    } else {
        pais = copy_chars(sin_blancos, 1, 2);
        lugar = copy_chars(sin_blancos, 3, 3);
    }

    abro(cons,
         {"select * from LUGARES where pais=" + cons.StrQuoted(pais), "and lugar=" + cons.StrQuoted(lugar)});
    if (cons.Eof()) return "";
    const std::string resultado =
        cons.FieldByName("pais").AsString() + " " + cons.FieldByName("lugar").AsString();
    const std::string nombre = cons.FieldByName("nombre").AsString();
    // The caller's input is recorded as a code for the resolved key.
    alta_referencia(s, resultado, nombre);

    // The key itself is also recorded as a code, with the place's name, when it is not one
    // already.
    const std::string iso = cons_ref.StrQuoted(pais + " " + lugar);
    abro(cons_ref, {"select * from REF_LUGAR where codigo=" + iso});
    if (cons_ref.Eof())
        ejecuto(cons_ref, lineas_insert(kInsertRefLugar, {iso, iso, cons_ref.StrQuoted(nombre)}));
    return resultado;
}

void lugares::alta_referencia(const std::string& ref, const std::string& iso, const std::string& nombre) {
    const std::string q_iso = cons_ref.StrQuoted(iso);
    // Deletes every row that maps a code other than the key itself to the key.
    auto borro_otras = [&] {
        ejecuto(cons_ref, {"delete from REF_LUGAR where", "codigo<>" + q_iso + " and ", "lugar=" + q_iso});
    };
    if (!ref.empty()) {
        // A new code replaces any other code mapped to the same key; a ref equal to the key
        // deletes nothing.
        if (ref != iso) borro_otras();
        // Codes are cut to six characters, the width of codigo.
        const std::string q_ref = cons_ref.StrQuoted(left_chars(ref, 6));
        abro(cons_ref, {"select * from REF_LUGAR where", "codigo=" + q_ref + " and ", "lugar=" + q_iso});
        if (cons_ref.Eof())
            ejecuto(cons_ref, lineas_insert(kInsertRefLugar, {q_ref, q_iso, cons_ref.StrQuoted(nombre)}));
    } else {
        // Without a code, the key is recorded as its own code, with no name, and any other code
        // for it is then removed.
        abro(cons_ref, {"select * from REF_LUGAR where", "codigo=" + q_iso + " and ", "lugar=" + q_iso});
        if (cons_ref.Eof())
            ejecuto(cons_ref, lineas_insert("insert into REF_LUGAR (codigo,lugar) values(", {q_iso, q_iso}));
        borro_otras();
    }
}

} // namespace rez
