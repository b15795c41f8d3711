// The XML spreadsheet of 2003, read by the program itself: the first worksheet's rows and cells
// with their places (Index, MergeAcross, Span) and each cell's Data as it is written. A number
// is read from its own text, whole; a formula gives the result saved in its Data; a text is
// every character inside its Data, rich text (bold, italics, fonts, in whatever namespace the
// writer put them) included. Walks never recurse on the depth of the elements.
#include "importers/planilla_formatos.h"

#include "util/funcionesX.h"
#include "util/parada.h"
#include "util/text.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

namespace rez {

namespace {

// Columns of the widest sheet.
constexpr long long kMaxColumnas = 16384;

std::string_view nombre_local(std::string_view nombre) {
    const std::size_t dos_puntos = nombre.find(':');
    return dos_puntos == std::string_view::npos ? nombre : nombre.substr(dos_puntos + 1);
}

bool es(const pugi::xml_node& nodo, std::string_view nombre) {
    return nodo.type() == pugi::node_element && nombre_local(nodo.name()) == nombre;
}

pugi::xml_node hijo_local(const pugi::xml_node& nodo, std::string_view nombre) {
    for (const pugi::xml_node& h : nodo.children())
        if (es(h, nombre)) return h;
    return {};
}

const char* atributo_local(const pugi::xml_node& nodo, std::string_view nombre) {
    for (const pugi::xml_attribute& a : nodo.attributes())
        if (nombre_local(a.name()) == nombre) return a.value();
    return nullptr;
}

// The 0-based place an "Index" attribute (1-based) names, or the one after `anterior`.
long long lugar(const pugi::xml_node& nodo, long long anterior) {
    long long indice = 0;
    const char* a = atributo_local(nodo, "Index");
    return a && TryStrToInt(a, indice) && indice >= 1 ? indice - 1 : anterior + 1;
}

long long cantidad(const pugi::xml_node& nodo, std::string_view atributo) {
    long long n = 0;
    const char* a = atributo_local(nodo, atributo);
    return a && TryStrToInt(a, n) && n > 0 ? n : 0;
}

std::uint64_t clave(long long fila, long long columna) {
    return (static_cast<std::uint64_t>(fila) << 16) | static_cast<std::uint64_t>(columna);
}

// Every character inside `dato`, at any depth, up to what a cell may hold.
std::string texto_interior(const pugi::xml_node& dato) {
    std::string texto;
    pugi::xml_node n = dato.first_child();
    while (n && texto.size() < kTopeBytesCelda) {
        if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) agrego_acotado(texto, n.value());
        if (n.type() == pugi::node_element && n.first_child()) {
            n = n.first_child();
            continue;
        }
        while (!n.next_sibling() && n.parent() != dato)
            n = n.parent();
        n = n.next_sibling();
    }
    return texto;
}

// A cell as its Data says. A number is read from its own text, whole: a text that is not
// wholly a finite number is given as the text it is, which a column read as a number refuses
// and a column read as text keeps.
Celda celda_escrita(std::string_view tipo, std::string texto) {
    Celda c;
    if (tipo == "Number") {
        bool ok = false;
        const double v = StrToFloatDef(texto, &ok);
        if (ok && std::isfinite(v)) {
            c.tipo = TipoCelda::numero;
            c.numero = v;
            return c;
        }
        c.tipo = TipoCelda::texto;
        c.texto = std::move(texto);
    } else if (tipo == "String") {
        c.tipo = TipoCelda::texto;
        c.texto = std::move(texto);
    } else if (tipo == "Boolean") {
        c.tipo = TipoCelda::logico;
        c.numero = Trim(texto) == "1" ? 1 : 0;
    } else if (tipo == "Error") {
        c.tipo = TipoCelda::error;
        c.texto = Trim(texto);
    } else if (tipo == "DateTime" && serial_iso(Trim(texto), c.numero)) {
        c.tipo = TipoCelda::fecha;
    }
    return c;
}

class PlanillaXml2003 : public Planilla {
public:
    PlanillaXml2003(const std::string& ruta, const std::string& bytes) : Planilla(ruta) {
        pugi::xml_document doc;
        if (!doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default | pugi::parse_ws_pcdata))
            throw error_planilla(ruta, "no es un libro .xls, .xlsx ni .ods");
        const pugi::xml_node hoja = hijo_local(doc.document_element(), "Worksheet");
        if (!hoja) throw error_planilla(ruta, "el libro no tiene hojas");
        long long fila = -1;
        long long vistas = 0;
        for (const pugi::xml_node& f : hijo_local(hoja, "Table").children()) {
            if (!es(f, "Row")) continue;
            atiendo_parada();
            fila = lugar(f, fila);
            if (fila >= kMaxFilas) break;
            long long columna = -1;
            for (const pugi::xml_node& c : f.children()) {
                if ((++vistas & 0x3FF) == 0) atiendo_parada();
                if (!es(c, "Cell")) continue;
                columna = lugar(c, columna);
                if (columna >= kMaxColumnas) break;
                const pugi::xml_node dato = hijo_local(c, "Data");
                const char* tipo = atributo_local(dato, "Type");
                if (dato && tipo) guardo(fila, columna, celda_escrita(tipo, texto_interior(dato)));
                columna += cantidad(c, "MergeAcross");
            }
            fila += cantidad(f, "Span");
        }
    }

protected:
    Celda leo_celda(int fila, int columna) const override {
        if (columna >= kMaxColumnas) return {};
        const auto it = celdas_.find(clave(fila, columna));
        return it == celdas_.end() ? Celda{} : it->second;
    }

private:
    void guardo(long long fila, long long columna, Celda c) {
        if (c.tipo == TipoCelda::vacia) return;
        if (static_cast<long long>(celdas_.size()) >= kMaxCeldasLeidas)
            throw error_planilla(ruta(), motivo_muchas_celdas());
        celdas_[clave(fila, columna)] = std::move(c);
        filas_ = std::max(filas_, static_cast<int>(fila + 1));
    }

    std::unordered_map<std::uint64_t, Celda> celdas_;
};

} // namespace

std::unique_ptr<Planilla> abro_xml_2003(const std::string& ruta, const std::string& bytes) {
    return std::make_unique<PlanillaXml2003>(ruta, bytes);
}

} // namespace rez
