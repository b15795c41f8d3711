#include "importers/arbitraje.h"

#include "importers/xml_archivo.h"
#include "util/InifilesX.h"
#include "util/funcionesX.h"
#include "util/text.h"

#include "util/parada.h"

#include <cmath>
#include <curl/curl.h>
#include <pugixml.hpp>

namespace rez {

namespace {

const char* const kRuta = "/ws/tipocamb.exe/arb?moneda=";

// The code goes into the query as data: anything but the unreserved characters is
// percent-encoded, so that a code read from a file cannot add parameters or change the path.
std::string codifico(const std::string& s) {
    static const char* const hex = "0123456789ABCDEF";
    std::string out;
    for (char ch : s) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '.' || c == '_' || c == '~') {
            out.push_back(ch);
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 0x0F]);
        }
    }
    return out;
}

// A rate answer is a few bytes; anything past this is not one, and is not kept in memory.
constexpr std::size_t kMaxCuerpo = 1024 * 1024;

std::size_t acumulo(char* datos, std::size_t, std::size_t n, void* destino) {
    std::string& cuerpo = *static_cast<std::string*>(destino);
    if (n > kMaxCuerpo - cuerpo.size()) return 0; // ends the transfer as failed
    cuerpo.append(datos, n);
    return n;
}

std::size_t descarto(char*, std::size_t size, std::size_t n, void*) {
    return size * n;
}

// A stop asked (a signal, the window's cancel) ends the transfer at once.
int atiendo_parada_en_curl(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return parada_pedida() ? 1 : 0;
}

// One GET with the window's client. False on any failure (no connection, no proxy, a time-out,
// a status outside 2xx, an address that is not http or https, a body over kMaxCuerpo, or a
// stop), with `motivo` saying which in the operator's words.
bool pido(CURL* curl, const std::string& url, std::string& cuerpo, std::string& motivo) {
    cuerpo.clear();
    if (curl == nullptr) {
        motivo = "no se pudo preparar la conexion";
        return false;
    }
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // The address comes from a settings file: nothing but the web is fetched (no file://).
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    // The request runs on the window's thread: a dead service must not freeze it for long.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 5L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 10L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_COOKIEFILE, "");
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxCuerpo));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, acumulo);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &cuerpo);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, atiendo_parada_en_curl);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    const CURLcode rc = curl_easy_perform(curl);
    long estado = 0;
    if (rc == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &estado);
    // The handle outlives this call; the buffer does not.
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, descarto);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, nullptr);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 1L);
    switch (rc) {
    case CURLE_OK:
        if (estado >= 200 && estado < 300) return true;
        motivo = "el servicio respondio con el estado HTTP " + std::to_string(estado);
        return false;
    case CURLE_COULDNT_CONNECT:
        motivo = "el servicio no acepta conexiones (no esta en marcha o la direccion no es la suya)";
        break;
    case CURLE_COULDNT_RESOLVE_HOST:
        motivo = "no se encontro el servidor de la direccion";
        break;
    case CURLE_COULDNT_RESOLVE_PROXY:
        motivo = "no se encontro el proxy";
        break;
    case CURLE_OPERATION_TIMEDOUT:
        motivo = "el servicio no respondio a tiempo";
        break;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
        motivo = "la direccion no es una direccion http o https valida";
        break;
    case CURLE_WRITE_ERROR:
    case CURLE_FILESIZE_EXCEEDED:
        motivo = "la respuesta pasa de 1 MB";
        break;
    case CURLE_ABORTED_BY_CALLBACK:
        motivo = "se pidio detener la corrida";
        break;
    default:
        motivo = std::string("fallo la conexion (") + curl_easy_strerror(rc) + ")";
        break;
    }
    return false;
}

// A rate as the service writes it: an optional minus, digits, and a point with digits.
bool es_cambio(const std::string& t) {
    std::size_t i = !t.empty() && t[0] == '-' ? 1 : 0;
    auto digitos = [&] {
        const std::size_t desde = i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9')
            ++i;
        return i > desde;
    };
    if (!digitos()) return false;
    if (i < t.size() && t[i] == '.') {
        ++i;
        if (!digitos()) return false;
    }
    return i == t.size();
}

// The root's own text when the answer is a well-formed document whose root holds text only;
// `hay_raiz` tells whether there was a root element at all.
bool texto_de_raiz(const std::string& respuesta, std::string& texto, bool& hay_raiz) {
    const std::string utf8 = decodifico_xml(respuesta);
    hay_raiz = forma_xml(utf8) != FormaXml::sin_raiz;
    // A document of its own: the source file's tree is still being walked by the caller.
    pugi::xml_document doc;
    if (!hay_raiz || !parseo_xml(utf8, doc)) return false;
    texto.clear();
    for (const pugi::xml_node& hijo : doc.document_element().children()) {
        // An answer with more structure than a rate is not one this system can read.
        if (hijo.type() == pugi::node_element) return false;
        if (hijo.type() == pugi::node_pcdata || hijo.type() == pugi::node_cdata) texto += hijo.value();
    }
    return true;
}

// The band a rate (US dollars per unit) must fall in, from CAMBIO/MINIMO and CAMBIO/MAXIMO of
// the settings: a rate outside it is a wrong answer, not a price.
double limite_de_cambio(const char* clave, double por_omision) {
    bool ok = false;
    const double v = StrToFloatDef(get_ini("", "CAMBIO", clave), &ok);
    return ok && std::isfinite(v) && v > 0 ? v : por_omision;
}

} // namespace

namespace {
// Asks the rate service for one currency: its rate, or 0 (with the reason in the log).
double descargo_arbitraje(Trabajo& w, const std::string& moneda) {

    w.muestroDato("Moneda diferente de " + StrQuoted("USD") + " intentaremos obtener el arbitraje de " +
                  StrQuoted(moneda));
    const std::string base = Trim(get_ini("", "CAMBIO", "URL"));
    // Nothing to ask: said as such, never as an answer that could not be read.
    if (base.empty()) {
        w.muestroDato("Sin tipo de cambio para " + StrQuoted(moneda) +
                      ": no hay servicio de cotizaciones configurado (clave URL de [CAMBIO] en rezadavede.ini)");
        return 0;
    }
    const std::string direccion = base + kRuta + moneda;
    w.muestroDato("Conectando: " + direccion);
    std::string texto, motivo;
    if (!pido(w.pag, base + kRuta + codifico(moneda), texto, motivo)) {
        w.muestroDato("Se genero un error al conectar con: " + StrQuoted(direccion));
        w.muestroDato("Sin tipo de cambio para " + StrQuoted(moneda) + ": " + motivo);
        return 0;
    }

    std::string valor;
    bool hay_raiz = false;
    const bool legible = texto_de_raiz(texto, valor, hay_raiz);
    // An empty answer, or one of blanks and comments only, is a document without a root
    // element: no rate and no line.
    if (!hay_raiz) return 0;
    valor = Trim(valor);
    bool ok = false;
    const double cambio = legible && es_cambio(valor) ? StrToFloatDef(valor, &ok) : 0;
    if (!ok) {
        // Neither an empty rate nor one read by its first digits ("1,0852" as 1) is kept.
        w.muestroDato("La estructura del XML no es correcta.");
        return 0;
    }
    const double minimo = limite_de_cambio("MINIMO", 1e-7);
    const double maximo = limite_de_cambio("MAXIMO", 1e4);
    if (!std::isnormal(cambio) || cambio < minimo || cambio > maximo) {
        w.muestroDato("El tipo de cambio recibido para " + StrQuoted(moneda) +
                      " no es valido: " + valor.substr(0, 40) + " (se aceptan de " + FloatToStr(minimo) +
                      " a " + FloatToStr(maximo) + ")");
        return 0;
    }
    w.muestroDato("Tipo de cambio descargado correctamente");
    TCambio& entrada = w.cambios.add();
    entrada.moneda = moneda;
    entrada.valor = cambio;
    w.cam = &entrada;
    return cambio;
}

} // namespace

double doy_arbitraje(Trabajo& w, const std::string& moneda) {
    const double guardado = w.cambios.doyCambio(moneda);
    if (guardado != 0) return guardado;
    // One try per currency and batch: a dead or slow service must not cost its wait per guide.
    if (w.cambios_fallidos.count(moneda)) return 0;
    const double cambio = descargo_arbitraje(w, moneda);
    if (cambio == 0) w.cambios_fallidos.insert(moneda);
    return cambio;
}

} // namespace rez
