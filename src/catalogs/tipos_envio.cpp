/*
 * Decides a guide's shipment type from TIPO_ENVIOS and answers questions about a type's name,
 * customs letter and ranges. The two look-ups made for each guide try the in-memory table tabla_
 * first. When memory returns nothing, they fall back to an SQL statement on cons that applies the
 * same conditions and order. The constructor adds the weight band columns if the table lacks them.
 * es_codigo_valido converts a declared value to dollars with monedas and tipocambio, then checks
 * it against the value band through valor_en_rango.
 */
#include "catalogs/tipos_envio.h"

#include "catalogs/consulta.h"
#include "catalogs/monedas.h"
#include "catalogs/tipocambio.h"
#include "util/text.h"

#include <cmath>

namespace rez {

using namespace catalogo;

namespace {
const char* const kNoDeterminado = "NO DETERMINADO";
constexpr int kDolar = 840;
} // namespace

// tabla_ gets the same select and order as tipo_envio_por_sentencia, so its first matching row is
// the one the statement would return.
tipos_envio::tipos_envio(DBConn& db)
    : cons(db), tabla_(db, {"select * from TIPO_ENVIOS", "order by maximo, codigo"}) {
    if (!tiene_bruto()) agrego_bruto();
}

bool tipos_envio::tiene_bruto() {
    // The presence of the minpeso column is tested by selecting it; codigo=1 only keeps the result
    // small.
    return abre(cons, {"select minpeso from TIPO_ENVIOS", "where codigo=1"});
}

void tipos_envio::agrego_bruto() {
    // Each step on its own: one that the engine refuses must not keep the others from running.
    ejecuto_protegido(cons, {"alter table TIPO_ENVIOS add minpeso float"});
    ejecuto_protegido(cons, {"alter table TIPO_ENVIOS add maxpeso float"});
    // Existing rows get a weight band from 0 to 999999, so for weights up to 999999 turning on the
    // weight filter changes no answer. Code 11 is then limited to 20.
    ejecuto_protegido(cons, {"update TIPO_ENVIOS set maxpeso=999999"});
    ejecuto_protegido(cons, {"update TIPO_ENVIOS set minpeso=0"});
    ejecuto_protegido(cons, {"update TIPO_ENVIOS set maxpeso=20 where codigo=11"});
}

int tipos_envio::tipo_envio(double valor, int tipo, double Peso, TDateTime fecha) {
    // An empty optional means memory could not decide, and the statement runs instead.
    if (const auto r = tipo_envio_en_memoria(valor, tipo, Peso, fecha)) return *r;
    return tipo_envio_por_sentencia(valor, tipo, Peso, fecha);
}

int tipos_envio::tipo_envio_por_sentencia(double valor, int tipo, double Peso, TDateTime fecha) {
    // A value converted past what a number holds falls in no range; the guide's save then says
    // why it cannot be written, instead of this look-up ending the batch.
    if (!std::isfinite(valor) || !std::isfinite(Peso)) return -1;
    // The day is written as quoted yyyyMMdd text, the same form the in-memory look-up builds for
    // its comparison.
    const std::string dia = cons.StrQuoted(FormatDateTime("yyyyMMdd", fecha));
    preparo(cons,
            {"select * from TIPO_ENVIOS", "where tipo=" + IntToStr(tipo), "and minimo<=" + FloatToStr(valor),
             "and maximo>=" + FloatToStr(valor), "and maximo<>0", "and desde<=" + dia, "and hasta>=" + dia});
    // The weight filters apply only to a positive weight, and Peso 0 accepts any weight band.
    // minpeso is exclusive: a guide of 20 matches a 0–20 band but not a 20–40 band.
    if (Peso > 0) {
        cons.SQL().Add("and minpeso<" + FloatToStr(Peso));
        cons.SQL().Add("and maxpeso>=" + FloatToStr(Peso));
    }
    // The smallest maximo comes first. For example, if bands 0–100 and 0–500 both hold 80, the
    // 0–100 type wins.
    cons.SQL().Add("order by maximo, codigo");
    cons.SetActive(true);
    return static_cast<int>(primer_entero(cons, "codigo", -1));
}

int tipos_envio::doyCodigoPorLetraFecha(const std::string& nombre, TDateTime f) {
    if (const auto r = codigo_por_letra_fecha_en_memoria(nombre, f)) return *r;
    return codigo_por_letra_fecha_por_sentencia(nombre, f);
}

int tipos_envio::codigo_por_letra_fecha_por_sentencia(const std::string& nombre, TDateTime f) {
    preparo(cons, {"select codigo from TIPO_ENVIOS", "where codigoDNA=" + cons.StrQuoted(nombre)});
    // An f of 0 or less skips the validity window, so any row with that letter counts.
    if (f > 0) {
        const std::string dia = cons.StrQuoted(FormatDateTime("yyyyMMdd", f));
        cons.SQL().Add("and desde <= " + dia);
        cons.SQL().Add("and hasta >= " + dia);
    }
    cons.SQL().Add("order by codigo");
    cons.SetActive(true);
    return static_cast<int>(primer_entero(cons, "codigo", -1));
}

std::string tipos_envio::doy_codigo_dna(int Cod) {
    abro(cons, {"Select codigoDNA From TIPO_ENVIOS Where codigo=" + IntToStr(Cod)});
    return primer_texto(cons, "codigoDNA");
}

std::string tipos_envio::doy_nombre(int cod) {
    abro(cons, {"select * from TIPO_ENVIOS", "where codigo=" + IntToStr(cod)});
    return primer_texto(cons, "texto", kNoDeterminado);
}

// maximo<>0 leaves out types that have no value band.
bool tipos_envio::valor_en_rango(double dolares, int tipoenvio, int tipo) {
    abro(cons,
         {"select * from TIPO_ENVIOS", "where tipo=" + IntToStr(tipo), "and codigo=" + IntToStr(tipoenvio),
          "and minimo<=" + FloatToStr(dolares), "and maximo>=" + FloatToStr(dolares), "and maximo<>0"});
    return !cons.Eof();
}

bool tipos_envio::es_codigo_valido(int tipoenvio, int moneda, double ValorFOB, int tipo, double& Dolares,
                                   monedas& mon, tipocambio& cambio) {
    // Documents of either direction declare no value and always fit.
    if ((tipoenvio == 1 && tipo == 0) || (tipoenvio == 5 && tipo == 1)) return true;
    double dolares = 0;
    if (moneda == kDolar) {
        dolares = ValorFOB;
    } else {
        // Rate series are named by the currency's name from monedas. Today's rate is preferred,
        // then the latest one stored.
        const std::string nombre = mon.doy_nombre(moneda);
        double tasa = cambio.doy_valor(Date(), nombre);
        if (tasa == 0) tasa = cambio.doy_ultimo_valor(nombre);
        // Without a positive rate, dolares stays 0, which fits any band whose minimo is 0 or less.
        if (tasa > 0) {
            // Pounds and indexed units are stored as dollars per unit.
            if (moneda == 902 || moneda == 826) tasa = 1 / tasa;
            // Example: 3900 local at a rate of 39 gives 100 dollars. For 902 or 826, a stored rate
            // of 1.25 becomes 0.8, so 100 units give 125 dollars.
            dolares = ValorFOB / tasa;
        }
    }
    Dolares = dolares;
    // A negative value fails here, before any query runs.
    if (dolares < 0) return false;
    return valor_en_rango(dolares, tipoenvio, tipo);
}

int tipos_envio::doyCodigoPorLetra(const std::string& nombre) {
    abro(cons, {"select codigo from TIPO_ENVIOS", "where codigoDNA=" + cons.StrQuoted(nombre)});
    // Unlike doyCodigoPorLetraFecha, there is no date window and no order, so when a letter
    // repeats the engine decides which code answers.
    return static_cast<int>(primer_entero(cons, "codigo", -1));
}

std::string tipos_envio::doyLetraPorCodigo(int codigo) {
    abro(cons, {"select codigoDNA from TIPO_ENVIOS", "where codigo = " + IntToStr(codigo)});
    return primer_texto(cons, "codigoDNA");
}

std::string tipos_envio::doyNombrePorLetra(const std::string& letra) {
    abro(cons, {"select * from TIPO_ENVIOS", "where codigoDna = " + cons.StrQuoted(letra)});
    return primer_texto(cons, "texto", kNoDeterminado);
}

int tipos_envio::doy_codigo(const std::string& nombre, int tipo) {
    abro(cons, {"select * from TIPO_ENVIOS", "where texto=" + cons.StrQuoted(nombre),
                "and tipo=" + IntToStr(tipo)});
    return static_cast<int>(primer_entero(cons, "codigo", -1));
}

bool tipos_envio::declara_importe(int Cod) {
    abro(cons, {"Select Maximo From TIPO_ENVIOS Where codigo=" + IntToStr(Cod)});
    return cons.Eof() || cons.FieldByName("Maximo").AsFloat() > 0;
}

bool tipos_envio::declara_partidas(int Cod) {
    abro(cons, {"Select * From TIPO_ENVIOS Where codigo=" + IntToStr(Cod)});
    return cons.Eof() || cons.FieldByName("codigoDNA").AsString() == "B";
}

bool tipos_envio::cambiar_por_cliente_def(const std::string& codigo, int tipo) {
    abro(cons, {"select * from TIPO_ENVIOS", "where tipo=" + IntToStr(tipo),
                "and codigodna=" + cons.StrQuoted(codigo)});
    // Only aplica_cliente equal to 1 allows the change; when no row matches, the answer is false.
    return !cons.Eof() && cons.FieldByName("aplica_cliente").AsInteger() == 1;
}

} // namespace rez
