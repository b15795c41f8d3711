// Reading JRX movement files into the collection: manifests, guides, document guides, merged
// guides, the guide prefix, registrations taken over from other sources, and bad files.
#include "jrx_fixture.h"

#include "util/text.h"

#include <functional>

using namespace rez;
using namespace rez::test;
using namespace rez::test::jrx;

namespace {

using Log = std::vector<std::string>;
using Lista = std::vector<std::pair<std::string, std::string>>;

// The reading tests share this empty fixture only so that they can be registered as one
// parameterized suite at the end of the file.
class JrxLecturaTest : public JrxTest {};

// Each case reads a file with a single Movement and no Mawb. The cases show how the manifest is
// derived: blanks are dropped from the number ("JR 1234" becomes "JR1234"), and the time of day is
// ignored. The number AA0989 moves the date one day on, even across a month end (2024/02/29
// becomes March 1), while AA0988 keeps its date. Only a destination of exactly "MVD" gives type 0;
// lowercase or missing gives type 1 and a departure of "UY MVD".
TEST_P(JrxLecturaTest, CadaMovimientoEsUnManifiesto) {
    struct Caso {
        const char* por_que;
        Campos mov;
        std::string numero;
        TDateTime fecha;
        int tipo_manif;
        std::string partida, destino, transportista;
    };
    // The carrier identifier expected in each case follows the movement number's prefix (JR, AA,
    // UX), not the route.
    const Caso casos[] = {
        {"entrada desde Miami", movimiento_entrada("JR 1234"), "JR1234", EncodeDate(2024, 3, 10), 0, "US MIA",
         "UY MVD", "214455660018"},
        {"AA 0989 lleva el dia siguiente",
         con(movimiento_entrada("AA 0989"), "MovementDepartureDate", "2024/03/10"), "AA0989",
         EncodeDate(2024, 3, 11), 0, "US MIA", "UY MVD", "210987650012"},
        {"AA0989 fin de mes", con(movimiento_entrada("AA0989"), "MovementDepartureDate", "2024/02/29"),
         "AA0989", EncodeDate(2024, 3, 1), 0, "US MIA", "UY MVD", "210987650012"},
        {"otro vuelo AA conserva su fecha", movimiento_entrada("AA 0988"), "AA0988", EncodeDate(2024, 3, 10),
         0, "US MIA", "UY MVD", "210987650012"},
        {"salida a Sao Paulo", movimiento_salida("UX 0501"), "UX0501", EncodeDate(2024, 3, 12), 1, "UY MVD",
         "BR GRU", "217788990015"},
        {"destino en minusculas es salida", con(movimiento_entrada(), "MovementDestination", "mvd"), "JR1234",
         EncodeDate(2024, 3, 10), 1, "UY MVD", "UY MVD", "214455660018"},
        {"sin destino es salida", sin(movimiento_entrada(), "MovementDestination"), "JR1234",
         EncodeDate(2024, 3, 10), 1, "UY MVD", "UY MVD", "214455660018"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.por_que);
        // The collection and the log are cleared for each case, so that ASSERT_EQ(manifiestos(),
        // 1) sees only the manifest of this case.
        obj.ManifImp->Clear();
        pantalla.log.clear();
        // ModeOfTransport is forced to "1" over the "4" of the helpers, and every case then
        // expects tipo_transp 1.
        proceso(archivo_jrx({movimiento(con(c.mov, "ModeOfTransport", "1"))}));
        ASSERT_EQ(manifiestos(), 1);
        const manifiesto& m = manif();
        EXPECT_EQ(m.numero_manif, c.numero);
        EXPECT_EQ(m.arribo, c.fecha);
        EXPECT_EQ(m.tipo_manif, c.tipo_manif);
        EXPECT_EQ(m.partida, c.partida);
        EXPECT_EQ(m.destino, c.destino);
        EXPECT_EQ(m.RUCTransp, c.transportista);
        EXPECT_TRUE(m.numerado);
        EXPECT_EQ(m.operacion, "A");
        EXPECT_EQ(m.estado, 9);
        EXPECT_EQ(m.tipo_transp, 1);
        EXPECT_EQ(m.id, 0);
        // With no Mawb in the file, "Cargando las guias" is never logged and the count is 0.
        EXPECT_EQ(pantalla.log, (Log{"Cargando datos del manifiesto", "Se procesaron 0"}));
    }
}

TEST_P(JrxLecturaTest, UnMovimientoYaRegistradoTomaSuIdYSeRepiteEntreArchivos) {
    // A manifest JR1234 dated 2024-03-10 is already stored with id 77, so the movement of a.xml
    // and b.xml must match it by number and day.
    exec(
        db,
        "insert into MANIFIESTOS (id, numero_manif, fecha, tipo_manif) values (77, 'JR1234', '20240310', 0)");
    // a.xml and b.xml carry the same movement and the same master, so their guides collect under
    // one manifest entry instead of two.
    proceso(archivo_jrx({movimiento(movimiento_entrada()), mawb("123-1", {{guia("1001")}})}), "a.xml");
    proceso(archivo_jrx({movimiento(movimiento_entrada()), mawb("123-1", {{guia("1001"), guia("1002")}})}),
            "b.xml");
    // The same number on another day is another manifest.
    proceso(archivo_jrx({movimiento(con(movimiento_entrada(), "MovementDepartureDate", "2024/03/11")),
                         mawb("123-2", {{guia("1003")}})}),
            "c.xml");
    // c.xml has the same number but a day later, so it makes the second entry, which has no stored
    // match (id 0).
    ASSERT_EQ(manifiestos(), 2);
    EXPECT_EQ(manif(0).id, 77);
    EXPECT_EQ(manif(1).id, 0);
    EXPECT_EQ(numeros(0), (Log{"1001", "1002"}));
    EXPECT_EQ(numeros(1), (Log{"1003"}));
    // The guide copies the id of the stored manifest it was matched to.
    EXPECT_EQ(guia_n(0).manifiesto, 77);
    EXPECT_EQ(guia_n(0).Bultos, 2); // met again in the second file
    // Guide 1002 came first in b.xml. Guide 1001 keeps "a.xml" even though b.xml brought it again,
    // so a guide records the file that first brought it.
    EXPECT_EQ(conocs(0).getitem(1)->archivo, "b.xml");
    EXPECT_EQ(conocs(0).getitem(0)->archivo, "a.xml");
}

// A single ordinary inbound guide, with every field the importer sets checked against the helper
// values in guia().
TEST_P(JrxLecturaTest, GuiaDeEntradaCompleta) {
    proceso(archivo_jrx({movimiento(movimiento_entrada()), mawb("123-45678901", {{guia("1234567890")}})}));
    EXPECT_EQ(pantalla.log,
              (Log{"Cargando datos del manifiesto", "Cargando las guias", "1234567890", "Se procesaron 1"}));
    // Each non-document guide is listed once, with an empty second member.
    EXPECT_EQ(pantalla.lista, (Lista{{"1234567890", ""}}));
    ASSERT_EQ(conocs().Count(), 1);
    const conocImport& c = guia_n(0);
    EXPECT_EQ(c.id, 0);
    // The movement has no stored manifest here, so the guide's manifest id is 0.
    EXPECT_EQ(c.manifiesto, 0);
    EXPECT_EQ(c.numero, "1234567890");
    EXPECT_EQ(c.master, "123-45678901");
    EXPECT_FALSE(c.Numerado);
    EXPECT_EQ(c.estado, 9);
    EXPECT_EQ(c.NumeroDNA, 0);
    EXPECT_EQ(c.tipo_registro, "A");
    // Inbound guides load where the movement started, not where the shipment did.
    EXPECT_EQ(c.embarque, "US MIA");
    EXPECT_EQ(c.descarga, "UY MVD");
    // Pais comes from ShipmentOriginCountry "US", and MonedaFOB from currency "USD". Both map to
    // 840 here.
    EXPECT_EQ(c.Pais, 840);
    EXPECT_EQ(c.Bultos, 1);
    EXPECT_EQ(c.PesoBruto, 2.5);
    EXPECT_EQ(c.TipoBulto, "PCS");
    EXPECT_EQ(c.Descripcion, "ROPA");
    EXPECT_EQ(c.ValorFOB, 45);
    EXPECT_EQ(c.MonedaFOB, 840);
    // A value of 45 dollars gives TipoEnvio 2. The next test shows that 110 dollars gives 3 and
    // 250 gives 4.
    EXPECT_EQ(c.TipoEnvio, 2);
    EXPECT_EQ(c.NombreCons, "ANA PEREZ");
    EXPECT_EQ(c.DireccionConsig, "RIVERA 1234");
    EXPECT_EQ(c.TelefonoCons, "099123456");
    // No consignee document is in the Hawb, so the code stays 0 and the number stays empty.
    EXPECT_EQ(c.CodDocCons, 0);
    EXPECT_EQ(c.NumeroCons, "");
    EXPECT_EQ(c.NombreRemitente, "SHOP INC");
    EXPECT_EQ(c.DirRemitente, "5TH AVE 100");
    EXPECT_EQ(c.TelRemitente, "12125550100");
    EXPECT_EQ(c.DocumentoRemitente, "US-778899");
    EXPECT_EQ(conocs().getitem(0)->archivo, "movimiento.xml");
    // After the read, the working pointer is left on the entry of the guide just read.
    EXPECT_EQ(w->ItemC, conocs().getitem(0));
}

// Each case alters one field of the base guide, and its lambda checks only the fields that the
// alteration should change.
TEST_P(JrxLecturaTest, ValoresDeUnaGuiaNueva) {
    struct Caso {
        const char* por_que;
        Campos hawb;
        std::function<void(const conocImport&)> espero;
    };
    const Campos g = guia("1001");
    // The name cases show a single left-to-right pass in which each pair of blanks becomes one: 2
    // blanks give 1, 3 give "  "+" " → 2, and 4 give 2.
    const Caso casos[] = {
        {"peso real 0: el peso declarado", con(g, "ShipmentActualWeight", "0"),
         [](const conocImport& c) { EXPECT_EQ(c.PesoBruto, 3); }},
        {"sin peso real: el peso declarado", sin(g, "ShipmentActualWeight"),
         [](const conocImport& c) { EXPECT_EQ(c.PesoBruto, 3); }},
        {"piezas 3", con(g, "NumberOfPieces", "3"), [](const conocImport& c) { EXPECT_EQ(c.Bultos, 3); }},
        {"piezas 3/5", con(g, "NumberOfPieces", "3/5"), [](const conocImport& c) { EXPECT_EQ(c.Bultos, 3); }},
        {"sin piezas", sin(g, "NumberOfPieces"), [](const conocImport& c) { EXPECT_EQ(c.Bultos, 0); }},
        {"EUR a 1.1: 100 son 110 dolares",
         con(con(g, "DeclaredValueCurrencyCode", "EUR"), "ShipmentDeclaredValue", "100"),
         [](const conocImport& c) {
             // With the cached EUR rate of 1.1, the value of 100 becomes 110 in dollars. The
             // currency is then recorded as 840, and the 110 falls in TipoEnvio 3.
             EXPECT_DOUBLE_EQ(c.ValorFOB, 110);
             EXPECT_EQ(c.MonedaFOB, 840);
             EXPECT_EQ(c.TipoEnvio, 3);
         }},
        {"sin moneda: sin conversion", con(g, "DeclaredValueCurrencyCode", ""),
         [](const conocImport& c) {
             // An empty currency code leaves the value as declared and the currency code at 0,
             // with no rate lookup.
             EXPECT_EQ(c.ValorFOB, 45);
             EXPECT_EQ(c.MonedaFOB, 0);
         }},
        {"USD 250: otra franja", con(g, "ShipmentDeclaredValue", "250"),
         [](const conocImport& c) { EXPECT_EQ(c.TipoEnvio, 4); }},
        {"tres blancos quedan en dos", con(g, "ConsigneeName", "ANA   PEREZ"),
         [](const conocImport& c) { EXPECT_EQ(c.NombreCons, "ANA  PEREZ"); }},
        {"dos blancos quedan en uno", con(g, "ConsigneeName", "ANA  MARIA  PEREZ"),
         [](const conocImport& c) { EXPECT_EQ(c.NombreCons, "ANA MARIA PEREZ"); }},
        {"cuatro blancos quedan en dos", con(g, "ConsigneeName", "ANA    PEREZ"),
         [](const conocImport& c) { EXPECT_EQ(c.NombreCons, "ANA  PEREZ"); }},
        {"sin calle: MVD", sin(g, "ConsigneeStreetName"),
         [](const conocImport& c) { EXPECT_EQ(c.DireccionConsig, "MVD"); }},
        {"calle en blanco: MVD", con(g, "ConsigneeStreetName", "   "),
         [](const conocImport& c) { EXPECT_EQ(c.DireccionConsig, "MVD"); }},
        {"pais de origen desconocido", con(g, "ShipmentOriginCountry", "ZZ"),
         [](const conocImport& c) {
             // An unknown origin country gives Pais 0 but does not touch the loading place, which
             // comes from the movement.
             EXPECT_EQ(c.Pais, 0);
             EXPECT_EQ(c.embarque, "US MIA");
         }},
        {"pais de entrada: el de origen del envio", con(g, "ShipmentOriginCountry", "ES"),
         [](const conocImport& c) { EXPECT_EQ(c.Pais, 724); }},
        {"numero con blancos alrededor", con(g, "AirwayBillNumber", "  1001  "),
         [](const conocImport& c) { EXPECT_EQ(c.numero, "1001"); }},
    };
    cambio_guardado("EUR", 1.1);
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.por_que);
        obj.ManifImp->Clear();
        pantalla.log.clear();
        proceso(archivo_jrx({movimiento(movimiento_entrada()), mawb("123-1", {{caso.hawb}})}));
        ASSERT_EQ(manifiestos(), 1);
        ASSERT_EQ(conocs().Count(), 1);
        caso.espero(guia_n(0));
        // A cached rate, or none needed: nothing about rates reaches the log.
        EXPECT_EQ(pantalla.log.size(), 4u);
    }
    EXPECT_EQ(w->cambios.Count(), 1);
}

// The cached rate is stored as "EUR", and the lookup uses the code exactly as written. So "eur"
// misses the cache and goes to the service URL that SetUp pointed at a closed port.
TEST_P(JrxLecturaTest, MonedaEnMinusculasSeBuscaTalCual) {
    cambio_guardado("EUR", 1.1);
    proceso(archivo_jrx({movimiento(movimiento_entrada()),
                         mawb("123-1", {{con(guia("1001"), "DeclaredValueCurrencyCode", "eur")}})}));
    const conocImport& c = guia_n(0);
    // No rate for "eur" can be had (the service is down): no value in dollars, the guide waits.
    EXPECT_EQ(conocs().getitem(0)->sin_cambio, "eur");
    EXPECT_EQ(c.MonedaFOB, 840);
    // TipoEnvio stays at 2, the class of the unconverted 45.
    EXPECT_EQ(c.TipoEnvio, 2);
    // The request URL is the configured CAMBIO URL followed by this path, with the currency passed
    // as it appeared in the file.
    const std::string direccion = sin_servicio_ + "/ws/tipocamb.exe/arb?moneda=eur";
    EXPECT_EQ(pantalla.log,
              (Log{"Cargando datos del manifiesto", "Cargando las guias", "1001",
                   "Moneda diferente de 'USD' intentaremos obtener el arbitraje de 'eur'",
                   "Conectando: " + direccion, "Se genero un error al conectar con: '" + direccion + "'",
                   "Sin tipo de cambio para 'eur': el servicio no acepta conexiones (no esta en marcha o la "
                   "direccion no es la suya)",
                   "Se procesaron 1"}));
    // A failed download adds nothing to the cache, which still holds only the EUR entry.
    EXPECT_EQ(w->cambios.Count(), 1);
}

// On an outbound movement each guide takes its places and country from its own Hawb, not from the
// movement: guide 2002 is redirected to AR BUE.
TEST_P(JrxLecturaTest, GuiasDeSalida) {
    proceso(archivo_jrx({movimiento(movimiento_salida()),
                         mawb("555-1", {{guia("2001"), con(con(guia("2002"), "ConsigneeCountryCode", "AR"),
                                                           "ShipmentDestination", "BUE")}})}));
    ASSERT_EQ(manifiestos(), 1);
    ASSERT_EQ(conocs().Count(), 2);
    const conocImport& a = guia_n(0);
    const conocImport& b = guia_n(1);
    // The guide's own consignee country, unloading place and loading place.
    EXPECT_EQ(a.Pais, 858);
    // The consignee country decides Pais here: UY for the first guide and AR for the second.
    EXPECT_EQ(b.Pais, 32);
    EXPECT_EQ(a.descarga, "UY MVD");
    EXPECT_EQ(b.descarga, "AR BUE");
    EXPECT_EQ(a.embarque, "US NYC");
    // Outbound guides both get TipoEnvio 12, whatever their declared value.
    EXPECT_EQ(a.TipoEnvio, 12);
    EXPECT_EQ(b.TipoEnvio, 12);
    EXPECT_EQ(a.MonedaFOB, 840);
    EXPECT_EQ(manif().partida, "UY MVD");
    // The manifest ends up with the last guide's destination.
    EXPECT_EQ(manif().destino, "AR BUE");
}

// All DOX guides under one master, across its handling units and in either letter case ("dox" for
// 9003), merge into one guide numbered "JRXD" plus the master number. It stands where the first
// document appeared, and a second master gets its own merged guide. The ordinary guide 2001 stays
// between the merged guides.
TEST_P(JrxLecturaTest, EnviosDeDocumentosVanEnUnaGuiaPorMaster) {
    proceso(archivo_jrx({movimiento(movimiento_entrada()),
                         mawb("123-4567", {{documento("9001", "1", "0.5", "7"), guia("2001"),
                                            documento("9002", "2/3", "0", "1.5")},
                                           {con(documento("9003", "1", "0.25", "7"), "ProductCode", "dox")}}),
                         mawb("123-9999", {{documento("9004", "2", "1", "7")}})}));
    EXPECT_EQ(numeros(), (Log{"JRXD123-4567", "2001", "JRXD123-9999"}));
    // Document guides are counted but neither logged nor listed.
    EXPECT_EQ(pantalla.log, (Log{"Cargando datos del manifiesto", "Cargando las guias", "2001",
                                 "Cargando las guias", "Se procesaron 3"}));
    EXPECT_EQ(pantalla.lista, (Lista{{"2001", ""}}));
    const conocImport& d = guia_n(0);
    // Pieces add up as 1 + 2 (from "2/3") + 1 = 4.
    EXPECT_EQ(d.Bultos, 4);
    // For each document, an actual weight of 0 falls back to the declared weight, so 9002 adds
    // 1.5, not 0.
    EXPECT_DOUBLE_EQ(d.PesoBruto, 0.5 + 1.5 + 0.25);
    EXPECT_EQ(d.master, "123-4567");
    // The consignee and address are fixed values, not taken from any Hawb.
    EXPECT_EQ(d.NombreCons, "JRX URUGUAY");
    EXPECT_EQ(d.DireccionConsig, "AV COSTANERA 5150 BIS");
    // The description matches the DOX=DOCUMENTOS entry that the fixture puts in ref_doc.
    EXPECT_EQ(d.Descripcion, "DOCUMENTOS");
    EXPECT_EQ(d.TipoBulto, "SAK");
    EXPECT_EQ(d.TipoEnvio, 1);
    EXPECT_EQ(d.estado, 9);
    EXPECT_EQ(d.tipo_registro, "A");
    EXPECT_EQ(d.id, 0);
    // Nothing of the shipments' own data: no value, currency, country, places or people.
    EXPECT_EQ(d.ValorFOB, 0);
    EXPECT_EQ(d.MonedaFOB, 0);
    EXPECT_EQ(d.Pais, 0);
    EXPECT_EQ(d.embarque, "");
    EXPECT_EQ(d.descarga, "");
    EXPECT_EQ(d.NombreRemitente, "");
    const conocImport& e = guia_n(2);
    EXPECT_EQ(e.Bultos, 2);
    // For 9004 alone, the actual weight of 1 is used instead of the declared 7.
    EXPECT_EQ(e.PesoBruto, 1);
}

// The same guide number in two handling units of one master gives one guide, whose pieces add up:
// 1 from each "1/2", so 2.
TEST_P(JrxLecturaTest, GuiaRepetidaEnOtraUnidadSeSuma) {
    struct Caso {
        const char* por_que;
        std::string real1, peso1, real2, peso2;
        double peso_esperado;
    };
    // The expected weights are what the importer yields in each pairing. An actual weight in the
    // first unit wins over everything in the second: 5 and 5 give 5, not 10. With no actual
    // weights, the declared weights add up (3 + 4 = 7).
    const Caso casos[] = {
        {"con peso real: el de la primera", "5", "9", "5", "9", 5},
        {"sin peso real: se suman los declarados", "0", "3", "0", "4", 7},
        {"peso real solo en la primera", "5", "9", "0", "4", 9},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.por_que);
        obj.ManifImp->Clear();
        pantalla.log.clear();
        pantalla.lista.clear();
        auto g = [&](const std::string& real, const std::string& peso) {
            return con(con(con(guia("1234567890"), "NumberOfPieces", "1/2"), "ShipmentActualWeight", real),
                       "ShipmentWeight", peso);
        };
        proceso(archivo_jrx({movimiento(movimiento_entrada()),
                             mawb("123-1", {{g(c.real1, c.peso1)}, {g(c.real2, c.peso2)}})}));
        ASSERT_EQ(conocs().Count(), 1);
        EXPECT_EQ(guia_n(0).Bultos, 2);
        EXPECT_DOUBLE_EQ(guia_n(0).PesoBruto, c.peso_esperado);
        EXPECT_EQ(pantalla.log, (Log{"Cargando datos del manifiesto", "Cargando las guias", "1234567890",
                                     "Se procesaron 1"}));
        EXPECT_EQ(pantalla.lista, (Lista{{"1234567890", ""}}));
    }
}

// The prefix applies only when agrega_prefijo is set and the prefix is not all blanks. The merged
// document guide "JRXD123-1" never takes it.
TEST_P(JrxLecturaTest, PrefijoDeGuias) {
    struct Caso {
        const char* por_que;
        bool agrega;
        std::string prefijo;
        Log numeros;
        Log listadas;
    };
    const Caso casos[] = {
        // The repeat test looks for the number as stored: the second occurrence adds to the first.
        {"prefijo UY", true, "UY", {"UY1234567890", "JRXD123-1"}, {"UY1234567890"}},
        {"prefijo de blancos", true, "   ", {"1234567890", "JRXD123-1"}, {"1234567890"}},
        {"prefijo sin activar", false, "UY", {"1234567890", "JRXD123-1"}, {"1234567890"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.por_que);
        obj.ManifImp->Clear();
        pantalla.lista.clear();
        // Both settings are written in every case, so nothing carries over from the case before.
        obj._configuracion->agrega_prefijo = c.agrega;
        obj._configuracion->prefijo = c.prefijo;
        proceso(archivo_jrx(
            {movimiento(movimiento_entrada()),
             mawb("123-1", {{guia("1234567890"), documento("9001", "1", "1", "1")}, {guia("1234567890")}})}));
        EXPECT_EQ(numeros(), c.numeros);
        Log listadas;
        // Only the listed numbers are compared: documents never appear in the list, and the
        // repeated guide appears once.
        for (const auto& [numero, destino] : pantalla.lista)
            listadas.push_back(numero);
        EXPECT_EQ(listadas, c.listadas);
    }
}

// Guides another source recorded ahead of the movement, one per placeholder manifest.
class JrxRegistroPrevioTest : public JrxTest {
protected:
    // One value for each source whose registration can be taken over, ranked as the next test
    // shows; kNinguna means nothing was taken.
    enum Regla { kNinguna, kYumo, kViajes, kPreAlerta, kEshop };

    // Maps each manifest id used below to a two-digit guide id: 999999→11, 999998→12, 999997→13,
    // 999996→14, and 555→15. The two digits matter, because registro and espero build the birth
    // date from id.substr(1), for example "1980010"+"1" = "19800101" for id 11.
    static int id_de(int placeholder) { return placeholder == 555 ? 15 : 999999 - placeholder + 11; }

    // Stores one guide under manifest `placeholder`, with one payment line and one goods line. The
    // lines are marked "M", estado 0 and numbered, and every guide field is derived from the id so
    // that a take-over can be traced. For id 11 these are weight 11.5, 11 pieces and a value of
    // 110.
    void registro(int placeholder, const std::string& numero) {
        const std::string id = std::to_string(id_de(placeholder));
        exec(db,
             "insert into CONOCIMIENTOS (id, manifiesto, numero, nombrecons, CodDocCons, NumeroCons, "
             "DireccionConsig, TelefonoCons, MailConsig, fechaNacimientoCons, PesoBruto, Bultos, ValorFOB, "
             "NombreRemitente, estado) values (" +
                 id + ", " + std::to_string(placeholder) + ", '" + numero + "', 'CONS " + id + "', 2, 'DOC" +
                 id + "', 'CALLE " + id + "', 'TEL" + id + "', 'c" + id + "@correo.uy', '1980010" +
                 id.substr(1) + "', " + id + ".5, " + id + ", " + id + "0, 'REM " + id + "', 9)");
        exec(db, "insert into CONOC_PAGOS values (" + id + ", 1, 'C', 'VISA', '43" + id + "', 'M', 0, 1)");
        exec(db, "insert into CONOC_MERCADERIAS (idCono, orden, IdMercaderia, descripcion, tipo_registro, "
                 "estado, numerado, moneda, uc, valor, cantidad) values (" +
                     id + ", 1, '0001', 'ZAPATOS', 'M', 0, 1, 840, 1, 30, 2)");
    }

    // What the guide holds when the registration of `placeholder` was taken over with `regla`.
    static void espero(const conocImport& c, int placeholder, Regla regla) {
        const std::string id = std::to_string(id_de(placeholder));
        // toma covers the fields every take-over copies. persona adds the document code, the
        // weight and the address, for the first two sources only.
        const bool toma = regla != kNinguna;
        const bool persona = regla == kYumo || regla == kViajes;
        EXPECT_EQ(c.id, toma ? id_de(placeholder) : 0);
        EXPECT_EQ(c.NombreCons, toma ? "CONS " + id : "ANA PEREZ");
        EXPECT_EQ(c.NumeroCons, toma ? "DOC" + id : "");
        EXPECT_EQ(c.TelefonoCons, toma ? "TEL" + id : "099123456");
        EXPECT_EQ(c.CorreoCons, toma ? "c" + id + "@correo.uy" : "");
        EXPECT_EQ(c.fechaNacimientoCons, toma ? "1980010" + id.substr(1) : "");
        EXPECT_EQ(c.CodDocCons, persona ? 2 : 0);
        // A person source replaces the Hawb weight of 2.5: 11.5 for the registration under 999999.
        EXPECT_EQ(c.PesoBruto, persona ? id_de(placeholder) + 0.5 : 2.5);
        EXPECT_EQ(c.DireccionConsig, persona || regla == kEshop ? "CALLE " + id : "RIVERA 1234");
        // Only eShop takes value, pieces and sender: for id 14 that is a value of 140 and 14
        // pieces.
        EXPECT_EQ(c.ValorFOB, regla == kEshop ? id_de(placeholder) * 10 : 45);
        EXPECT_EQ(c.Bultos, regla == kEshop ? id_de(placeholder) : 1);
        EXPECT_EQ(c.NombreRemitente, regla == kEshop ? "REM " + id : "SHOP INC");
        // The Hawb brings no lines of its own: the recorded ones are read again when it is saved.
        EXPECT_TRUE(c.pagos.empty());
        EXPECT_TRUE(c.mercaderias.empty());
    }

    // The lines of the registration of `placeholder` once the guide is saved: all kept with every
    // field, and marked as new ones ("A", 9, not numbered) where the take-over copies them.
    void espero_lineas_grabadas(int placeholder, Regla regla) {
        const std::string id = std::to_string(id_de(placeholder));
        // Payments are re-marked as new for every source except kViajes and kNinguna, and goods
        // only for kYumo. The other lines keep "M", 0 and numbered 1.
        const bool pagos_nuevos = regla == kYumo || regla == kPreAlerta || regla == kEshop;
        const bool mercaderias_nuevas = regla == kYumo;
        EXPECT_EQ(
            rows(db, "select formaPago, emisor, tarjeta, tipo_registro, estado, numerado from CONOC_PAGOS "
                     "where idCono=" +
                         id),
            (std::vector<std::vector<std::string>>{{"C", "VISA", "43" + id, pagos_nuevos ? "A" : "M",
                                                    pagos_nuevos ? "9" : "0", pagos_nuevos ? "0" : "1"}}));
        EXPECT_EQ(rows(db, "select IdMercaderia, descripcion, tipo_registro, estado, numerado, moneda, uc, "
                           "valor, cantidad from CONOC_MERCADERIAS where idCono=" +
                               id),
                  (std::vector<std::vector<std::string>>{
                      {"0001", "ZAPATOS", mercaderias_nuevas ? "A" : "M", mercaderias_nuevas ? "9" : "0",
                       mercaderias_nuevas ? "0" : "1", "840", "1", "30", "2"}}));
    }
};

// Each case stores the guide under one or more manifest ids and checks which registration the read
// guide takes: yumo before viajes, before pre alerta, before eShop. A registration under any other
// manifest, 555 here, is not taken.
TEST_P(JrxRegistroPrevioTest, SeTomaElPrimerRegistroEnElOrdenDeLasFuentes) {
    struct Caso {
        const char* por_que;
        std::vector<int> registrada_en;
        int tomada;
        Regla regla;
    };
    const Caso casos[] = {
        {"yumo: datos del consignatario, pagos y mercaderias", {999999}, 999999, kYumo},
        {"viajes: datos del consignatario", {999998}, 999998, kViajes},
        {"pre alerta: consignatario y pagos", {999997}, 999997, kPreAlerta},
        {"eShop: consignatario, valor, bultos, remitente y pagos", {999996}, 999996, kEshop},
        {"viajes antes que pre alerta", {999997, 999998}, 999998, kViajes},
        {"yumo antes que todas", {999996, 999997, 999998, 999999}, 999999, kYumo},
        {"pre alerta antes que eShop", {999996, 999997}, 999997, kPreAlerta},
        {"en otro manifiesto no se toma", {555}, 555, kNinguna},
    };
    // The stored manifest for JR1234 makes every case end with manifest id 77, whichever
    // registration was taken.
    exec(
        db,
        "insert into MANIFIESTOS (id, numero_manif, fecha, tipo_manif) values (77, 'JR1234', '20240310', 0)");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.por_que);
        // All three tables are emptied for each case, so registrations of the case before cannot
        // win the lookup.
        for (const char* t : {"CONOCIMIENTOS", "CONOC_PAGOS", "CONOC_MERCADERIAS"})
            exec(db, std::string("delete from ") + t);
        for (int placeholder : c.registrada_en)
            registro(placeholder, "1001");
        obj.ManifImp->Clear();
        proceso(archivo_jrx({movimiento(movimiento_entrada()), mawb("123-1", {{guia("1001")}})}));
        ASSERT_EQ(conocs().Count(), 1);
        espero(guia_n(0), c.tomada, c.regla);
        EXPECT_EQ(guia_n(0).manifiesto, 77);
        // Saving must return 2 before the stored lines are checked, because espero_lineas_grabadas
        // reads them from the database.
        ASSERT_EQ(guia_n(0).salvo(), 2);
        espero_lineas_grabadas(c.tomada, c.regla);
    }
}

// With prefix "UY", the lookup uses "UY1001". So the viajes registration is taken, although the
// yumo source ranks first and holds "1001".
TEST_P(JrxRegistroPrevioTest, SeBuscaConElNumeroYaPrefijado) {
    obj._configuracion->agrega_prefijo = true;
    obj._configuracion->prefijo = "UY";
    registro(999999, "1001");
    registro(999998, "UY1001");
    proceso(archivo_jrx({movimiento(movimiento_entrada()), mawb("123-1", {{guia("1001")}})}));
    ASSERT_EQ(conocs().Count(), 1);
    EXPECT_EQ(guia_n(0).numero, "UY1001");
    espero(guia_n(0), 999998, kViajes);
}

// Each case feeds one broken or odd file and checks the whole log, plus the guides when any
// manifest was made.
TEST_P(JrxLecturaTest, ArchivosQueNoSeLeenOSinMovimientos) {
    struct Caso {
        const char* por_que;
        std::string nombre;    // the file read; empty: the file is not there
        std::string contenido; // written as "movimiento.xml"
        Log log;
        Log guias;
    };
    // One complete master, reused in the cases that need a Mawb.
    const std::string g1 = mawb("123-1", {{guia("1001")}});
    const Caso casos[] = {
        {"archivo que no esta", "nada.xml", "", {"No se pudo obtener el archivo: 'nada.xml'"}, {}},
        {"XML mal formado", "movimiento.xml", "<JrxMovements><Movement>", {"Error al leer el XML"}, {}},
        {"archivo vacio", "movimiento.xml", "", {"Error al leer el XML"}, {}},
        {"sin Movement ni Mawb",
         "movimiento.xml",
         "<JrxMovements><Otro>1</Otro></JrxMovements>",
         {"Se procesaron 0"},
         {}},
        {"elementos que no son hijos de la raiz",
         "movimiento.xml",
         "<R><Lote>" + movimiento(movimiento_entrada()) + g1 + "</Lote></R>",
         {"Se procesaron 0"},
         {}},
        {"Mawb antes del Movement",
         "movimiento.xml",
         archivo_jrx({g1, movimiento(movimiento_entrada()), mawb("123-2", {{guia("1002")}})}),
         {"Cargando las guias",
          "Guia maestra '123-1' sin movimiento previo en el archivo: se omiten sus guias",
          "Cargando datos del manifiesto", "Cargando las guias", "1002", "Se procesaron 1"},
         {"1002"}},
        {"Hawb fuera de una HandlingUnit",
         "movimiento.xml",
         archivo_jrx({movimiento(movimiento_entrada()),
                      "<Mawb><MawbNumber>1</MawbNumber>" + hawb(guia("1003")) + "</Mawb>"}),
         {"Cargando datos del manifiesto", "Cargando las guias", "Se procesaron 0"},
         {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.por_que);
        obj.ManifImp->Clear();
        pantalla.log.clear();
        escribo(entrada_, "movimiento.xml", c.contenido);
        // The importer is called directly, so that the name read can differ from the file written.
        // This is how "nada.xml" stands for a file that is not there.
        proceso_xml_jrx(*w, entrada_, c.nombre);
        EXPECT_EQ(pantalla.log, c.log);
        // numeros() reads entry 0, so it is called only when some manifest exists.
        EXPECT_EQ(manifiestos() > 0 ? numeros() : Log{}, c.guias);
    }
}

// The file is read one piece at a time (a movement, a master's own fields, each Hawb) at the
// places the check found: what it reads is what the whole tree gave. Over 1 MB (the check reads
// in 1 MB pieces), with multibyte characters, comments and CDATA between the pieces, and a
// master number written after its handling units.
TEST_P(JrxLecturaTest, UnArchivoGrandeSeLeePorPartesComoEntero) {
    const int n = 2400;
    std::string unidades;
    for (int i = 0; i < n; ++i) {
        unidades += hawb(con(guia("G" + std::to_string(100000 + i)), "ConsigneeName",
                             "JOSÉ ÑANDÚ € " + std::to_string(i)));
        // Comments and CDATA that contain "<Hawb>" text must not count as guides: the count stays
        // at n.
        if (i % 7 == 0) unidades += "<!-- ñ <Hawb> -->";
        if (i % 11 == 0) unidades += "<![CDATA[<Hawb>é</Hawb>]]>";
        // After every 500th guide a new handling unit starts, giving five units for 2400 guides.
        if (i % 500 == 499) unidades += "</HandlingUnit><HandlingUnit><HandlingUnitNumber>HU</HandlingUnitNumber>";
    }
    const std::string contenido =
        archivo_jrx({movimiento(movimiento_entrada()),
                     "<Mawb><HandlingUnit><HandlingUnitNumber>HU</HandlingUnitNumber>" + unidades +
                         "</HandlingUnit><MawbNumber>123-9</MawbNumber></Mawb>"});
    ASSERT_GT(contenido.size(), std::size_t(1) << 20);
    proceso(contenido);
    ASSERT_EQ(manifiestos(), 1);
    ASSERT_EQ(conocs().Count(), n);
    for (int i = 0; i < n; ++i) {
        const conocImport& c = guia_n(i);
        // ASSERT stops at the first mismatch, instead of reporting up to 2400 failures.
        ASSERT_EQ(c.numero, "G" + std::to_string(100000 + i));
        // Accents go as for any name read (the euro sign stays).
        ASSERT_EQ(c.NombreCons, "JOSE NANDU € " + std::to_string(i));
        ASSERT_EQ(c.master, "123-9");
    }
    EXPECT_EQ(pantalla.log.back(), "Se procesaron " + std::to_string(n));
}

// A Mawb that has no Movement before it in its own file is skipped. It does not join the manifest
// left by a.xml.
TEST_P(JrxLecturaTest, UnaMawbSinMovimientoNoVaAlManifiestoDeOtroArchivo) {
    proceso(archivo_jrx({movimiento(movimiento_entrada()), mawb("123-1", {{guia("1001")}})}), "a.xml");
    pantalla.log.clear();
    proceso(archivo_jrx({mawb("123-2", {{guia("1002")}})}), "b.xml");
    EXPECT_EQ(numeros(), (Log{"1001"}));
    EXPECT_EQ(pantalla.log,
              (Log{"Cargando las guias",
                   "Guia maestra '123-2' sin movimiento previo en el archivo: se omiten sus guias",
                   "Se procesaron 0"}));
    // The entry an earlier file read may be gone (another kind's batch empties the collection).
    obj.ManifImp->Clear();
    proceso(archivo_jrx({mawb("123-3", {{guia("1003")}})}), "c.xml");
    // With the collection empty, a file holding only a Mawb still creates no manifest.
    EXPECT_EQ(manifiestos(), 0);
}

// Windows-1252 bytes of a text whose characters all lie below 256.
std::string en_1252(const std::string& utf8) {
    // Each code point becomes one byte. This is correct only because the texts used stay below
    // 256, where those code points match the Windows-1252 bytes.
    std::string out;
    for (char32_t c : to_u32(utf8))
        out.push_back(static_cast<char>(c));
    return out;
}

// The file starts with the FF FE byte-order mark, and each code point then goes as low byte, high
// byte. That holds only for code points up to U+FFFF, and the documents used here stay within that
// range.
std::string en_utf16le(const std::string& utf8) {
    std::string out = "\xFF\xFE";
    for (char32_t c : to_u32(utf8)) {
        out.push_back(static_cast<char>(c & 0xFF));
        out.push_back(static_cast<char>((c >> 8) & 0xFF));
    }
    return out;
}

// The same guide, written in three encodings with a matching declaration, must read to the same
// fields, with accents dropped (Ñ gives N).
TEST_P(JrxLecturaTest, LasCodificacionesDanLasMismasGuias) {
    auto documento_en = [](const std::string& codificacion) {
        Campos g =
            con(con(con(guia("1001"), "ConsigneeName", "Peña Álvarez"), "GoodsDescription", "Café y azúcar"),
                "ConsigneeStreetName", "Ñandú 1234");
        // The declaration must name the encoding of the bytes that will be written for it.
        return "<?xml version=\"1.0\" encoding=\"" + codificacion + "\"?>\n<JrxMovements>" +
               movimiento(movimiento_entrada()) + mawb("123-1", {{g}}) + "</JrxMovements>\n";
    };
    struct Caso {
        const char* por_que;
        std::string bytes;
    };
    const Caso casos[] = {
        {"Windows-1252", en_1252(documento_en("windows-1252"))},
        {"UTF-8 con marca de orden", "\xEF\xBB\xBF" + documento_en("UTF-8")},
        {"UTF-16LE con marca de orden", en_utf16le(documento_en("UTF-16"))},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.por_que);
        obj.ManifImp->Clear();
        proceso(c.bytes);
        ASSERT_EQ(manifiestos(), 1);
        ASSERT_EQ(conocs().Count(), 1);
        EXPECT_EQ(guia_n(0).NombreCons, "Pena Alvarez");
        EXPECT_EQ(guia_n(0).Descripcion, "Cafe y azucar");
        EXPECT_EQ(guia_n(0).DireccionConsig, "Nandu 1234");
        EXPECT_EQ(manif().numero_manif, "JR1234");
    }
}

// A code unit of a UTF-16 file that is no character costs that character only: the rest of
// the file reads as it was written.
TEST_P(JrxLecturaTest, UnaUnidadUtf16IndecodificableNoEstropeaElResto) {
    // The "@" only marks where the bad code unit goes. Its UTF-16LE form is '@' followed by a zero
    // byte.
    const Campos g = con(guia("1001"), "ConsigneeName", "PEÑA @ ALVAREZ");
    std::string bytes =
        en_utf16le("<JrxMovements>" + movimiento(movimiento_entrada()) +
                   mawb("123-1", {{g, con(guia("1002"), "ConsigneeName", "LUIS SOSA")}}) + "</JrxMovements>");
    // A high surrogate without its partner where the "@" was.
    const std::size_t arroba = bytes.find(std::string("@\0", 2));
    ASSERT_NE(arroba, std::string::npos);
    // The bytes 00 D8 are 0xD800 read little-endian: a high surrogate with no low surrogate after
    // it.
    bytes.replace(arroba, 2, std::string("\0\xD8", 2));
    proceso(bytes);
    ASSERT_EQ(conocs().Count(), 2);
    // Only the bad unit becomes U+FFFD; the Ñ before it still reads as N.
    EXPECT_EQ(guia_n(0).NombreCons, "PENA \uFFFD ALVAREZ");
    EXPECT_EQ(guia_n(0).DireccionConsig, "RIVERA 1234");
    EXPECT_EQ(guia_n(1).NombreCons, "LUIS SOSA");
    EXPECT_EQ(manif().numero_manif, "JR1234");
}

// TEST_P suites run only once instantiated, and both fixtures are handed to REZ_ON_BOTH_ENGINES
// for that.
REZ_ON_BOTH_ENGINES(JrxLecturaTest);
REZ_ON_BOTH_ENGINES(JrxRegistroPrevioTest);

} // namespace
