/*
 * Holds the shared work state: opens a libcurl handle that the destructor frees, and looks up
 * reference-document texts.
 */
#include "importers/trabajo.h"

#include "util/text.h"

#include <curl/curl.h>

namespace rez {

Trabajo::Trabajo(DBConn& db, ObjetosProceso& objetos, Pantalla& p)
    : dbCourier(db), obj(objetos), pantalla(p), pag(curl_easy_init()) {}

Trabajo::~Trabajo() {
    if (pag) curl_easy_cleanup(pag);
}

std::string Trabajo::valor_ref_doc(const std::string& producto) const {
    const std::string buscado = UpperCase(producto);
    for (const std::string& linea : ref_doc) {
        std::size_t igual = linea.find('=');
        if (igual == std::string::npos) continue;
        // Splits at the first "=": for "PA=Pasaporte" and producto "pa" both sides upper-case to
        // "PA", returning "Pasaporte".
        if (UpperCase(linea.substr(0, igual)) == buscado) return linea.substr(igual + 1);
    }
    return "";
}

} // namespace rez
