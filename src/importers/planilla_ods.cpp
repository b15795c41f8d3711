// .ods workbooks read straight from their content part. What it follows: the first table of
// the spreadsheet, rows and cells with their repeat counts (a row repeated a million times is
// kept once, and answered as one row with its repeat count), rows inside header and group
// elements however deep, covered cells, and each cell's value type:
// numbers, percentages and currencies, dates and times (written as calendar dates and
// durations, so the same in every date system), logical values, error results, and texts made
// of paragraphs, runs of blanks, tabs and line breaks.
#include "importers/planilla_formatos.h"

#include "util/digitos.h"
#include "util/parada.h"
#include "util/text.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

namespace rez {

namespace {

// Columns of the widest sheet.
constexpr long long kMaxColumnas = 16384;
// Spans inside spans deeper than this are not text anyone typed.
constexpr int kMaxAnidado = 32;

std::string_view local(const char* nombre) {
    const char* dos_puntos = std::strrchr(nombre, ':');
    return dos_puntos ? std::string_view(dos_puntos + 1) : std::string_view(nombre);
}

bool es(pugi::xml_node n, std::string_view nombre) {
    return n.type() == pugi::node_element && local(n.name()) == nombre;
}

// The attribute of that prefixed name. Attributes are looked up with their usual prefixes:
// by local name alone, the value type of the office namespace and the one of the calculation
// extensions would be the same attribute.
std::string_view valor(pugi::xml_node n, const char* nombre) {
    return n.attribute(nombre).value();
}

// A repeat count: 1 when absent or not a number, never more than `maximo`.
long long cuenta_de(pugi::xml_node n, const char* nombre, long long maximo) {
    long long r = 0;
    if (!entero_acotado(valor(n, nombre), maximo, r)) return 1;
    return std::max(r, 1LL);
}

// The characters a paragraph's content stands for: its text, a run of blanks for text:s, a
// tab, a line break, and the text inside spans and links (nested a few levels at most). Walked
// without recursion, and no further than a cell's text may reach.
void texto_de(pugi::xml_node parrafo, std::string& texto) {
    int profundidad = 0;
    pugi::xml_node h = parrafo.first_child();
    while (h && texto.size() < kTopeBytesCelda) {
        bool entro = false;
        if (h.type() == pugi::node_pcdata || h.type() == pugi::node_cdata) {
            agrego_acotado(texto, h.value());
        } else if (es(h, "s")) {
            const long long blancos = cuenta_de(h, "text:c", static_cast<long long>(kTopeBytesCelda));
            agrego_acotado(texto, std::string(static_cast<std::size_t>(blancos), ' '));
        } else if (es(h, "tab")) {
            agrego_acotado(texto, "\t");
        } else if (es(h, "line-break")) {
            agrego_acotado(texto, "\n");
        } else if (h.type() == pugi::node_element && !es(h, "note") && !es(h, "annotation") &&
                   profundidad < kMaxAnidado && h.first_child()) {
            entro = true;
        }
        if (entro) {
            h = h.first_child();
            ++profundidad;
            continue;
        }
        // The next node: a sibling, or the sibling of the nearest enclosing span that has one.
        while (!h.next_sibling() && profundidad > 0) {
            h = h.parent();
            --profundidad;
        }
        h = h.next_sibling();
    }
}

// A cell's text: its paragraphs, one line each.
std::string texto_de_celda(pugi::xml_node celda) {
    std::string texto;
    bool primero = true;
    for (pugi::xml_node p = celda.first_child(); p; p = p.next_sibling()) {
        if (!es(p, "p") && !es(p, "h")) continue;
        if (!primero) agrego_acotado(texto, "\n");
        primero = false;
        texto_de(p, texto);
    }
    return texto;
}

bool tiene_parrafo(pugi::xml_node celda) {
    for (pugi::xml_node p = celda.first_child(); p; p = p.next_sibling())
        if (es(p, "p") || es(p, "h")) return true;
    return false;
}

// A duration "PT13H30M00S" (hours may pass 24; seconds may carry a fraction) in days.
bool duracion_de(std::string_view s, double& out) {
    if (s.size() < 3 || s.substr(0, 2) != "PT") return false;
    double total = 0;
    std::size_t i = 2;
    while (i < s.size()) {
        std::size_t fin = i;
        while (fin < s.size() && ((s[fin] >= '0' && s[fin] <= '9') || s[fin] == '.'))
            ++fin;
        if (fin == i || fin >= s.size()) return false;
        bool ok = false;
        const double v = StrToFloatDef(s.substr(i, fin - i), &ok);
        if (!ok) return false;
        switch (s[fin]) {
        case 'H':
            total += v * 3600;
            break;
        case 'M':
            total += v * 60;
            break;
        case 'S':
            total += v;
            break;
        default:
            return false;
        }
        i = fin + 1;
    }
    out = total / 86400;
    return true;
}

Celda decodifico(pugi::xml_node c) {
    Celda out;
    const std::string_view tipo = valor(c, "office:value-type");
    if (valor(c, "calcext:value-type") == "error") {
        out.tipo = TipoCelda::error;
        out.texto = texto_de_celda(c);
        return out;
    }
    bool ok = false;
    if (tipo == "float" || tipo == "percentage" || tipo == "currency") {
        out.numero = StrToFloatDef(valor(c, "office:value"), &ok);
        out.tipo = TipoCelda::numero;
    } else if (tipo == "date") {
        ok = serial_iso(valor(c, "office:date-value"), out.numero);
        out.tipo = TipoCelda::fecha;
    } else if (tipo == "time") {
        ok = duracion_de(valor(c, "office:time-value"), out.numero);
        out.tipo = TipoCelda::fecha;
    } else if (tipo == "boolean") {
        const std::string_view v = valor(c, "office:boolean-value");
        ok = v == "true" || v == "false";
        out.numero = v == "true" ? 1 : 0;
        out.tipo = TipoCelda::logico;
    } else if (tipo == "string" && c.attribute("table:formula") && c.attribute("office:string-value")) {
        // A formula's text result.
        out.tipo = TipoCelda::texto;
        out.texto = c.attribute("office:string-value").value();
        return out;
    }
    if (ok) return out;
    // A text, or a value the cell does not carry in a form we read: what the cell shows.
    out = Celda{};
    if (tiene_parrafo(c)) {
        out.tipo = TipoCelda::texto;
        out.texto = texto_de_celda(c);
    }
    return out;
}

bool con_dato(pugi::xml_node celda) {
    return !valor(celda, "office:value-type").empty() || tiene_parrafo(celda);
}

class PlanillaOds : public Planilla {
public:
    PlanillaOds(const std::string& ruta, const ArchivoZip& zip) : Planilla(ruta) {
        // Read through the archive's own bounds: a part that holds more than it declares is
        // refused as damaged, whatever size it claims.
        if (!zip.leo("content.xml", bytes_)) throw error_planilla(ruta, "no es un libro .xls, .xlsx ni .ods");
        const pugi::xml_parse_result r = doc_.load_buffer_inplace(
            bytes_.data(), bytes_.size(), pugi::parse_default | pugi::parse_ws_pcdata);
        if (!r) throw error_planilla(ruta, "la parte content.xml no es XML válido");
        pugi::xml_node hoja;
        for (pugi::xml_node cuerpo = doc_.document_element().first_child(); cuerpo && !hoja;
             cuerpo = cuerpo.next_sibling()) {
            if (!es(cuerpo, "body")) continue;
            for (pugi::xml_node s = cuerpo.first_child(); s && !hoja; s = s.next_sibling())
                if (es(s, "spreadsheet"))
                    for (pugi::xml_node t = s.first_child(); t && !hoja; t = t.next_sibling())
                        if (es(t, "table")) hoja = t;
        }
        if (!hoja) throw error_planilla(ruta, "el libro no tiene hojas");
        indexo_filas(hoja);
    }

protected:
    Celda leo_celda(int fila, int columna) const override {
        const FilaHoja* f = fila_de(fila);
        if (!f) return {};
        long long col = 0;
        for (pugi::xml_node c = f->nodo.first_child(); c && col <= columna; c = c.next_sibling()) {
            if (!es(c, "table-cell") && !es(c, "covered-table-cell")) continue;
            col += cuenta_de(c, "table:number-columns-repeated", kMaxColumnas);
            if (columna < col) return es(c, "table-cell") ? decodifico(c) : Celda{};
        }
        return {};
    }

    int repeticiones_de(int fila) const override {
        const FilaHoja* f = fila_de(fila);
        return f ? f->primera + f->cantidad - fila : 1;
    }

private:
    // A run of equal rows that hold data: the first (0-based) and how many.
    struct FilaHoja {
        int primera;
        int cantidad;
        pugi::xml_node nodo;
    };

    // The rows of the table, also those inside header rows and row groups, nested as deep as
    // the file nests them: walked without recursion.
    void indexo_filas(pugi::xml_node hoja) {
        long long fila = 0; // 0-based number of the next row
        int profundidad = 0;
        long long vistos = 0;
        pugi::xml_node r = hoja.first_child();
        while (r && fila < kMaxFilas) {
            if ((++vistos & 0x3FF) == 0) atiendo_parada();
            if (es(r, "table-header-rows") || es(r, "table-rows") || es(r, "table-row-group")) {
                if (r.first_child()) {
                    r = r.first_child();
                    ++profundidad;
                    continue;
                }
            } else if (es(r, "table-row")) {
                atiendo_parada();
                const long long cantidad =
                    std::min(cuenta_de(r, "table:number-rows-repeated", kMaxFilas), kMaxFilas - fila);
                if (con_datos(r)) {
                    filas_hoja_.push_back({static_cast<int>(fila), static_cast<int>(cantidad), r});
                    filas_ = static_cast<int>(fila + cantidad);
                }
                fila += cantidad;
            }
            while (!r.next_sibling() && profundidad > 0) {
                r = r.parent();
                --profundidad;
            }
            r = r.next_sibling();
        }
    }

    // The run of rows holding data that `fila` (0-based) is part of, null when none.
    const FilaHoja* fila_de(int fila) const {
        auto f = std::upper_bound(filas_hoja_.begin(), filas_hoja_.end(), fila,
                                  [](int a, const FilaHoja& b) { return a < b.primera; });
        if (f == filas_hoja_.begin()) return nullptr;
        --f;
        return fila < f->primera + f->cantidad ? &*f : nullptr;
    }

    static bool con_datos(pugi::xml_node fila) {
        for (pugi::xml_node c = fila.first_child(); c; c = c.next_sibling())
            if (es(c, "table-cell") && con_dato(c)) return true;
        return false;
    }

    std::string bytes_;
    pugi::xml_document doc_;
    std::vector<FilaHoja> filas_hoja_;
};

} // namespace

std::unique_ptr<Planilla> abro_ods(const std::string& ruta, const ArchivoZip& zip) {
    return std::make_unique<PlanillaOds>(ruta, zip);
}

} // namespace rez
