/*
 * Merges a guide read from a source over its recorded guide. A table pairs each campo_guia with
 * its conoc_base member, so copio_campos can copy any set of fields through member pointers.
 * campos_puestos takes the numbering out of a numbered guide. fusiono lays the source's set over
 * the recorded row, and completo_con_registrada fills the source guide with the complement from
 * the recorded one. destino decides, for each detail list, whether the source replaces the
 * recorded lines or marks them and appends its own.
 */
#include "model/fusion_guia.h"

#include "model/conoc_base.h"

#include <iterator>
#include <string>
#include <variant>

namespace rez {

namespace {

using miembro =
    std::variant<int conoc_base::*, double conoc_base::*, bool conoc_base::*, std::string conoc_base::*>;

struct campo_y_miembro {
    campo_guia campo;
    miembro de_la_guia;
};

// Entry i must be the field whose enum value is i, each field once; the static_assert below
// enforces it, so a field added to campo_guia without its row here does not compile.
constexpr campo_y_miembro kMiembros[] = {
    {campo_guia::manifiesto, &conoc_base::manifiesto},
    {campo_guia::numero, &conoc_base::numero},
    {campo_guia::NombreCons, &conoc_base::NombreCons},
    {campo_guia::CodDocCons, &conoc_base::CodDocCons},
    {campo_guia::NumeroCons, &conoc_base::NumeroCons},
    {campo_guia::DireccionConsig, &conoc_base::DireccionConsig},
    {campo_guia::TelefonoCons, &conoc_base::TelefonoCons},
    {campo_guia::CorreoCons, &conoc_base::CorreoCons},
    {campo_guia::fechaNacimientoCons, &conoc_base::fechaNacimientoCons},
    {campo_guia::validoFecha, &conoc_base::validoFecha},
    {campo_guia::Numerado, &conoc_base::Numerado},
    {campo_guia::estado, &conoc_base::estado},
    {campo_guia::NumeroDNA, &conoc_base::NumeroDNA},
    {campo_guia::Pais, &conoc_base::Pais},
    {campo_guia::embarque, &conoc_base::embarque},
    {campo_guia::descarga, &conoc_base::descarga},
    {campo_guia::master, &conoc_base::master},
    {campo_guia::operacion, &conoc_base::operacion},
    {campo_guia::tipo_registro, &conoc_base::tipo_registro},
    {campo_guia::NombreRemitente, &conoc_base::NombreRemitente},
    {campo_guia::DirRemitente, &conoc_base::DirRemitente},
    {campo_guia::TelRemitente, &conoc_base::TelRemitente},
    {campo_guia::TipoDocRemitente, &conoc_base::TipoDocRemitente},
    {campo_guia::DocumentoRemitente, &conoc_base::DocumentoRemitente},
    {campo_guia::cantEncomiendas, &conoc_base::cantEncomiendas},
    {campo_guia::MailAgente, &conoc_base::MailAgente},
    {campo_guia::opera, &conoc_base::opera},
    {campo_guia::PesoBruto, &conoc_base::PesoBruto},
    {campo_guia::TipoBulto, &conoc_base::TipoBulto},
    {campo_guia::Bultos, &conoc_base::Bultos},
    {campo_guia::Descripcion, &conoc_base::Descripcion},
    {campo_guia::TipoEnvio, &conoc_base::TipoEnvio},
    {campo_guia::MonedaFOB, &conoc_base::MonedaFOB},
    {campo_guia::ValorFOB, &conoc_base::ValorFOB},
    {campo_guia::MonedaFlete, &conoc_base::MonedaFlete},
    {campo_guia::ValorFlete, &conoc_base::ValorFlete},
    {campo_guia::padre, &conoc_base::padre},
    {campo_guia::sust_peli, &conoc_base::sust_peli},
    {campo_guia::dnamaster, &conoc_base::dnamaster},
    {campo_guia::noexpresa, &conoc_base::noexpresa},
    {campo_guia::obsequio, &conoc_base::obsequio},
    {campo_guia::pagoConfirmado, &conoc_base::pagoConfirmado},
};

// The size equal to cantidad, with each index matching its field, leaves room for every field
// exactly once.
constexpr bool cada_campo_una_vez_en_orden() {
    if (std::size(kMiembros) != static_cast<std::size_t>(campo_guia::cantidad)) return false;
    for (std::size_t i = 0; i < std::size(kMiembros); ++i)
        if (static_cast<std::size_t>(kMiembros[i].campo) != i) return false;
    return true;
}
static_assert(cada_campo_una_vez_en_orden(), "every guide field has its member, in the order of campo_guia");

// Whether an appended line is already among the recorded ones, compared as the rows hold them:
// a source read twice must not add its line twice. Goods lines are never appended.
bool ya_registrada(const pagos& registradas, const pago& p) {
    const auto guardado = [](const std::string& t) { return texto_de_literal(t); };
    // A payment counts as recorded when form, issuer and card match; the amount is not compared.
    for (const pago& r : registradas)
        if (guardado(r.formaDePago) == guardado(p.formaDePago) && guardado(r.emisor) == guardado(p.emisor) &&
            guardado(r.tarjeta) == guardado(p.tarjeta))
            return true;
    return false;
}
// No goods line ever matches, so with agrega every goods line of the source would be appended.
bool ya_registrada(const mercaderias&, const mercaderia&) {
    return false;
}

template <class Lista>
destino_lineas destino_de(const Lista& registradas, const Lista& fuente, const regla_detalle& regla) {
    destino_lineas d;
    if (!regla.agrega && !fuente.empty()) {
        d.reemplaza = true;
        return d;
    }
    // Marking is asked for only when there are recorded lines, so an update that would touch none
    // is skipped.
    d.como_nuevas = regla.registradas_como_nuevas && !registradas.empty();
    if (regla.agrega)
        for (int i = 0; i < fuente.Count(); ++i)
            if (!ya_registrada(registradas, fuente.get_item(i))) d.agregadas.push_back(i);
    return d;
}

} // namespace

void copio_campos(const conoc_base& de, conoc_base& a, campos_guia campos) {
    for (const campo_y_miembro& c : kMiembros)
        if (campos.tiene(c.campo)) std::visit([&](auto m) { a.*m = de.*m; }, c.de_la_guia);
}

bool esta_numerada(const conoc_base& g) {
    return g.Numerado || g.NumeroDNA != 0;
}

campos_guia campos_puestos(const fusion_guia& f, const conoc_base& registrada) {
    // The numbering is removed by set difference. Example: fields {estado, Pais} over a numbered
    // guide give {Pais}.
    return esta_numerada(registrada) ? f.campos - kCamposNumeracion : f.campos;
}

void completo_con_registrada(conoc_base& guia, const conoc_base& registrada, const fusion_guia& f) {
    // The complement includes the numbering of a numbered guide, so the batch shows the recorded
    // numbering rather than the source's.
    copio_campos(registrada, guia, campos_guia::todos() - campos_puestos(f, registrada));
}

campos_guia fusiono(conoc_base& registrada, const conoc_base& guia, const fusion_guia& f) {
    const campos_guia campos = campos_puestos(f, registrada);
    // The returned set is the one actually copied, which may lack the numbering fields of `f`.
    copio_campos(guia, registrada, campos);
    return campos;
}

destino_lineas destino(const pagos& registradas, const pagos& fuente, const regla_detalle& regla) {
    // Both overloads forward to the template, which stays private to this file.
    return destino_de(registradas, fuente, regla);
}

destino_lineas destino(const mercaderias& registradas, const mercaderias& fuente,
                       const regla_detalle& regla) {
    return destino_de(registradas, fuente, regla);
}

} // namespace rez
