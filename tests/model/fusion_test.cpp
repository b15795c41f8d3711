// A guide found recorded is saved over its row as the row stands when the save runs: the
// source lays over it only its own fields and lists, and customs numbering stays.
#include "guia_registrada.h"
#include "model/cou_conocimiento.h"
#include "model/cou_conocimiento_importacion.h"
#include "model_fixture.h"

#include <map>

using namespace rez;
using namespace rez::test;
using C = campo_guia;

namespace {

constexpr int kId = 70;

// What a source built for the guide recorded as 70: every field unlike the recorded one, no
// detail lines.
void lleno_fuente(conoc_base& c) {
    c.inicializo();
    c.manifiesto = 60;
    c.numero = "G70";
    c.NombreCons = "NOMBRE NUEVO";
    c.CodDocCons = 2;
    c.NumeroCons = "22222222";
    c.DireccionConsig = "CALLE NUEVA 2";
    c.TelefonoCons = "099222333";
    c.CorreoCons = "nuevo@correo.uy";
    c.fechaNacimientoCons = "19900202";
    c.validoFecha = 0;
    c.Numerado = false;
    c.estado = 9;
    c.NumeroDNA = 0;
    c.Pais = 32;
    c.embarque = "AR BUE";
    c.descarga = "UY MVD";
    c.master = "M-NUEVO";
    c.tipo_registro = "A";
    c.NombreRemitente = "REMITENTE NUEVO";
    c.DirRemitente = "DIR NUEVA";
    c.TelRemitente = "TEL NUEVO";
    c.TipoDocRemitente = 0;
    c.DocumentoRemitente = "RUT-NUEVO";
    c.MailAgente = "otro@correo.uy";
    c.PesoBruto = 1.25;
    c.Bultos = 4;
    c.Descripcion = "DESCRIPCION NUEVA";
    c.TipoEnvio = 2;
    c.MonedaFOB = 840;
    c.ValorFOB = 99.9;
    c.MonedaFlete = 0;
    c.ValorFlete = 0;
}

pago& pago_fuente(conoc_base& c) {
    pago& p = c.pagos.add();
    p.formaDePago = "C";
    p.emisor = "MAST";
    p.tarjeta = "9999";
    p.tipo_registro = "A";
    p.estado = 9;
    return p;
}

mercaderia& mercaderia_fuente(conoc_base& c) {
    mercaderia& m = c.mercaderias.add();
    m.tipoDeMercaderia = "0042";
    m.descripcion = "LIBROS";
    m.tipo_registro = "A";
    m.estado = 9;
    return m;
}

const Filas kPagoRegistrado{{"1", "T", "VISA", "1111", "M", "3", "1"}};
const Filas kMercaderiaRegistrada{{"1", "0001", "CAMPERA", "M", "3", "1", "840", "1", "80.5", "1"}};

} // namespace

class FusionTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        registro_guia_completa(db, kId, "G70", 50);
    }
};

TEST_P(FusionTest, LaFilaRegistradaEsLaBaseYLaFuentePoneSoloSusCampos) {
    const campos_guia consignatario{C::numero, C::NombreCons, C::DireccionConsig, C::Numerado,
                                    C::estado, C::NumeroDNA,  C::tipo_registro};
    const std::map<std::string, std::string> cambios_consignatario{
        {"nombrecons", "NOMBRE NUEVO"}, {"DireccionConsig", "CALLE NUEVA 2"}, {"tipo_registro", "A"}};
    const std::map<std::string, std::string> numeracion_fija{
        {"Numerado", "0"}, {"estado", "9"}, {"NumeroDNA", "0"}};
    struct Caso {
        const char* por_que;
        const char* ajuste; // of the recorded row before the save
        campos_guia campos;
        bool conserva_numeracion;
        std::vector<std::map<std::string, std::string>> cambios;
    };
    const Caso casos[] = {
        {"nada puesto", "", {}, true, {}},
        {"consignatario sobre una guia numerada", "", consignatario, true, {cambios_consignatario}},
        {"numerada solo por su marca",
         "update CONOCIMIENTOS set NumeroDNA=0",
         consignatario,
         true,
         {cambios_consignatario}},
        {"numerada solo por su numero",
         "update CONOCIMIENTOS set Numerado=0",
         consignatario,
         true,
         {cambios_consignatario}},
        {"sin numerar: toma los valores fijos de la fuente",
         "update CONOCIMIENTOS set Numerado=0, NumeroDNA=0",
         consignatario,
         false,
         {cambios_consignatario, numeracion_fija}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.por_que);
        exec(db, "delete from CONOCIMIENTOS");
        for (const char* t : {"PARTIDAS_ARANC", "CONOC_ASOC", "CONOC_MERCADERIAS", "CONOC_PAGOS",
                              "CONOC_IMAGENES", "CONOC_VUCE"})
            exec(db, std::string("delete from ") + t);
        registro_guia_completa(db, kId, "G70", 50);
        if (*caso.ajuste) exec(db, caso.ajuste);
        auto esperada = fila_guia(db, kId);
        for (const auto& cambios : caso.cambios)
            for (const auto& [columna, valor] : cambios)
                esperada[columna] = valor;
        const Filas ajenas = lineas_ajenas(db, kId);

        conocImport c(db, entorno());
        lleno_fuente(c);
        c.id = kId;
        c.fusion = fusion_guia{caso.campos, {}, {}};
        ASSERT_EQ(c.salvo(), 2);
        EXPECT_EQ(fila_guia(db, kId), esperada);
        EXPECT_EQ(c.numeracion_conservada, caso.conserva_numeracion);
        EXPECT_EQ(c.id, kId);
        // Without lines of its own the source leaves every recorded line as it was.
        EXPECT_EQ(pagos_guardados(db, kId), kPagoRegistrado);
        EXPECT_EQ(mercaderias_guardadas(db, kId), kMercaderiaRegistrada);
        EXPECT_EQ(lineas_ajenas(db, kId), ajenas);
    }
}

// Laying every field over an unnumbered row writes each column from its own field, as the save
// of the same guide built whole does.
TEST_P(FusionTest, CadaCampoPuestoVaASuColumna) {
    exec(db, "update CONOCIMIENTOS set Numerado=0, NumeroDNA=0");
    conocImport fusionada(db, entorno());
    lleno_fuente(fusionada);
    fusionada.id = kId;
    fusionada.fusion = fusion_guia{campos_guia::todos(), {}, {}};
    ASSERT_EQ(fusionada.salvo(), 2);
    conocImport entera(db, entorno());
    lleno_fuente(entera);
    ASSERT_EQ(entera.salvo(), 2);
    ASSERT_NE(entera.id, kId);

    auto a = fila_guia(db, kId);
    auto b = fila_guia(db, entera.id);
    // Not written by the save: the key, and the columns other screens keep.
    for (const char* fuera : {"id", "padre", "cantEncomiendas"}) {
        a.erase(fuera);
        b.erase(fuera);
    }
    EXPECT_EQ(a, b);
    EXPECT_EQ(a["MailAgente"], "otro@correo.uy");
}

// Between the batch and "Importar Guias" another operator numbers the guide and changes its
// package kind: the save reads the row in its own transaction and keeps both.
TEST_P(FusionTest, LoQueOtroGraboEntreElLoteYLaGrabacionSeConserva) {
    exec(db, "update CONOCIMIENTOS set Numerado=0, NumeroDNA=0, estado=9");
    conocImport c(db, entorno());
    lleno_fuente(c);
    c.id = kId;
    const fusion_guia fusion{{C::NombreCons, C::Numerado, C::estado, C::NumeroDNA}, {}, {}};
    c.fusion = fusion;
    {
        conocimiento en_el_lote(db, entorno(), false);
        ASSERT_TRUE(en_el_lote.cargo(kId, false));
        completo_con_registrada(c, en_el_lote, fusion);
    }
    EXPECT_EQ(c.TipoBulto, "SAK"); // what the batch showed
    EXPECT_FALSE(c.Numerado);

    DBConn otro;
    ASSERT_TRUE(otro.Connect(parameters_for(engine()), ""));
    exec(otro, "update CONOCIMIENTOS set Numerado=1, NumeroDNA=777, estado=3, TipoBulto='BOX' where id=70");
    otro.DeConnect();

    ASSERT_EQ(c.salvo(), 2);
    EXPECT_TRUE(c.numeracion_conservada);
    EXPECT_EQ(rows(db, "select Numerado, NumeroDNA, estado, TipoBulto, nombrecons from CONOCIMIENTOS"),
              (Filas{{"1", "777", "3", "BOX", "NOMBRE NUEVO"}}));
}

// A take-over that does not lay the shipment type still settles an undetermined recorded one by
// the rule of every new guide (8 when the guide pays freight); a determined one stays.
TEST_P(FusionTest, UnTipoDeEnvioSinDeterminarSeDerivaAlTomarLaGuia) {
    const struct {
        const char* caso;
        const char* tipo_registrado; // SQL value
        int moneda_flete;
        std::string esperado;
    } casos[] = {
        {"sin tipo y con flete", "0", 840, "8"},
        {"tipo NULL y con flete", "NULL", 840, "8"},
        {"sin tipo y sin flete", "0", 0, "0"},
        {"tipo determinado", "4", 840, "4"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        exec(db, std::string("update CONOCIMIENTOS set TipoEnvio=") + c.tipo_registrado +
                     ", MonedaFlete=" + std::to_string(c.moneda_flete) + " where id=" + std::to_string(kId));
        conocImport g(db, entorno());
        lleno_fuente(g);
        g.id = kId;
        g.fusion = fusion_guia{{C::NombreCons}, {}, {}};
        {
            conocimiento registrada(db, entorno(), false);
            ASSERT_TRUE(registrada.cargo(kId, false));
            completo_con_registrada(g, registrada, *g.fusion);
        }
        ASSERT_EQ(g.salvo(), 2);
        const std::string tipo =
            value(db, "select TipoEnvio from CONOCIMIENTOS where id=" + std::to_string(kId));
        EXPECT_EQ(tipo.empty() ? "0" : std::to_string(std::stoi(tipo)), c.esperado);
    }
}

TEST_P(FusionTest, ListasReemplazadasAgregadasOConservadas) {
    const Filas pago_nuevo{{"1", "C", "MAST", "9999", "A", "9", "0"}};
    const Filas mercaderia_nueva{{"1", "0042", "LIBROS", "A", "9", "0", "0", "0", "0", "0"}};
    // Lines of a new registration are to be sent: not numbered, whatever the recorded ones said.
    const Filas pago_registrado_como_nuevo{{"1", "T", "VISA", "1111", "A", "9", "0"}};
    const Filas mercaderia_registrada_como_nueva{
        {"1", "0001", "CAMPERA", "A", "9", "0", "840", "1", "80.5", "1"}};
    const regla_detalle reemplaza{false, false}, agrega{true, false}, como_nuevas{false, true};
    struct Caso {
        const char* por_que;
        regla_detalle pagos, mercaderias;
        bool con_lineas;
        Filas pagos_esperados, mercaderias_esperadas;
    };
    const Caso casos[] = {
        {"lineas de la fuente reemplazan", reemplaza, reemplaza, true, pago_nuevo, mercaderia_nueva},
        {"sin lineas de la fuente se conservan", reemplaza, reemplaza, false, kPagoRegistrado,
         kMercaderiaRegistrada},
        {"el pago va despues de los registrados",
         agrega,
         reemplaza,
         true,
         {kPagoRegistrado[0], {"2", "C", "MAST", "9999", "A", "9", "0"}},
         mercaderia_nueva},
        {"conservadas como nuevas, con todos sus demas datos", como_nuevas, como_nuevas, false,
         pago_registrado_como_nuevo, mercaderia_registrada_como_nueva},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.por_que);
        exec(db, "delete from CONOC_PAGOS");
        exec(db, "delete from CONOC_MERCADERIAS");
        exec(db,
             "insert into CONOC_MERCADERIAS values (70, 1, '0001', 'CAMPERA', 'M', 3, 1, 840, 1, 80.5, 1)");
        exec(db, "insert into CONOC_PAGOS values (70, 1, 'T', 'VISA', '1111', 'M', 3, 1)");
        const Filas ajenas = lineas_ajenas(db, kId);
        conocImport c(db, entorno());
        lleno_fuente(c);
        c.id = kId;
        c.fusion = fusion_guia{{C::NombreCons}, caso.pagos, caso.mercaderias};
        if (caso.con_lineas) {
            pago_fuente(c);
            mercaderia_fuente(c);
        }
        ASSERT_EQ(c.salvo(), 2);
        EXPECT_EQ(pagos_guardados(db, kId), caso.pagos_esperados);
        EXPECT_EQ(mercaderias_guardadas(db, kId), caso.mercaderias_esperadas);
        // Tariff items, associations, images and VUCE lines are never the source's.
        EXPECT_EQ(lineas_ajenas(db, kId), ajenas);
        // The guide keeps only its source's lines: saving it again adds nothing twice.
        EXPECT_EQ(c.pagos.Count(), caso.con_lineas ? 1 : 0);
    }
}

// What the source does not carry stays exactly as recorded, even where the import's own rules
// would write it otherwise: an apostrophe (literals blank them), NULL columns, a tariff item
// numbered 2, lines in the positions another program gave them. An appended card goes after the
// highest recorded position; one the guide already holds is not appended again.
TEST_P(FusionTest, LoQueLaFuenteNoTraeQuedaComoEstaba) {
    exec(db, "update CONOCIMIENTOS set DireccionConsig = 'CALLE O''HIGGINS 1', sust_peli = NULL, "
             "operacion = NULL, TelRemitente = NULL where id = 70");
    exec(db, "update PARTIDAS_ARANC set numerado = 2 where idConoc = 70");
    exec(db, "update CONOC_PAGOS set orden = 3 where idCono = 70");
    exec(db, "insert into CONOC_PAGOS values (70, 7, 'C', 'MAST', '9999', 'M', 3, 1)");
    exec(db, "update CONOC_MERCADERIAS set orden = 5 where idCono = 70");
    auto esperada = fila_guia(db, kId);
    esperada["nombrecons"] = "NOMBRE NUEVO";
    const Filas ajenas = lineas_ajenas(db, kId);
    const Filas mercaderias = mercaderias_guardadas(db, kId);

    for (const char* tarjeta : {"9999", "5555"}) {
        SCOPED_TRACE(tarjeta);
        conocImport c(db, entorno());
        lleno_fuente(c);
        pago_fuente(c).tarjeta = tarjeta;
        c.id = kId;
        c.fusion = fusion_guia{{C::NombreCons}, {true, false}, {}};
        ASSERT_EQ(c.salvo(), 2);
        EXPECT_EQ(fila_guia(db, kId), esperada);
        EXPECT_EQ(lineas_ajenas(db, kId), ajenas);
        EXPECT_EQ(mercaderias_guardadas(db, kId), mercaderias);
    }
    EXPECT_EQ(rows(db, "select sust_peli, operacion, TelRemitente from CONOCIMIENTOS where id = 70 and "
                       "sust_peli is null and operacion is null and TelRemitente is null")
                  .size(),
              1u);
    EXPECT_EQ(pagos_guardados(db, kId), (Filas{{"3", "T", "VISA", "1111", "M", "3", "1"},
                                               {"7", "C", "MAST", "9999", "M", "3", "1"},
                                               {"8", "C", "MAST", "5555", "A", "9", "0"}}));
}

TEST_P(FusionTest, UnaFilaBorradaEntretantoSeEscribeConLosDatosDeLaGuia) {
    for (const char* t : {"CONOCIMIENTOS where id=70", "CONOC_PAGOS where idCono=70"})
        exec(db, std::string("delete from ") + t);
    conocImport c(db, entorno());
    lleno_fuente(c);
    pago_fuente(c);
    c.id = kId;
    c.fusion = fusion_guia{{C::NombreCons}, {}, {}};
    ASSERT_EQ(c.salvo(), 2);
    EXPECT_FALSE(c.numeracion_conservada);
    EXPECT_EQ(rows(db, "select nombrecons, DireccionConsig, estado from CONOCIMIENTOS where id=70"),
              (Filas{{"NOMBRE NUEVO", "CALLE NUEVA 2", "9"}}));
    EXPECT_EQ(pagos_guardados(db, kId), (Filas{{"1", "C", "MAST", "9999", "A", "9", "0"}}));
}

REZ_ON_BOTH_ENGINES(FusionTest);
