// .xls workbooks through FreeXL. FreeXL loads every cell of the sheet when the file is opened;
// the format itself bounds a sheet to 65536 rows and 256 columns, and FreeXL refuses files
// that claim more.
#include "importers/planilla_formatos.h"

#include "util/fechas.h"

#include <freexl.h>

#include <algorithm>

namespace rez {

namespace {

std::string motivo_freexl(int rc) {
    switch (rc) {
    case FREEXL_FILE_NOT_FOUND:
        return "el archivo no existe";
    case FREEXL_INSUFFICIENT_MEMORY:
        return "no hay memoria suficiente para leerla";
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND:
        return "el archivo no contiene un libro";
    case FREEXL_CRAFTED_FILE:
        return "el archivo está dañado o fue alterado";
    default:
        return "el archivo .xls está dañado (código " + std::to_string(rc) + ")";
    }
}

// Digits at s[pos, pos+n) as a number; false when they are not all digits.
bool entero(const char* s, std::size_t largo, std::size_t pos, std::size_t n, int& out) {
    if (pos + n > largo) return false;
    out = 0;
    for (std::size_t i = pos; i < pos + n; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        out = out * 10 + (s[i] - '0');
    }
    return true;
}

// FreeXL gives dates as "YYYY-MM-DD", date-times as "YYYY-MM-DD HH:MM:SS" and times as
// "HH:MM:SS"; the reader answers them as serial day numbers.
bool serial_de(const char* s, int tipo, double& out) {
    const std::size_t largo = std::char_traits<char>::length(s);
    out = 0;
    std::size_t pos_hora = 0;
    if (tipo != FREEXL_CELL_TIME) {
        int y, m, d;
        if (!entero(s, largo, 0, 4, y) || !entero(s, largo, 5, 2, m) || !entero(s, largo, 8, 2, d))
            return false;
        if (!TryEncodeDate(y, m, d, out)) return false;
        if (tipo == FREEXL_CELL_DATE) return true;
        pos_hora = 11;
    }
    int hh, nn, ss;
    if (!entero(s, largo, pos_hora, 2, hh) || !entero(s, largo, pos_hora + 3, 2, nn) ||
        !entero(s, largo, pos_hora + 6, 2, ss))
        return false;
    out += (hh * 3600 + nn * 60 + ss) / 86400.0;
    return true;
}

class PlanillaXls : public Planilla {
public:
    explicit PlanillaXls(const std::string& ruta) : Planilla(ruta) {
        int rc = freexl_open(ruta.c_str(), &h_);
        if (rc != FREEXL_OK) {
            cierro();
            throw error_planilla(ruta, motivo_freexl(rc));
        }
        unsigned int proteccion = 0;
        if (freexl_get_info(h_, FREEXL_BIFF_PASSWORD, &proteccion) == FREEXL_OK &&
            proteccion == FREEXL_BIFF_OBFUSCATED) {
            cierro();
            throw error_planilla(ruta, "está protegida con contraseña");
        }
        unsigned int hojas = 0;
        if (freexl_get_info(h_, FREEXL_BIFF_SHEET_COUNT, &hojas) != FREEXL_OK || hojas == 0) {
            cierro();
            throw error_planilla(ruta, "no tiene hojas");
        }
        unsigned int filas = 0;
        unsigned short columnas = 0;
        rc = freexl_select_active_worksheet(h_, 0);
        if (rc == FREEXL_OK) rc = freexl_worksheet_dimensions(h_, &filas, &columnas);
        if (rc != FREEXL_OK) {
            cierro();
            throw error_planilla(ruta, motivo_freexl(rc));
        }
        // FreeXL counts rows from the first one, so its count is the last row in use.
        filas_ = static_cast<int>(std::min<unsigned int>(filas, kMaxFilas));
        columnas_ = columnas;
    }
    ~PlanillaXls() override { cierro(); }

protected:
    Celda leo_celda(int fila, int columna) const override {
        Celda c;
        if (columna >= columnas_) return c;
        FreeXL_CellValue v;
        if (freexl_get_cell_value(h_, static_cast<unsigned int>(fila), static_cast<unsigned short>(columna),
                                  &v) != FREEXL_OK)
            return c;
        switch (v.type) {
        case FREEXL_CELL_INT:
            c.tipo = TipoCelda::numero;
            c.numero = v.value.int_value;
            break;
        case FREEXL_CELL_DOUBLE:
            c.tipo = TipoCelda::numero;
            c.numero = v.value.double_value;
            break;
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
            c.tipo = TipoCelda::texto;
            c.texto = v.value.text_value ? v.value.text_value : "";
            break;
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME:
            if (v.value.text_value && serial_de(v.value.text_value, v.type, c.numero)) {
                c.tipo = TipoCelda::fecha;
            } else {
                c.tipo = TipoCelda::texto;
                c.texto = v.value.text_value ? v.value.text_value : "";
            }
            break;
        default:
            break;
        }
        return c;
    }

private:
    void cierro() {
        if (h_) freexl_close(h_);
        h_ = nullptr;
    }

    const void* h_ = nullptr;
    int columnas_ = 0;
};

} // namespace

std::unique_ptr<Planilla> abro_xls(const std::string& ruta) {
    return std::make_unique<PlanillaXls>(ruta);
}

} // namespace rez
