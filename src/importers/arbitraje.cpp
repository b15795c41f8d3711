#include "importers/arbitraje.h"

#include "util/InifilesX.h"
#include "util/funcionesX.h"
#include "util/text.h"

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

std::size_t acumulo(char* datos, std::size_t size, std::size_t n, void* destino) {
    static_cast<std::string*>(destino)->append(datos, size * n);
    return size * n;
}

std::size_t descarto(char*, std::size_t size, std::size_t n, void*) {
    return size * n;
}

// One GET with the window's client. False on any failure: no connection, no proxy, a time-out,
// or a status outside 2xx.
bool pido(CURL* curl, const std::string& url, std::string& cuerpo) {
    cuerpo.clear();
    if (curl == nullptr) return false;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    // The request runs on the window's thread: a dead service must not freeze it for long.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 5L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 10L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_COOKIEFILE, "");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, acumulo);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &cuerpo);
    const CURLcode rc = curl_easy_perform(curl);
    long estado = 0;
    if (rc == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &estado);
    // The handle outlives this call; the buffer does not.
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, descarto);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, nullptr);
    return rc == CURLE_OK && estado >= 200 && estado < 300;
}

// A text with nothing of a document in it: blanks, a declaration, comments.
bool sin_contenido(const std::string& texto) {
    pugi::xml_document fragmento;
    if (!fragmento.load_buffer(texto.data(), texto.size(), pugi::parse_default | pugi::parse_fragment,
                               pugi::encoding_auto))
        return false;
    return !fragmento.first_child();
}

} // namespace

double doy_arbitraje(Trabajo& w, const std::string& moneda) {
    const double guardado = w.cambios.doyCambio(moneda);
    if (guardado != 0) return guardado;

    w.muestroDato("Moneda diferente de " + StrQuoted("USD") + " intentaremos obtener el arbitraje de " +
                  StrQuoted(moneda));
    const std::string base = get_ini("", "CAMBIO", "URL");
    const std::string direccion = base + kRuta + moneda;
    w.muestroDato("Conectando: " + direccion);
    std::string texto;
    if (!pido(w.pag, base + kRuta + codifico(moneda), texto)) {
        w.muestroDato("Se genero un error al conectar con: " + StrQuoted(direccion));
        texto = direccion;
    }

    // A document of its own: the source file's tree is still being walked by the caller.
    pugi::xml_document respuesta;
    const pugi::xml_parse_result r =
        respuesta.load_buffer(texto.data(), texto.size(), pugi::parse_default, pugi::encoding_auto);
    if (!r) {
        // An empty answer is a document without a root element, which gives no rate and no line.
        if (r.status == pugi::status_no_document_element && sin_contenido(texto)) return 0;
        w.muestroDato("La estructura del XML no es correcta.");
        return 0;
    }
    const pugi::xml_node raiz = respuesta.document_element();
    if (!raiz) return 0;
    std::string valor;
    for (const pugi::xml_node& hijo : raiz.children()) {
        if (hijo.type() == pugi::node_element) {
            // The rate is the root's own text; an answer with more structure than that is not
            // one this system can read, and it must not end the batch.
            w.muestroDato("La estructura del XML no es correcta.");
            return 0;
        }
        if (hijo.type() == pugi::node_pcdata || hijo.type() == pugi::node_cdata) valor += hijo.value();
    }
    const double cambio = StrToFloatDef(Trim(valor));
    w.muestroDato("Tipo de cambio descargado correctamente");
    TCambio& entrada = w.cambios.add();
    entrada.moneda = moneda;
    entrada.valor = cambio;
    w.cam = &entrada;
    return cambio;
}

} // namespace rez
