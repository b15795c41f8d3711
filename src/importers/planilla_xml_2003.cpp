// The XML spreadsheet of 2003 through liborcus. liborcus keeps the cells of a sheet in runs, so
// a row repeated a million times costs no more than one; what is parsed is bounded by the size
// check of the file before liborcus sees it.
#include "importers/planilla_formatos.h"

#include "db/DBError.h"
#include "util/funcionesX.h"
#include "util/parada.h"
#include "util/text.h"

#include <ixion/address.hpp>
#include <ixion/cell_access.hpp>
#include <ixion/model_context.hpp>
#include <orcus/orcus_xls_xml.hpp>
#include <orcus/spreadsheet/document.hpp>
#include <orcus/spreadsheet/factory.hpp>
#include <orcus/spreadsheet/sheet.hpp>

#include <pugixml.hpp>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <locale.h>
#include <unordered_map>

namespace rez {

namespace {

namespace ss = orcus::spreadsheet;

// liborcus reads the numbers of a workbook with the C library, which follows LC_NUMERIC: under
// the operator's decimal-comma locale "1250.5" would read as 0. While it reads, this thread
// uses the C locale.
class LocaleCDelHilo {
public:
    LocaleCDelHilo() : c_(newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr))) {
        if (c_) anterior_ = uselocale(c_);
    }
    ~LocaleCDelHilo() {
        if (!c_) return;
        uselocale(anterior_);
        freelocale(c_);
    }
    LocaleCDelHilo(const LocaleCDelHilo&) = delete;
    LocaleCDelHilo& operator=(const LocaleCDelHilo&) = delete;

private:
    locale_t c_;
    locale_t anterior_ = LC_GLOBAL_LOCALE;
};

std::string_view nombre_local(std::string_view nombre) {
    const std::size_t dos_puntos = nombre.find(':');
    return dos_puntos == std::string_view::npos ? nombre : nombre.substr(dos_puntos + 1);
}

pugi::xml_node hijo_local(const pugi::xml_node& nodo, std::string_view nombre) {
    for (const pugi::xml_node& h : nodo.children())
        if (h.type() == pugi::node_element && nombre_local(h.name()) == nombre) return h;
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

// What a cell's Data element says: its type and its text.
struct DatoEscrito {
    std::string tipo;
    std::string texto;
};

// The Data of each number cell and each formula cell of the first worksheet, by its place.
// liborcus reads a number as the C library does, by its longest leading part ("12abc" as 12,
// "1e999" as 1, "1250,50" as 1250), and keeps no text of it; and it keeps no result of a
// formula, which the writer saved in the cell's Data.
std::unordered_map<std::uint64_t, DatoEscrito> datos_escritos(const std::string& bytes) {
    std::unordered_map<std::uint64_t, DatoEscrito> textos;
    pugi::xml_document doc;
    if (!doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default)) return textos;
    const pugi::xml_node tabla = hijo_local(hijo_local(doc.document_element(), "Worksheet"), "Table");
    long long fila = -1;
    for (const pugi::xml_node& f : tabla.children()) {
        if (f.type() != pugi::node_element || nombre_local(f.name()) != "Row") continue;
        atiendo_parada();
        fila = lugar(f, fila);
        if (fila >= Planilla::kMaxFilas) break;
        long long columna = -1;
        for (const pugi::xml_node& c : f.children()) {
            if (c.type() != pugi::node_element || nombre_local(c.name()) != "Cell") continue;
            columna = lugar(c, columna);
            if (columna >= 16384) break;
            const pugi::xml_node dato = hijo_local(c, "Data");
            const char* tipo = atributo_local(dato, "Type");
            if (dato && tipo && (std::string_view(tipo) == "Number" || atributo_local(c, "Formula")))
                textos[clave(fila, columna)] = {tipo, dato.child_value()};
            columna += cantidad(c, "MergeAcross");
        }
        fila += cantidad(f, "Span");
    }
    return textos;
}

class PlanillaOrcus : public Planilla {
public:
    // `leo` fills the document through the import filter it is given. `escritos` holds the
    // Data of each number or formula cell, by its place.
    template <class Lectura>
    PlanillaOrcus(const std::string& ruta, Lectura leo,
                  std::unordered_map<std::uint64_t, DatoEscrito> escritos)
        : Planilla(ruta), doc_(ss::range_size_t{kMaxFilas, 16384}), escritos_(std::move(escritos)) {
        ss::import_factory fabrica(doc_);
        try {
            LocaleCDelHilo locale_c;
            leo(fabrica);
        } catch (const LecturaDetenida&) {
            throw;
        } catch (const DBError&) {
            throw;
        } catch (const std::exception& e) {
            throw error_planilla(ruta, std::string("el archivo está dañado (") + e.what() + ")");
        }
        if (doc_.get_sheet_count() == 0) throw error_planilla(ruta, "el libro no tiene hojas");
        ixion::abs_range_t rango = doc_.get_sheet(0)->get_data_range();
        filas_ = rango.valid() && rango.last.row >= 0 ? std::min(rango.last.row + 1, kMaxFilas) : 0;
    }

protected:
    Celda leo_celda(int fila, int columna) const override {
        Celda c;
        if (columna >= 16384) return c;
        // What the file wrote wins over what liborcus made of it.
        if (const auto it = escritos_.find(clave(fila, columna)); it != escritos_.end())
            return escrito(it->second);
        try {
            ixion::cell_access celda =
                doc_.get_model_context().get_cell_access(ixion::abs_address_t(0, fila, columna));
            switch (celda.get_value_type()) {
            case ixion::cell_value_t::string:
                c.tipo = TipoCelda::texto;
                c.texto = std::string(celda.get_string_value());
                break;
            case ixion::cell_value_t::numeric:
                c.tipo = TipoCelda::numero;
                c.numero = celda.get_numeric_value();
                break;
            case ixion::cell_value_t::boolean:
                c.tipo = TipoCelda::logico;
                c.numero = celda.get_boolean_value() ? 1 : 0;
                break;
            case ixion::cell_value_t::error:
                c.tipo = TipoCelda::error;
                c.texto = std::string(ixion::get_formula_error_name(celda.get_error_value()));
                break;
            default:
                break;
            }
        } catch (const LecturaDetenida&) {
            throw;
        } catch (const DBError&) {
            throw;
        } catch (const std::exception&) {
            c = Celda{};
        }
        return c;
    }

private:
    // A cell as its Data says. A number is read from its own text, whole: a text that is not
    // wholly a finite number is given as the text it is, which a column read as a number
    // refuses and a column read as text keeps. A formula gives the result saved with it.
    static Celda escrito(const DatoEscrito& d) {
        Celda c;
        if (d.tipo == "Number") {
            bool ok = false;
            const double v = StrToFloatDef(d.texto, &ok);
            if (ok && std::isfinite(v)) {
                c.tipo = TipoCelda::numero;
                c.numero = v;
                return c;
            }
            c.tipo = TipoCelda::texto;
            c.texto = d.texto;
        } else if (d.tipo == "String") {
            c.tipo = TipoCelda::texto;
            c.texto = d.texto;
        } else if (d.tipo == "Boolean") {
            c.tipo = TipoCelda::logico;
            c.numero = Trim(d.texto) == "1" ? 1 : 0;
        } else if (d.tipo == "Error") {
            c.tipo = TipoCelda::error;
            c.texto = Trim(d.texto);
        } else if (d.tipo == "DateTime" && serial_iso(Trim(d.texto), c.numero)) {
            c.tipo = TipoCelda::fecha;
        }
        return c;
    }

    ss::document doc_;
    std::unordered_map<std::uint64_t, DatoEscrito> escritos_;
};

} // namespace

std::unique_ptr<Planilla> abro_xml_2003(const std::string& ruta, const std::string& bytes) {
    return std::make_unique<PlanillaOrcus>(
        ruta,
        [&](ss::import_factory& f) {
            orcus::orcus_xls_xml filtro(&f);
            filtro.read_stream(bytes);
        },
        datos_escritos(bytes));
}

} // namespace rez
