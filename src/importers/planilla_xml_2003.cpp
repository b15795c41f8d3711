// The XML spreadsheet of 2003 through liborcus. liborcus keeps the cells of a sheet in runs, so
// a row repeated a million times costs no more than one; what is parsed is bounded by the size
// check of the file before liborcus sees it.
#include "importers/planilla_formatos.h"

#include "util/funcionesX.h"

#include <ixion/address.hpp>
#include <ixion/cell_access.hpp>
#include <ixion/model_context.hpp>
#include <orcus/orcus_xls_xml.hpp>
#include <orcus/spreadsheet/document.hpp>
#include <orcus/spreadsheet/factory.hpp>
#include <orcus/spreadsheet/sheet.hpp>

#include <algorithm>
#include <clocale>
#include <locale.h>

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

class PlanillaOrcus : public Planilla {
public:
    // `leo` fills the document through the import filter it is given.
    template <class Lectura>
    PlanillaOrcus(const std::string& ruta, Lectura leo)
        : Planilla(ruta), doc_(ss::range_size_t{kMaxFilas, 16384}) {
        ss::import_factory fabrica(doc_);
        try {
            LocaleCDelHilo locale_c;
            leo(fabrica);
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
        } catch (const std::exception&) {
            // A formula without a stored result reads as empty.
            c = Celda{};
        }
        return c;
    }

private:
    ss::document doc_;
};

} // namespace

std::unique_ptr<Planilla> abro_xml_2003(const std::string& ruta, const std::string& bytes) {
    return std::make_unique<PlanillaOrcus>(ruta, [&](ss::import_factory& f) {
        orcus::orcus_xls_xml filtro(&f);
        filtro.read_stream(bytes);
    });
}

} // namespace rez
