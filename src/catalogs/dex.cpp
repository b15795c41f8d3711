/*
 * Keeps one export declaration loaded into public fields, together with its goods lines, and finds
 * which declaration a guide number belongs to. Construction builds guias_ over DEX00001's codes
 * and guide numbers. It then creates the four tables and their unique indexes when the DEX00001
 * probe fails. existe_dex_por_guia asks guias_ first and runs a SELECT only when memory cannot
 * answer. cargo reads the header and then the lines through the same cons query, so the header
 * fields are copied before the second abro replaces the result.
 */
#include "catalogs/dex.h"

#include "catalogs/consulta.h"
#include "util/text.h"

namespace rez {

using namespace catalogo;

DEX::DEX(DBConn& db)
    : cons(db), consListado(db), guias_(db, {"select codigo, numeroguia from DEX00001", "order by codigo"}) {
    // Creation runs only when the probe statement does not open; the protected steps let a table
    // that already exists pass.
    if (!tablas_existen()) crear_tablas();
}

bool DEX::tablas_existen() {
    // The where clause keeps the probe cheap: an empty match still opens, so it fails only when
    // the table or column is missing.
    return abre(cons, {"select codigo from DEX00001", "where codigo=0"});
}

void DEX::crear_tablas() {
    ejecuto_protegido(
        cons, {"create table DEX00001 (codigo integer, ", "nombre varchar(100),", "numeroguia varchar(100),",
               "numerado varchar(8),", "remitente integer,", "paisdestinomercaderia integer,",
               "destinatarionombre varchar(100),", "destinatariodireccion varchar(100),",
               "operacion varchar(3),", "pesobruto float,", "bultos float,", "tipobulto varchar(3),",
               "declaracionano integer,", "declaracionnumero integer,", "estado integer,",
               "canal varchar(100),", "fechacreado varchar(8),", "destinatariotelefono varchar(100))"});
    // Each index comes after its table and is created only when no index of that name exists.
    creo_indice_si_falta(cons, "create unique index DEX00001PX on DEX00001 (codigo)", "DEX00001PX",
                         "DEX00001");
    ejecuto_protegido(cons,
                      {"create table DEX00003 (codigo integer, ", "orden integer,", "idsaca varchar(100))"});
    creo_indice_si_falta(cons, "create unique index DEX00003PX on DEX00003 (codigo,orden)", "DEX00003PX",
                         "DEX00003");
    ejecuto_protegido(cons, {"create table DEX00002 (codigo integer, ", "orden integer,",
                             "tipomercaderia varchar(10),", "descripcion varchar(240),", "cantidad float,",
                             "unidad integer,", "moneda integer,", "valor float)"});
    creo_indice_si_falta(cons, "create unique index DEX00002PX on DEX00002 (codigo,orden)", "DEX00002PX",
                         "DEX00002");
    ejecuto_protegido(cons, {"create table DEX00004 (codigo integer, ", "fecha varchar(20))"});
    creo_indice_si_falta(cons, "create unique index DEX00004PX on DEX00004 (codigo)", "DEX00004PX",
                         "DEX00004");
}

int DEX::existe_dex_por_guia(const std::string& numero) {
    // Memory's answer is used even when it is 0 (no declaration for that guide).
    if (const auto r = dex_por_guia_en_memoria(numero)) return *r;
    return dex_por_guia_por_sentencia(numero);
}

int DEX::dex_por_guia_por_sentencia(const std::string& numero) {
    abro(cons,
         {"select codigo from DEX00001", "where numeroguia=" + cons.StrQuoted(numero), "order by codigo"});
    return static_cast<int>(primer_entero(cons, "codigo"));
}

std::optional<int> DEX::dex_por_guia_en_memoria(const std::string& numero) {
    // The guide number is turned into the literal that memory compares with; campo_de_primera
    // returns nothing when memory cannot decide.
    const auto campo =
        guias_.campo_de_primera({{"numeroguia", Literal::texto(texto_de_literal(numero))}}, "codigo");
    if (!campo) return std::nullopt;
    // An inner null means memory holds no row with that number, so the result is 0, as the
    // statement would give.
    return *campo ? static_cast<int>((*campo)->AsInteger()) : 0;
}

bool DEX::cargo(int cod) {
    abro(cons, {"select * from DEX00001", "where codigo=" + IntToStr(cod)});
    // Returning here leaves every field and both vectors as they were.
    if (cons.Eof()) return false;
    // The lambdas read whatever row cons is on, so they also serve the goods loop after cons is
    // reopened on DEX00002.
    auto texto = [this](const char* c) { return cons.FieldByName(c).AsString(); };
    auto entero = [this](const char* c) { return static_cast<int>(cons.FieldByName(c).AsInteger()); };
    codigo = entero("codigo");
    nombre = texto("nombre");
    numeroguia = texto("numeroguia");
    numerado = texto("numerado");
    remitente = entero("remitente");
    paisdestinomercaderia = entero("paisdestinomercaderia");
    destinatarionombre = texto("destinatarionombre");
    destinatariodireccion = texto("destinatariodireccion");
    operacion = texto("operacion");
    PesoBruto = cons.FieldByName("pesobruto").AsFloat();
    bultos = cons.FieldByName("bultos").AsFloat();
    tipobulto = texto("tipobulto");
    declaracionano = entero("declaracionano");
    declaracionnumero = entero("declaracionnumero");
    estado = entero("estado");
    canal = texto("canal");
    fechacreado = texto("fechacreado");
    destinatariotelefono = texto("destinatariotelefono");

    // The bags are not read here: the declaration check needs the goods values only.
    Sacas.clear();
    Mercaderias.clear();
    abro(cons, {"select * from DEX00002", "where codigo=" + IntToStr(cod), "order by orden"});
    for (; !cons.Eof(); cons.Next()) {
        // emplace_back value-initialises each line, so any field not set below keeps its default.
        MercaderiaDex& m = Mercaderias.emplace_back();
        m.codigo = entero("codigo");
        m.orden = entero("orden");
        m.tipomercaderia = texto("tipomercaderia");
        m.descripcion = texto("descripcion");
        m.cantidad = cons.FieldByName("cantidad").AsFloat();
        m.unidad = entero("unidad");
        m.moneda = entero("moneda");
        m.Valor = cons.FieldByName("valor").AsFloat();
    }
    return true;
}

} // namespace rez
