#include "importers/eshop.h"

#include "importers/planilla_guias.h"
#include "util/funcionesX.h"
#include "util/text.h"

#include <stdexcept>

namespace rez {

namespace {

constexpr int kDolar = 840;

// The declared value: a number cell as it is; a text in the operator's number format. A date
// or a logical value is no amount.
double valor_declarado(const Planilla& hoja, int r, const std::string& archivo) {
    const Celda c = hoja.celda(r, 14);
    if (c.tipo == TipoCelda::numero) return c.numero;
    const std::string donde =
        "El valor declarado de la fila " + std::to_string(r) + " del archivo " + StrQuoted(archivo);
    if (c.tipo == TipoCelda::fecha) throw std::runtime_error(donde + " no es un número: es una fecha");
    if (c.tipo == TipoCelda::logico) throw std::runtime_error(donde + " no es un número: es un valor lógico");
    const std::string texto = Trim(hoja.texto(r, 14));
    if (texto.empty()) throw std::runtime_error(donde + " está vacío");
    double valor = 0;
    if (!numero_local(texto, valor))
        throw std::runtime_error(donde + " no es un número con el separador decimal del sistema: " +
                                 StrQuoted(texto, true, false));
    return valor;
}

// Columns 17, 1, 2, 3, 11, 12, 14, 15, 16, 5, 4, 6, 19 and 21, in this order; 7 to 10, 13, 18
// and 20 are not read.
constexpr int kColumnas[] = {17, 1, 2, 3, 11, 12, 14, 15, 16, 5, 4, 6, 19, 21};

void leo_fila_eshop(const Planilla& hoja, int r, const std::string& archivo, FilaPlanilla& f) {
    const std::string nombre = UpperCase(Trim(hoja.texto(r, 1)));
    const std::string segundo = UpperCase(Trim(hoja.texto(r, 2)));
    const std::string apellidos = UpperCase(Trim(hoja.texto(r, 3)));
    f.NombreCons = reduce_double_blanks(nombre + " " + segundo + " " + apellidos);
    f.fechaNacimientoCons = fecha_nacimiento(hoja, r, 11, archivo);
    f.NumeroCons = documento_sin_signos(Trim(hoja.texto(r, 12)));
    f.ValorFOB = valor_declarado(hoja, r, archivo);
    f.tarjeta = left_chars(Trim(hoja.texto(r, 15)), 4);
    f.emisor = emisor_tarjeta(UpperCase(Trim(hoja.texto(r, 16))));
    f.TelefonoCons = Trim(hoja.texto(r, 5));
    f.CorreoCons = Trim(hoja.texto(r, 4));
    f.DireccionConsig = Trim(hoja.texto(r, 6));
    f.Bultos = hoja.numero(r, 19);
    f.NombreRemitente = hoja.texto(r, 21); // as the cell reads, blanks included
}

void completo_eshop(const FilaPlanilla& f, conocImport& g) {
    g.NombreRemitente = f.NombreRemitente;
    g.DireccionConsig = f.DireccionConsig;
    g.Bultos = f.Bultos;
    g.MonedaFOB = kDolar;
    g.ValorFOB = f.ValorFOB;
}

// Besides the common fields, the sheet supplies the address, the shipper's name, the packages
// and the declared value.
const FuentePlanilla kEshop{
    "eShop",
    &Trabajo::idManifEshop,
    17,
    kColumnas,
    registrada_en_cualquier_manifiesto(
        {kCamposFila | campos_guia{campo_guia::DireccionConsig, campo_guia::NombreRemitente,
                                   campo_guia::Bultos, campo_guia::MonedaFOB, campo_guia::ValorFOB},
         kPagoSeAgrega,
         {}}),
    &leo_fila_eshop,
    &completo_eshop};

} // namespace

Lectura proceso_excel_eshop(Trabajo& w, const std::string& dir_in, const std::string& archivo) {
    return proceso_planilla(w, dir_in, archivo, kEshop);
}

} // namespace rez
