/*
 * Checks how errores_conoc judges a guide: it fills the errores list with one message per broken
 * rule, in rule order, and returns 0 when nothing is found, 2 when only warnings are, and 1 when
 * any error is. A table of single changes to a guide that passes every rule pins each message and
 * result. One test compares the guide with its export declaration, and another shows that the
 * fields marked in VALIDACIONES are checked only while that table asks for it.
 */
#include "model/cou_conocimiento_importacion.h"
#include "model_fixture.h"

using namespace rez;
using namespace rez::test;

namespace {
// A guide that passes every rule; each case spoils it in one way.
void valida(conocImport& c) {
    // inicializo runs first, so every field not set below starts from its reset value.
    c.inicializo();
    c.manifiesto = 3;
    c.numero = "G1";
    c.NombreCons = "ANA";
    c.CodDocCons = 2;
    c.NumeroCons = "123";
    c.DireccionConsig = "CALLE 1";
    c.tipo = 0;
    c.Pais = 840;
    c.descarga = "UY MVD";
    c.embarque = "US MIA";
    c.NombreRemitente = "SHOP";
    c.DirRemitente = "X";
    c.PesoBruto = 1;
    c.TipoBulto = "PCS";
    c.Bultos = 1;
    c.master = "M1";
    c.Descripcion = "ROPA";
    c.MonedaFOB = 840;
    c.ValorFOB = 10;
    // TipoEnvio 2 raises no warning, while 8 marks the identity card as not validated.
    c.TipoEnvio = 2;
}
} // namespace

class ValidationTest : public ModelTest {};

TEST_P(ValidationTest, EachRuleGivesItsMessageAndSeverity) {
    // Each case names itself, applies one change, and lists the expected messages and result;
    // envio is passed to errores_conoc and is false unless a case gives it.
    struct Caso {
        const char* nombre;
        std::function<void(conocImport&)> cambio;
        std::vector<std::string> mensajes;
        int resultado;
        bool envio = false;
    };
    const std::vector<Caso> casos = {
        {"valid", [](conocImport&) {}, {}, 0},
        {"no manifest on sending",
         [](conocImport& c) { c.manifiesto = 0; },
         {"Manifiesto no valido"},
         1,
         true},
        {"no manifest when not sending", [](conocImport& c) { c.manifiesto = 0; }, {}, 0},
        {"no number", [](conocImport& c) { c.numero = ""; }, {"Numero de Guia invalida"}, 1},
        {"no document number",
         [](conocImport& c) { c.NumeroCons = ""; },
         {"Numero de documento consignatario invalido"},
         1},
        {"no name nor document",
         [](conocImport& c) {
             // With the name cleared and the document type set to 0, neither way of naming the
             // consignee is left.
             c.NombreCons = "";
             c.CodDocCons = 0;
         },
         {"Consignatario invalido - O se declara Nombre o tipo y Nro de Documento"},
         1},
        {"no address on entry",
         [](conocImport& c) { c.DireccionConsig = ""; },
         {"Direccion del Consignatario Invalida"},
         1},
        {"no address on exit",
         [](conocImport& c) {
             c.DireccionConsig = "";
             // tipo 1 is the exit case, and there the consignee address is not required.
             c.tipo = 1;
         },
         {},
         0},
        {"no country (validated)", [](conocImport& c) { c.Pais = 0; }, {"Pais de la Guia Invalido"}, 1},
        {"no unloading port (validated)",
         [](conocImport& c) { c.descarga = ""; },
         {"Puerto de Descarga Invalido"},
         1},
        {"no loading port (not validated)", [](conocImport& c) { c.embarque = ""; }, {}, 0},
        {"no sender", [](conocImport& c) { c.NombreRemitente = ""; }, {"Nombre del Remitente Invalido"}, 1},
        {"no sender address on exit",
         [](conocImport& c) {
             c.DirRemitente = "";
             // On exit, a missing sender address is expected to give the sender-name message.
             c.tipo = 1;
         },
         {"Nombre del Remitente Invalido"},
         1},
        {"no weight", [](conocImport& c) { c.PesoBruto = 0; }, {"Peso bruto Incorrecto"}, 1},
        {"no package kind", [](conocImport& c) { c.TipoBulto = ""; }, {"Tipo de Bulto Invalido"}, 1},
        {"no packages", [](conocImport& c) { c.Bultos = -1; }, {"Cantidad de Bultos Invalida"}, 1},
        {"no master (warning)", [](conocImport& c) { c.master = ""; }, {"Guia sin Nro de Master"}, 2},
        {"no master and no description",
         [](conocImport& c) {
             // A missing master alone is a warning (2); a missing description as well is an error
             // that makes the result 1, and both messages come in that order.
             c.master = "";
             c.Descripcion = "";
         },
         {"Guia sin Nro de Master", "Descripcion de la mercaderia Invalida"},
         1},
        {"no currency", [](conocImport& c) { c.MonedaFOB = 0; }, {"Moneda Invalida"}, 1},
        {"three purchases",
         [](conocImport& c) { c.cantEncomiendas = 3; },
         {"Supera las 3 compras permitidas"},
         1},
        {"payment without digits",
         [](conocImport& c) { c.pagos.add().emisor = "VISA"; },
         {"Emisor Invalida", "Numero de tarjeta Invalida"},
         1},
        {"payment with three digits",
         [](conocImport& c) { c.pagos.add().tarjeta = "123"; },
         {"Numero de tarjeta Invalida"},
         1},
        {"payment with four digits", [](conocImport& c) { c.pagos.add().tarjeta = "1234"; }, {}, 0},
        {"identity card not validated (warning)",
         [](conocImport& c) { c.TipoEnvio = 8; },
         {"La cedula no fue validada"},
         2},
    };
    // A fresh guide per case keeps one case's change or errors from reaching the next.
    for (const Caso& caso : casos) {
        conocImport c(db, entorno());
        valida(c);
        caso.cambio(c);
        // The case name is streamed so that a failure says which row of the table broke.
        EXPECT_EQ(c.errores_conoc(caso.envio), caso.resultado) << caso.nombre;
        std::vector<std::string> mensajes;
        for (const error_conoc& e : c.errores)
            mensajes.push_back(e.texto_error);
        EXPECT_EQ(mensajes, caso.mensajes) << caso.nombre;
    }
}

TEST_P(ValidationTest, ExportDeclarationMustAgreeWithTheGuide) {
    // Declaration 5 is tied to the guide by its number, G1, and declares weight 2.5; its two lines
    // add up 6 + 4 = 10, the guide's FOB value.
    exec(db, "insert into DEX00001 (codigo, numeroguia, pesobruto) values (5, 'G1', 2.5)");
    exec(db, "insert into DEX00002 (codigo, orden, valor) values (5, 1, 6)");
    exec(db, "insert into DEX00002 (codigo, orden, valor) values (5, 2, 4)");
    conocImport c(db, entorno());
    valida(c);
    c.ValorFOB = 10;
    c.PesoBruto = 2.5;
    c.TipoEnvio = 11;
    c.DocumentoRemitente = "RUT";
    // With value, weight, TipoEnvio 11 and a sender document all agreeing, nothing is reported.
    EXPECT_EQ(c.errores_conoc(false), 0);
    c.ValorFOB = 11;
    c.PesoBruto = 3;
    c.TipoEnvio = 2;
    // A blank-only document counts as missing, so with value 11 against 10, weight 3 against 2.5
    // and TipoEnvio 2, all four declaration messages appear and the result is 1.
    c.DocumentoRemitente = "  ";
    EXPECT_EQ(c.errores_conoc(false), 1);
    std::vector<std::string> mensajes;
    for (const error_conoc& e : c.errores)
        mensajes.push_back(e.texto_error);
    EXPECT_EQ(mensajes, (std::vector<std::string>{"El valor del conocimiento difiere del valor del Dex",
                                                  "El peso del conocimiento difiere del peso del Dex",
                                                  "Guia tiene DEX y tipo de envio distinto a I",
                                                  "Guia tiene DEX y le falta el documento del remitente."}));
}

TEST_P(ValidationTest, ValidatedFieldsFollowTheConfiguration) {
    exec(db, "update VALIDACIONES set validar=0");
    // configuracion was loaded in SetUp, so it must reload for the guide to see the changed flags.
    conf->cargo();
    conocImport c(db, entorno());
    valida(c);
    c.Pais = 0;
    c.descarga = "";
    c.master = "";
    // Country, unloading port and master are all left empty, yet nothing is reported once no field
    // is marked for validation.
    EXPECT_EQ(c.errores_conoc(false), 0);
}

// Instantiates the cases for each database engine the fixture offers.
REZ_ON_BOTH_ENGINES(ValidationTest);
