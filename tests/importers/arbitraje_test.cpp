// The exchange-rate download against a real HTTP server on the loopback: answers of every
// kind, the cache across guides, files and batches, the request's form and the proxy.
#include "jrx_fixture.h"

#include "app/core/principal.h"
#include "importers/arbitraje.h"

#include <filesystem>
#include <fstream>

using namespace rez;
using namespace rez::test;
using namespace rez::test::jrx;

namespace {

using Log = std::vector<std::string>;

const char* const kRuta = "/ws/tipocamb.exe/arb?moneda=";

std::string xml_cambio(const std::string& texto) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<cambio>" + texto + "</cambio>";
}

const std::size_t kMega = 1024 * 1024;

// An answer of rate 1.5 that is `bytes` long, blanks filling its root.
std::string cambio_de(std::size_t bytes) {
    const std::string cambio = xml_cambio("1.5");
    return cambio.substr(0, cambio.size() - 9) + std::string(bytes - cambio.size(), ' ') + "</cambio>";
}

// A response that does not announce its length: the body runs until the connection closes.
std::string sin_largo(const std::string& cuerpo) {
    return "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nConnection: close\r\n\r\n" + cuerpo;
}

class ArbitrajeTest : public JrxTest {
protected:
    // Points the rate lookup at `base`.
    static void servicio(const std::string& base) { set_ini("", "CAMBIO", "URL", base); }

    static Log lineas_inicio(const std::string& moneda, const std::string& direccion) {
        return {"Moneda diferente de 'USD' intentaremos obtener el arbitraje de '" + moneda + "'",
                "Conectando: " + direccion};
    }
    // A request that failed is said as that, with why, and never as an answer that could not be
    // read.
    static Log lineas_fallo(const std::string& moneda, const std::string& direccion, const std::string& motivo) {
        Log l = lineas_inicio(moneda, direccion);
        l.push_back("Se genero un error al conectar con: '" + direccion + "'");
        l.push_back("Sin tipo de cambio para '" + moneda + "': " + motivo);
        return l;
    }
};

TEST_P(ArbitrajeTest, CadaRespuestaDelServicio) {
    enum Fin { kExito, kSinXml, kSinRaiz, kFallo, kFueraDeBanda };
    struct Caso {
        const char* por_que;
        std::string respuesta;
        Fin fin;
        double cambio;
        std::string motivo = ""; // why a failed request failed
    };
    const std::string grande = "la respuesta pasa de 1 MB";
    const Caso casos[] = {
        {"tipo de cambio", respuesta_http(200, xml_cambio("1.0852")), kExito, 1.0852},
        {"entero", respuesta_http(200, xml_cambio("40")), kExito, 40},
        {"texto con blancos alrededor", respuesta_http(200, "<valor>\n  1.25 \n</valor>"), kExito, 1.25},
        {"texto en CDATA", respuesta_http(200, "<valor><![CDATA[0.92]]></valor>"), kExito, 0.92},
        // A rate that is not wholly digits with an optional point gives nothing and is not kept.
        {"raiz vacia", respuesta_http(200, xml_cambio("")), kSinXml, 0},
        {"raiz sin texto", respuesta_http(200, "<cambio/>"), kSinXml, 0},
        {"raiz de blancos", respuesta_http(200, xml_cambio("   ")), kSinXml, 0},
        {"coma decimal", respuesta_http(200, xml_cambio("1,0852")), kSinXml, 0},
        {"letras", respuesta_http(200, xml_cambio("abc")), kSinXml, 0},
        {"texto que no es numero", respuesta_http(200, xml_cambio("n/d")), kSinXml, 0},
        {"numero seguido de texto", respuesta_http(200, xml_cambio("1.5 EUR")), kSinXml, 0},
        {"exponente", respuesta_http(200, xml_cambio("1e3")), kSinXml, 0},
        {"punto sin decimales", respuesta_http(200, xml_cambio("1.")), kSinXml, 0},
        {"decimales sin entero", respuesta_http(200, xml_cambio(".5")), kSinXml, 0},
        {"signo mas", respuesta_http(200, xml_cambio("+1.5")), kSinXml, 0},
        // A rate is a price in a sensible band (1e-7 to 1e4 dollars a unit unless set otherwise):
        // anything else is a wrong answer, said as such.
        {"negativo", respuesta_http(200, xml_cambio("-1.0852")), kFueraDeBanda, 0},
        {"cero", respuesta_http(200, xml_cambio("0.0")), kFueraDeBanda, 0},
        {"menos cero", respuesta_http(200, xml_cambio("-0")), kFueraDeBanda, 0},
        {"mas grande que un double", respuesta_http(200, xml_cambio(std::string(400, '9'))), kSinXml, 0},
        {"casi el mayor double", respuesta_http(200, xml_cambio("1" + std::string(307, '0'))), kFueraDeBanda,
         0},
        {"subnormal", respuesta_http(200, xml_cambio("0." + std::string(319, '0') + "1")), kFueraDeBanda, 0},
        {"sobre el maximo", respuesta_http(200, xml_cambio("10000.01")), kFueraDeBanda, 0},
        {"bajo el minimo", respuesta_http(200, xml_cambio("0.00000009")), kFueraDeBanda, 0},
        {"el maximo", respuesta_http(200, xml_cambio("10000")), kExito, 10000},
        {"el minimo", respuesta_http(200, xml_cambio("0.0000001")), kExito, 1e-7},
        {"XML mal formado tras el cambio", respuesta_http(200, xml_cambio("1.5") + "<otra/>"), kSinXml, 0},
        {"& suelto", respuesta_http(200, "<cambio>1.5 & 2</cambio>"), kSinXml, 0},
        {"respuesta que no es XML", respuesta_http(200, "Servicio no disponible"), kSinXml, 0},
        {"XML cortado", respuesta_http(200, "<cambio>1.08"), kSinXml, 0},
        // An answer with more structure than a rate gives no rate and does not end the batch.
        {"raiz con elementos", respuesta_http(200, "<respuesta><valor>1.1</valor></respuesta>"), kSinXml, 0},
        {"respuesta vacia: documento sin raiz", respuesta_http(200, ""), kSinRaiz, 0},
        {"solo la declaracion: documento sin raiz", respuesta_http(200, "<?xml version=\"1.0\"?>\n"),
         kSinRaiz, 0},
        {"error 500 aunque traiga un cambio", respuesta_http(500, xml_cambio("1.1")), kFallo, 0,
         "el servicio respondio con el estado HTTP 500"},
        {"error 404", respuesta_http(404, "<error>no existe</error>"), kFallo, 0,
         "el servicio respondio con el estado HTTP 404"},
        {"redireccion: no se sigue", respuesta_http(302, "", "Location: /otro\r\n"), kFallo, 0,
         "el servicio respondio con el estado HTTP 302"},
        // The body is bounded at 1 MB, whether the server announces its length or not.
        {"cuerpo de 1 MB justo", respuesta_http(200, cambio_de(kMega)), kExito, 1.5},
        {"cuerpo de 1 MB justo sin largo anunciado", sin_largo(cambio_de(kMega)), kExito, 1.5},
        {"cuerpo de un byte de mas", respuesta_http(200, cambio_de(kMega + 1)), kFallo, 0, grande},
        {"cuerpo de un byte de mas sin largo anunciado", sin_largo(cambio_de(kMega + 1)), kFallo, 0, grande},
        {"cuerpo de ocho megas sin largo anunciado", sin_largo(cambio_de(8 * kMega)), kFallo, 0, grande},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.por_que);
        ServidorHttp servidor(c.respuesta);
        servicio(servidor.base());
        Trabajo t(db, obj, pantalla);
        pantalla.log.clear();
        const std::string direccion = servidor.base() + kRuta + "EUR";

        EXPECT_DOUBLE_EQ(doy_arbitraje(t, "EUR"), c.cambio);

        Log esperado =
            c.fin == kFallo ? lineas_fallo("EUR", direccion, c.motivo) : lineas_inicio("EUR", direccion);
        if (c.fin == kExito) esperado.push_back("Tipo de cambio descargado correctamente");
        if (c.fin == kSinXml) esperado.push_back("La estructura del XML no es correcta.");
        if (c.fin == kFueraDeBanda) {
            ASSERT_EQ(pantalla.log.size(), esperado.size() + 1) << pantalla.log.back();
            EXPECT_EQ(pantalla.log.back().rfind("El tipo de cambio recibido para 'EUR' no es valido: ", 0),
                      0u)
                << pantalla.log.back();
            pantalla.log.pop_back();
        }
        EXPECT_EQ(pantalla.log, esperado);
        ASSERT_EQ(t.cambios.Count(), c.fin == kExito ? 1 : 0);
        if (c.fin == kExito) {
            EXPECT_EQ(t.cambios.getitem(0).moneda, "EUR");
            EXPECT_DOUBLE_EQ(t.cambios.getitem(0).valor, c.cambio);
            EXPECT_EQ(t.cam, &t.cambios.getitem(0));
        } else {
            EXPECT_EQ(t.cam, nullptr);
        }
        const Log pedidos = servidor.pedidos();
        ASSERT_EQ(pedidos.size(), 1u);
        EXPECT_EQ(destino_pedido(pedidos[0]), std::string(kRuta) + "EUR");
        EXPECT_EQ(pedidos[0].rfind("GET ", 0), 0u);
    }
}

TEST_P(ArbitrajeTest, ServicioInalcanzable) {
    // The fixture's service address is a loopback port where nothing listens.
    const std::string direccion = sin_servicio_ + kRuta + "EUR";
    const std::string cerrado = "el servicio no acepta conexiones (no esta en marcha o la direccion no es la suya)";
    EXPECT_EQ(doy_arbitraje(*w, "EUR"), 0);
    EXPECT_EQ(pantalla.log, lineas_fallo("EUR", direccion, cerrado));
    EXPECT_EQ(w->cambios.Count(), 0);

    // The failure is remembered for the batch: the guides of that currency are read without a
    // value and wait for a rate, and the service is not asked again.
    pantalla.log.clear();
    proceso(archivo_jrx({movimiento(movimiento_entrada()),
                         mawb("123-1", {{con(guia("1001"), "DeclaredValueCurrencyCode", "EUR"),
                                         con(guia("1002"), "DeclaredValueCurrencyCode", "EUR")}})}));
    EXPECT_EQ(pantalla.log, (Log{"Cargando datos del manifiesto", "Cargando las guias", "1001", "1002",
                                 "Se procesaron 2"}));
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(conocs().getitem(i)->sin_cambio, "EUR");
    EXPECT_EQ(guia_n(1).MonedaFOB, 840);

    // The next batch asks again.
    w->cambios_fallidos.clear();
    pantalla.log.clear();
    EXPECT_EQ(doy_arbitraje(*w, "EUR"), 0);
    EXPECT_EQ(pantalla.log, lineas_fallo("EUR", direccion, cerrado));
}

// No address at all (a new office's settings leave it empty): nothing is asked, and the log says
// there is no service, not that an answer was wrong. Blanks around the address do not count.
TEST_P(ArbitrajeTest, SinServicioConfigurado) {
    for (const std::string& url : {std::string(""), std::string("   ")}) {
        servicio(url);
        w->cambios_fallidos.clear();
        pantalla.log.clear();
        EXPECT_EQ(doy_arbitraje(*w, "EUR"), 0);
        EXPECT_EQ(pantalla.log,
                  (Log{"Moneda diferente de 'USD' intentaremos obtener el arbitraje de 'EUR'",
                       "Sin tipo de cambio para 'EUR': no hay servicio de cotizaciones configurado (clave URL de "
                       "[CAMBIO] en rezadavede.ini)"}));
        EXPECT_EQ(w->cambios.Count(), 0);
    }
}

TEST_P(ArbitrajeTest, UnaDescargaSirveParaTodasLasGuiasDelArchivo) {
    ServidorHttp servidor(respuesta_http(200, xml_cambio("1.0852")));
    servicio(servidor.base());
    const Campos eur =
        con(con(guia("1001"), "DeclaredValueCurrencyCode", "EUR"), "ShipmentDeclaredValue", "200");
    proceso(archivo_jrx({movimiento(movimiento_entrada()),
                         mawb("123-1", {{eur, con(eur, "AirwayBillNumber", "1002"),
                                         con(guia("1003"), "ConsigneeName", "LUIS SOSA")}})}));
    EXPECT_EQ(servidor.pedidos().size(), 1u);
    ASSERT_EQ(w->cambios.Count(), 1);
    EXPECT_EQ(w->cam, &w->cambios.getitem(0));
    const std::string direccion = servidor.base() + kRuta + "EUR";
    EXPECT_EQ(pantalla.log, (Log{"Cargando datos del manifiesto", "Cargando las guias", "1001",
                                 "Moneda diferente de 'USD' intentaremos obtener el arbitraje de 'EUR'",
                                 "Conectando: " + direccion, "Tipo de cambio descargado correctamente",
                                 "1002", "1003", "Se procesaron 3"}));
    ASSERT_EQ(conocs().Count(), 3);
    EXPECT_DOUBLE_EQ(guia_n(0).ValorFOB, 217.04);
    EXPECT_DOUBLE_EQ(guia_n(1).ValorFOB, 217.04);
    EXPECT_EQ(guia_n(0).MonedaFOB, 840);
    EXPECT_EQ(guia_n(0).TipoEnvio, 4);
    // The file's own tree is intact after the rate's document was read.
    EXPECT_EQ(guia_n(2).NombreCons, "LUIS SOSA");
    EXPECT_EQ(guia_n(2).ValorFOB, 45);
}

// A rate that could not be read is not kept, nor asked for again in the same batch: the next
// batch asks again, and gets what the service answers then.
TEST_P(ArbitrajeTest, UnCambioIlegibleNoSeGuardaYSePideEnElLoteSiguiente) {
    int pedidos = 0;
    ServidorHttp servidor([&pedidos](const std::string&) {
        return respuesta_http(200, xml_cambio(++pedidos == 1 ? "1,0852" : "1.0852"));
    });
    servicio(servidor.base());
    EXPECT_EQ(doy_arbitraje(*w, "EUR"), 0);
    EXPECT_EQ(w->cambios.Count(), 0);
    EXPECT_EQ(w->cam, nullptr);
    EXPECT_EQ(doy_arbitraje(*w, "EUR"), 0);
    EXPECT_EQ(servidor.pedidos().size(), 1u);
    w->cambios_fallidos.clear();
    EXPECT_DOUBLE_EQ(doy_arbitraje(*w, "EUR"), 1.0852);
    EXPECT_DOUBLE_EQ(doy_arbitraje(*w, "EUR"), 1.0852);
    EXPECT_EQ(servidor.pedidos().size(), 2u);
    ASSERT_EQ(w->cambios.Count(), 1);
    EXPECT_EQ(w->cam, &w->cambios.getitem(0));
}

// Only the web is asked: an address of another scheme is a failed request, even when what it
// names holds a valid answer.
TEST_P(ArbitrajeTest, SoloDireccionesHttp) {
    const std::string raiz = carpeta("cambio_en_archivo");
    std::filesystem::create_directories(raiz + "/ws/tipocamb.exe");
    std::ofstream(raiz + "/ws/tipocamb.exe/arb") << xml_cambio("1.5");
    // The same answer over HTTP is read, so the file's content is a rate the lookup would take.
    ServidorHttp servidor(respuesta_http(200, xml_cambio("1.5")));
    servicio(servidor.base());
    EXPECT_DOUBLE_EQ(doy_arbitraje(*w, "EUR"), 1.5);

    for (const std::string& base : {"file://" + raiz, "FILE://" + raiz, "file:" + raiz}) {
        SCOPED_TRACE(base);
        servicio(base);
        pantalla.log.clear();
        w->cambios_fallidos.clear(); // each try as a batch of its own
        EXPECT_EQ(doy_arbitraje(*w, "BRL"), 0);
        EXPECT_EQ(pantalla.log, lineas_fallo("BRL", base + kRuta + "BRL",
                                             "la direccion no es una direccion http o https valida"));
    }
    EXPECT_EQ(w->cambios.Count(), 1);
    EXPECT_EQ(servidor.pedidos().size(), 1u);
}

TEST_P(ArbitrajeTest, LaMonedaSeComparaExactaYViajaCodificada) {
    ServidorHttp servidor([](const std::string& cabecera) {
        const std::string destino = destino_pedido(cabecera);
        return respuesta_http(200, xml_cambio(destino.ends_with("=EUR") ? "1.08" : "0.5"));
    });
    servicio(servidor.base());
    EXPECT_DOUBLE_EQ(doy_arbitraje(*w, "EUR"), 1.08);
    EXPECT_DOUBLE_EQ(doy_arbitraje(*w, "eur"), 0.5);
    EXPECT_DOUBLE_EQ(doy_arbitraje(*w, "EUR"), 1.08);
    pantalla.log.clear();
    // A code read from a file stays one query value: it cannot add parameters or cut the address.
    EXPECT_DOUBLE_EQ(doy_arbitraje(*w, "E R&x=1#/../"), 0.5);
    const Log pedidos = servidor.pedidos();
    ASSERT_EQ(pedidos.size(), 3u);
    EXPECT_EQ(destino_pedido(pedidos[1]), std::string(kRuta) + "eur");
    EXPECT_EQ(destino_pedido(pedidos[2]), std::string(kRuta) + "E%20R%26x%3D1%23%2F..%2F");
    // The log shows the address with the code as the file wrote it.
    ASSERT_GE(pantalla.log.size(), 2u);
    EXPECT_EQ(pantalla.log[1], "Conectando: " + servidor.base() + kRuta + "E R&x=1#/../");
    ASSERT_EQ(w->cambios.Count(), 3);
    EXPECT_EQ(w->cambios.getitem(1).moneda, "eur");
    EXPECT_EQ(w->cambios.getitem(2).moneda, "E R&x=1#/../");
}

TEST_P(ArbitrajeTest, LasCookiesDelServicioSeDevuelven) {
    ServidorHttp servidor(respuesta_http(200, xml_cambio("1.1"), "Set-Cookie: sesion=abc123; Path=/\r\n"));
    servicio(servidor.base());
    doy_arbitraje(*w, "EUR");
    doy_arbitraje(*w, "BRL");
    const Log pedidos = servidor.pedidos();
    ASSERT_EQ(pedidos.size(), 2u);
    EXPECT_EQ(pedidos[0].find("Cookie:"), std::string::npos);
    EXPECT_NE(pedidos[1].find("Cookie: sesion=abc123"), std::string::npos) << pedidos[1];
}

TEST_P(ArbitrajeTest, ElPedidoPasaPorElProxyConfigurado) {
    ServidorHttp proxy(respuesta_http(200, xml_cambio("1.0852")));
    set_ini("", "PROXY", "HOST", "127.0.0.1");
    set_ini("", "PROXY", "PORT", std::to_string(proxy.puerto()));
    struct SinProxyAlSalir {
        ~SinProxyAlSalir() { set_ini("", "PROXY", "HOST", ""); }
    } limpieza;
    // A host that cannot be resolved: only the proxy can answer for it.
    servicio("http://cambio.rez.invalid");
    Trabajo t(db, obj, pantalla);
    ASSERT_TRUE(set_http_proxy(t.pag)); // as the start-up applies it
    EXPECT_DOUBLE_EQ(doy_arbitraje(t, "EUR"), 1.0852);
    const Log pedidos = proxy.pedidos();
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(
        pedidos[0].rfind("GET http://cambio.rez.invalid/ws/tipocamb.exe/arb?moneda=EUR HTTP/1.1\r\n", 0), 0u)
        << pedidos[0];
    EXPECT_NE(pedidos[0].find("Host: cambio.rez.invalid"), std::string::npos) << pedidos[0];
}

TEST_P(ArbitrajeTest, UnaDescargaSirveParaLotesSiguientes) {
    ServidorHttp servidor(respuesta_http(200, xml_cambio("1.1")));
    servicio(servidor.base());
    Principal p(db, obj, pantalla, {{ClaseArchivo::JRX, &proceso_xml_jrx}});
    const std::string dir = carpeta("jrx_lotes_in");
    set_ini("IMPORTACION.INI", "JRX", "IN", dir);
    set_ini("IMPORTACION.INI", "JRX", "TEMP", carpeta("jrx_lotes_temp"));
    set_ini("IMPORTACION.INI", "JRX", "EXT", "xml");
    const Campos eur =
        con(con(guia("1001"), "DeclaredValueCurrencyCode", "EUR"), "ShipmentDeclaredValue", "100");
    escribo(dir, "uno.xml", archivo_jrx({movimiento(movimiento_entrada()), mawb("123-1", {{eur}})}));
    ASSERT_TRUE(p.lote(ClaseArchivo::JRX));
    escribo(dir, "dos.xml",
            archivo_jrx(
                {movimiento(movimiento_entrada()), mawb("123-2", {{con(eur, "AirwayBillNumber", "1002")}})}));
    ASSERT_TRUE(p.lote(ClaseArchivo::JRX));
    EXPECT_EQ(servidor.pedidos().size(), 1u);
    EXPECT_EQ(p.trabajo().cambios.Count(), 1);
    // The second batch's log starts afresh and holds no rate line.
    EXPECT_EQ(pantalla.log, (Log{"Buscando archivos en " + dir, "Se encontraron 1 de archivos",
                                 "Procesando archivo: dos.xml", "Cargando datos del manifiesto",
                                 "Cargando las guias", "1002", "Se procesaron 1"}));
    ASSERT_EQ(conocs().Count(), 2);
    EXPECT_DOUBLE_EQ(guia_n(0).ValorFOB, 110);
    EXPECT_DOUBLE_EQ(guia_n(1).ValorFOB, 110);
}

REZ_ON_BOTH_ENGINES(ArbitrajeTest);

// A service that accepts the connection and never answers: the lookup gives up on its own and
// the batch goes on. No database is involved.
TEST(ArbitrajeSinRespuesta, ElServicioColgadoNoDetieneElLote) {
    ServidorHttp colgado([](const std::string&) { return std::string(); });
    set_ini("", "CAMBIO", "URL", colgado.base());
    DBConn sin_base;
    ObjetosProceso sin_objetos;
    PantallaGrabada pantalla;
    Trabajo t(sin_base, sin_objetos, pantalla);
    EXPECT_EQ(doy_arbitraje(t, "EUR"), 0);
    const std::string direccion = colgado.base() + kRuta + "EUR";
    EXPECT_EQ(pantalla.log,
              (Log{"Moneda diferente de 'USD' intentaremos obtener el arbitraje de 'EUR'",
                   "Conectando: " + direccion, "Se genero un error al conectar con: '" + direccion + "'",
                   "Sin tipo de cambio para 'EUR': el servicio no respondio a tiempo"}));
    EXPECT_EQ(colgado.pedidos().size(), 1u);
}

} // namespace
