// Each source kind brings back a guide customs already numbered, through its batch and the save
// run: the row keeps its numbering and everything the source does not carry, and each detail
// list follows its source's rule.
#include "guia_registrada.h"
#include "importers/eshop.h"
#include "importers/pre_alerta.h"
#include "jrx_fixture.h"
#include "planilla_guias_fixture.h"
#include "yumo_fixture.h"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace rez::test {
namespace {

constexpr int kId = 70;
const char kYaNumerada[] = " ya numerada: se conservan su numeracion y su estado";

// A YUMO or trips guide of that number with a payment and a goods line of its own.
std::string guias_xml(const std::string& numero, const std::string& bultos = "2") {
    return documento_xml(guia_xml({{"CONOCIMIENTO_MASTER", numero},
                                   {"BULTOS", bultos},
                                   {"PESO_BRUTO", "1,5"},
                                   {"EMBARQUE", "MIAMI"},
                                   {"PAIS_PROCEDENCIA", "US"},
                                   {"DESCRIPCION", "CALZADO"},
                                   {"TIPO_ENVIO", "C"},
                                   {"CONSIGNATARIO", "NOMBRE XML"},
                                   {"DIRECCION_CONSIGNATARIO", "CALLE XML 9"},
                                   {"COMPRA_U_OBSEQUIO", "C"}},
                                  "<Pagos>" + pago_xml("VISA", "CREDITO", "4444") + "</Pagos><Mercaderias>" +
                                      mercaderia_xml("12", "ZAPATOS") + "</Mercaderias>"));
}

std::string movimiento_jrx(const std::string& numero) {
    return jrx::archivo_jrx(
        {jrx::movimiento(jrx::movimiento_entrada()), jrx::mawb("123-1", {{jrx::guia(numero)}})});
}

class FusionFuentesTest : public PlanillaGuiasTest {
protected:
    void SetUp() override {
        PlanillaGuiasTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        exec(db, "insert into MANIFIESTOS (id, numero_manif, fecha, tipo_manif, estado) values "
                 "(50, 'UX1234', '20240311', 0, 3)");
    }

    Principal principal() {
        return Principal(db, obj, pantalla,
                         {{ClaseArchivo::JRX, &proceso_xml_jrx},
                          {ClaseArchivo::YUMO, &proceso_xml_yumo},
                          {ClaseArchivo::VIAJES, &proceso_xml_viajes},
                          {ClaseArchivo::PREALERTA, &proceso_excel_pre_alerta},
                          {ClaseArchivo::ESHOP, &proceso_excel_eshop}});
    }

    // A fresh input folder of the kind holding one source file: written from `contenido`, or a
    // copy of the fixture workbook named by `planilla`.
    void preparo(const char* seccion, const std::string& archivo, const std::string& contenido,
                 const std::string& planilla = "") {
        const std::string ext = fs::path(archivo).extension().string().substr(1);
        const CarpetasFuente c = preparo_carpetas(std::string("fusion_") + seccion, {seccion}, ext);
        if (planilla.empty())
            escribo(c.entrada, archivo, contenido);
        else
            fs::copy_file(fixture(planilla), c.entrada + "/" + archivo);
    }

    // Batch of `clase`, then the save run; the log of both (the batch clears the log first).
    std::vector<std::string> lote_y_grabacion(ClaseArchivo clase) {
        Principal p = principal();
        EXPECT_TRUE(p.lote(clase)) << (dialogos.errores.empty() ? "" : dialogos.errores[0]);
        EXPECT_TRUE(p.importar_guias()) << (dialogos.errores.empty() ? "" : dialogos.errores[0]);
        return pantalla.log;
    }

    static long veces(const std::vector<std::string>& log, const std::string& linea) {
        return std::count(log.begin(), log.end(), linea);
    }
};

TEST_P(FusionFuentesTest, CadaFuenteRespetaLaGuiaNumeradaYLoQueNoTrae) {
    const Filas pago_registrado{{"1", "T", "VISA", "1111", "M", "3", "1"}};
    const Filas mercaderia_registrada{{"1", "0001", "CAMPERA", "M", "3", "1", "840", "1", "80.5", "1"}};
    const Filas pago_xml_guardado{{"1", "C", "VISA", "4444", "A", "9", "0"}};
    const Filas mercaderia_xml_guardada{{"1", "0012", "ZAPATOS", "A", "9", "0", "0", "0", "0", "0"}};
    const Filas pagos_y_tarjeta{pago_registrado[0], {"2", "C", "VISA", "9876", "A", "9", "0"}};
    // The source file: written from a text, or a copy of a fixture workbook.
    struct Archivo {
        std::string nombre, contenido, planilla;
    };
    struct Caso {
        std::vector<ClaseArchivo> fuentes; // each brings the same file
        std::string numero;
        Archivo archivo;
        // nombrecons, DireccionConsig, TipoEnvio, obsequio and DocumentoRemitente after the save
        std::vector<std::string> campos;
        Filas pagos, mercaderias;
    };
    const Caso casos[] = {
        {{ClaseArchivo::YUMO, ClaseArchivo::VIAJES},
         "FU100",
         {"guias.xml", guias_xml("FU100"), ""},
         {"NOMBRE XML", "CALLE XML 9", "2", "0", "RUT-ANTERIOR"},
         pago_xml_guardado,
         mercaderia_xml_guardada},
        {{ClaseArchivo::PREALERTA},
         "UY555000111",
         {"p.xls", "", "prealerta_lote.xls"},
         {"LUCÍA FERNÁNDEZ", "CALLE ANTERIOR 1", "5", "1", "RUT-ANTERIOR"},
         pagos_y_tarjeta,
         mercaderia_registrada},
        {{ClaseArchivo::ESHOP},
         "ES555000111",
         {"e.xls", "", "eshop_lote.xls"},
         {"LUCÍA DEL CARMEN FERNÁNDEZ", "Colonia 1020 apto 5", "5", "1", "RUT-ANTERIOR"},
         pagos_y_tarjeta,
         mercaderia_registrada},
        // The movement takes over the YUMO registration: its consignee, and its lines as new ones
        // (to be sent, so not numbered) with every other field of theirs.
        {{ClaseArchivo::JRX},
         "FU100",
         {"mov.xml", movimiento_jrx("FU100"), ""},
         {"NOMBRE ANTERIOR", "CALLE ANTERIOR 1", "2", "1", "US-778899"},
         {{"1", "T", "VISA", "1111", "A", "9", "0"}},
         {{"1", "0001", "CAMPERA", "A", "9", "0", "840", "1", "80.5", "1"}}},
    };
    for (const Caso& caso : casos)
        for (ClaseArchivo clase : caso.fuentes) {
            const DefinicionClase& d = definicion(clase);
            SCOPED_TRACE(d.seccion);
            for (const char* t : {"CONOCIMIENTOS", "PARTIDAS_ARANC", "CONOC_ASOC", "CONOC_MERCADERIAS",
                                  "CONOC_PAGOS", "CONOC_IMAGENES", "CONOC_VUCE", "MANIFIESTOS where id<>50"})
                exec(db, std::string("delete from ") + t);
            obj.ManifImp->Clear();
            // A movement takes over what another source recorded on its placeholder manifest.
            registro_guia_completa(db, kId, caso.numero, clase == ClaseArchivo::JRX ? 999999 : 50);
            const Filas ajenas = lineas_ajenas(db, kId);
            preparo(d.seccion, caso.archivo.nombre, caso.archivo.contenido, caso.archivo.planilla);

            const auto log = lote_y_grabacion(clase);
            EXPECT_EQ(veces(log, "Guia: " + caso.numero + kYaNumerada), 1);
            EXPECT_EQ(veces(log, "Guia: " + caso.numero + " ingresada correctamente"), 1);
            EXPECT_EQ(count(db, "CONOCIMIENTOS", "numero='" + caso.numero + "'"), 1);
            // Numbering, package kind, operation and the columns no source fills stay.
            EXPECT_EQ(rows(db, "select Numerado, estado, NumeroDNA, TipoBulto, operacion, MailAgente, "
                               "cantEncomiendas, sust_peli, opera, dnamaster, noexpresa, pagoConfirmado, "
                               "validoFecha from CONOCIMIENTOS where id=70"),
                      (Filas{{"1", "3", "4321", "SAK", "OP1", "agente@correo.uy", "2", "UN9", "7", "5", "1",
                              "1", "1"}}));
            EXPECT_EQ(rows(db,
                           "select nombrecons, DireccionConsig, TipoEnvio, obsequio, DocumentoRemitente from "
                           "CONOCIMIENTOS where id=70"),
                      Filas{caso.campos});
            EXPECT_EQ(pagos_guardados(db, kId), caso.pagos);
            EXPECT_EQ(mercaderias_guardadas(db, kId), caso.mercaderias);
            // The tariff item and the association, the image and the VUCE line.
            EXPECT_EQ(lineas_ajenas(db, kId), ajenas);
            EXPECT_EQ(ajenas.size(), 4u);
        }
}

TEST_P(FusionFuentesTest, LaPreAlertaDeUnaGuiaYumoNoBorraLoQueNoTrae) {
    preparo("YUMO", "guias.xml",
            documento_xml(guia_xml({{"CONOCIMIENTO_MASTER", "UY555000111"},
                                    {"BULTOS", "1"},
                                    {"TIPO_ENVIO", "C"},
                                    {"CONSIGNATARIO", "LUCIA"},
                                    {"DIRECCION_CONSIGNATARIO", "CALLE YUMO 5"},
                                    {"COMPRA_U_OBSEQUIO", "O"}},
                                   "<Pagos>" + pago_xml("VISA", "CREDITO", "4444") + "</Pagos>")));
    lote_y_grabacion(ClaseArchivo::YUMO);
    const std::string id = value(db, "select id from CONOCIMIENTOS where numero='UY555000111'");
    ASSERT_NE(id, "<none>");
    preparo("PREALERTA", "p.xls", "", "prealerta_lote.xls");
    const auto log = lote_y_grabacion(ClaseArchivo::PREALERTA);

    EXPECT_EQ(veces(log, "Guia: UY555000111" + std::string(kYaNumerada)), 0);
    EXPECT_EQ(rows(db, "select id, manifiesto, nombrecons, DireccionConsig, TipoEnvio, obsequio, estado "
                       "from CONOCIMIENTOS where numero='UY555000111'"),
              (Filas{{id, "999999", "LUCÍA FERNÁNDEZ", "CALLE YUMO 5", "2", "1", "9"}}));
    EXPECT_EQ(pagos_guardados(db, std::stoi(id)),
              (Filas{{"1", "C", "VISA", "4444", "A", "9", "0"}, {"2", "C", "VISA", "9876", "A", "9", "0"}}));
}

// More packages than recorded: the recorded guide keeps its numbering and grouping, and the
// extra packages are a new guide with the fixed values of a new one.
TEST_P(FusionFuentesTest, LaParticionDePaquetesDaUnaGuiaNueva) {
    registro_guia_completa(db, kId, "FU100", 50);
    exec(db, "update CONOCIMIENTOS set padre=33 where id=70");
    preparo("YUMO", "guias.xml", guias_xml("FU100", "5"));
    const auto log = lote_y_grabacion(ClaseArchivo::YUMO);

    EXPECT_EQ(veces(log, "Guia: FU100" + std::string(kYaNumerada)), 1);
    EXPECT_EQ(
        rows(db, "select id, manifiesto, Bultos, Numerado, estado, NumeroDNA, coalesce(padre, 0), TipoBulto "
                 "from CONOCIMIENTOS where numero='FU100' order by id"),
        (Filas{{"70", "50", "2", "1", "3", "4321", "33", "SAK"},
               {"71", "999999", "3", "0", "9", "0", "0", "PCS"}}));
    EXPECT_EQ(lineas_ajenas(db, 71), Filas{});
    EXPECT_EQ(lineas_ajenas(db, kId).size(), 4u);
    EXPECT_EQ(pagos_guardados(db, 71), (Filas{{"1", "C", "VISA", "4444", "A", "9", "0"}}));
}

REZ_ON_BOTH_ENGINES(FusionFuentesTest);

} // namespace
} // namespace rez::test
