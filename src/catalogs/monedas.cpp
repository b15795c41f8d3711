/*
 * Answers currency look-ups in two ways: through the copy Data made from MONEDAS in the
 * constructor (symbol, name, code), and through one statement each on cons for the other columns.
 * The outside-code look-up first asks tabla_, which loads "select * from MONEDAS" ordered by
 * codigo. It falls back to its statement only when memory cannot tell. The outside-code setter
 * makes tabla_ forget its rows after the update, so the next memory look-up reads the changed
 * value.
 */
#include "catalogs/monedas.h"

#include "catalogs/consulta.h"
#include "util/text.h"

namespace rez {

using namespace catalogo;

monedas::monedas(DBConn& conn)
    : cons(conn), cons1(conn), tabla_(conn, {"select * from MONEDAS", "order by codigo"}) {
    Data = ImpDataSet.CreateDataSet("MONEDAS", cons);
    // Renames the Moneda column to Nombre, so that the ImpDataSet name and code look-ups below
    // find a name column in this copy.
    ImpDataSet.Cambio_Nombre_Campo("Moneda", "Nombre", *Data);
}

int monedas::doy_codigo_segun_externo(const std::string& codExt) {
    // Memory also answers 0 when it is sure no row matches; only nullopt sends the look-up on to
    // the statement.
    if (const auto r = codigo_segun_externo_en_memoria(codExt)) return *r;
    return codigo_segun_externo_por_sentencia(codExt);
}

int monedas::codigo_segun_externo_por_sentencia(const std::string& codExt) {
    // Same "order by codigo" as tabla_'s load, so when several rows share one outside code, both
    // paths pick the same row.
    abro(cons, {"select codigo from MONEDAS where CodExterno=" + cons.StrQuoted(codExt), "order by codigo"});
    return static_cast<int>(primer_entero(cons, "codigo"));
}

std::optional<int> monedas::codigo_segun_externo_en_memoria(const std::string& codExt) {
    const auto campo =
        tabla_.campo_de_primera({{"CodExterno", Literal::texto(texto_de_literal(codExt))}}, "codigo");
    if (!campo) return std::nullopt;
    // A null field pointer means memory found no matching row, which becomes 0; otherwise the
    // value is that row's codigo.
    return *campo ? static_cast<int>((*campo)->AsInteger()) : 0;
}

std::string monedas::doy_signo_codigo(int cod) {
    std::string signo;
    // The loop never stops early, so when rows repeat a code, the last matching row's signo wins;
    // the result stays empty when none matches.
    for (Data->First(); !Data->Eof(); Data->Next())
        if (Data->FieldByName("codigo").AsInteger() == cod) signo = Data->FieldByName("signo").AsString();
    return signo;
}

std::string monedas::doy_nombre(int codigo) {
    return ImpDataSet.doy_nombre(codigo, *Data);
}

int monedas::doy_codigo(const std::string& nombre) {
    return ImpDataSet.doy_codigo(nombre, *Data);
}

// The single-statement look-ups close their cursor again once the value is read.
namespace {
std::string texto_y_cierro(TImpQuery& q, const std::string& campo) {
    std::string v = primer_texto(q, campo);
    q.Close();
    return v;
}
int entero_y_cierro(TImpQuery& q, const std::string& campo) {
    int v = static_cast<int>(primer_entero(q, campo));
    q.Close();
    return v;
}
} // namespace

std::string monedas::doy_signo(const std::string& nombre) {
    abro(cons, {"select signo from MONEDAS where moneda=" + cons.StrQuoted(nombre)});
    return texto_y_cierro(cons, "signo");
}

int monedas::doy_codigo_latu(const std::string& nom) {
    abro(cons, {"select cod_latu from MONEDAS where moneda=" + cons.StrQuoted(nom)});
    return entero_y_cierro(cons, "cod_latu");
}

std::string monedas::doy_nombre_latu(int codigo) {
    abro(cons, {"select moneda from MONEDAS where cod_latu=" + IntToStr(codigo)});
    return texto_y_cierro(cons, "moneda");
}

int monedas::doy_codigo_brou(const std::string& nom) {
    abro(cons, {"select cod_brou from MONEDAS where moneda=" + cons.StrQuoted(nom)});
    return entero_y_cierro(cons, "cod_brou");
}

std::string monedas::doy_codigo_dna(int codigo) {
    abro(cons, {"select cod_dna from MONEDAS where codigo=" + IntToStr(codigo)});
    return texto_y_cierro(cons, "cod_dna");
}

int monedas::doy_codigo_latu_por_cod(int cod) {
    abro(cons, {"select cod_latu from MONEDAS where codigo=" + IntToStr(cod)});
    return entero_y_cierro(cons, "cod_latu");
}

std::string monedas::doy_codigo_externo(int codigo) {
    abro(cons, {"select CodExterno from MONEDAS where codigo=" + IntToStr(codigo)});
    return texto_y_cierro(cons, "CodExterno");
}

std::string monedas::doy_codigo_dgi(int codigo) {
    abro(cons, {"select codigo_dgi from MONEDAS where codigo=" + IntToStr(codigo)});
    return texto_y_cierro(cons, "codigo_dgi");
}

void monedas::set_codigo_externo(int codigo, const std::string& cod_externo) {
    // After the update, olvido drops tabla_'s rows, so codigo_segun_externo_en_memoria cannot
    // answer from the old CodExterno.
    ejecuto(cons, {"Update MONEDAS", "set CodExterno=" + cons.StrQuoted(cod_externo),
                   "Where codigo=" + IntToStr(codigo)});
    cons.Close();
    tabla_.olvido();
}

void monedas::seteoMonedaFact(int codMoneda, bool esFacturacion) {
    // tabla_ is not forgotten here: the only look-up made on it reads CodExterno and codigo, and
    // this statement changes neither.
    ejecuto(cons, {"Update MONEDAS", esFacturacion ? "set mone_fact = 1" : "set mone_fact = 0",
                   "Where codigo = " + IntToStr(codMoneda)});
    cons.Close();
}

} // namespace rez
