// How a guide read from a source file updates the guide already recorded under its number: the
// recorded row is the base, in full, and the source lays over it only the fields it carries;
// each detail list the source yields replaces or follows the recorded one. Each source kind
// declares its own once, next to its importer.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

namespace rez {

class conoc_base;
class pagos;
class mercaderias;

// The fields of a guide that are columns of its CONOCIMIENTOS row (the key apart).
enum class campo_guia : unsigned char {
    manifiesto,
    numero,
    NombreCons,
    CodDocCons,
    NumeroCons,
    DireccionConsig,
    TelefonoCons,
    CorreoCons,
    fechaNacimientoCons,
    validoFecha,
    Numerado,
    estado,
    NumeroDNA,
    Pais,
    embarque,
    descarga,
    master,
    operacion,
    tipo_registro,
    NombreRemitente,
    DirRemitente,
    TelRemitente,
    TipoDocRemitente,
    DocumentoRemitente,
    cantEncomiendas,
    MailAgente,
    opera,
    PesoBruto,
    TipoBulto,
    Bultos,
    Descripcion,
    TipoEnvio,
    MonedaFOB,
    ValorFOB,
    MonedaFlete,
    ValorFlete,
    padre,
    sust_peli,
    dnamaster,
    noexpresa,
    obsequio,
    pagoConfirmado,
    cantidad // how many fields there are, not a field
};

// A set of guide fields.
class campos_guia {
public:
    constexpr campos_guia() = default;
    constexpr campos_guia(std::initializer_list<campo_guia> campos) {
        for (campo_guia c : campos)
            bits_ |= bit(c);
    }
    static constexpr campos_guia todos() { return desde(bit(campo_guia::cantidad) - 1); }

    constexpr bool tiene(campo_guia c) const { return (bits_ & bit(c)) != 0; }
    constexpr campos_guia operator|(campos_guia otros) const { return desde(bits_ | otros.bits_); }
    constexpr campos_guia operator-(campos_guia otros) const { return desde(bits_ & ~otros.bits_); }
    constexpr campos_guia operator&(campos_guia otros) const { return desde(bits_ & otros.bits_); }
    constexpr bool operator==(const campos_guia&) const = default;

private:
    static constexpr std::uint64_t bit(campo_guia c) { return std::uint64_t{1} << static_cast<unsigned>(c); }
    static constexpr campos_guia desde(std::uint64_t bits) {
        campos_guia c;
        c.bits_ = bits;
        return c;
    }
    std::uint64_t bits_ = 0;
};

// Customs numbering: a numbered guide keeps these whatever a source brings.
inline constexpr campos_guia kCamposNumeracion{campo_guia::Numerado, campo_guia::estado,
                                               campo_guia::NumeroDNA};

// What a source does with one detail list of the recorded guide.
struct regla_detalle {
    // The source's lines go after the recorded ones; otherwise they replace them, provided the
    // source yields at least one.
    bool agrega = false;
    // Recorded lines that stay take the operation letter "A" and state 9, as the lines a source
    // copies as new ones do.
    bool registradas_como_nuevas = false;
};

struct fusion_guia {
    campos_guia campos; // what the source lays over the recorded row
    regla_detalle pagos;
    regla_detalle mercaderias;
};

// Where a guide read as new may be recorded by the time it is saved (its file read again, or
// another run saving the same number at the same moment), and how it then takes that row over.
struct registro_previo {
    enum class lugar : unsigned char {
        manifiesto,         // under `manifiesto` (a placeholder manifest)
        manifiesto_entrada, // under any entry manifest (MANIFIESTOS.tipo_manif 0)
        cualquier_manifiesto,
        el_suyo, // under the manifest the guide is being saved under
    };
    lugar donde;
    int manifiesto = 0; // for lugar::manifiesto
    fusion_guia fusion;
};
// Looked for in order; the first place that holds the number wins, its lowest key first.
using registros_previos = std::span<const registro_previo>;

// Copies the fields of `campos` from `de` into `a`.
void copio_campos(const conoc_base& de, conoc_base& a, campos_guia campos);

// Numbered by customs: marked so, or holding a customs number.
bool esta_numerada(const conoc_base& g);

// The fields the source lays over `registrada`: its own, but never the numbering of a numbered guide.
campos_guia campos_puestos(const fusion_guia& f, const conoc_base& registrada);

// What the batch shows of a guide found recorded: every field the source does not lay over is
// taken from the recorded guide. The detail lists stay the source's own, so that the save does
// not meet the recorded lines twice.
void completo_con_registrada(conoc_base& guia, const conoc_base& registrada, const fusion_guia& f);

// Lays the fields the source brought in `guia` over `registrada`, the row as read inside the
// save: those of `f`, but never the numbering of a numbered guide. The fields laid.
campos_guia fusiono(conoc_base& registrada, const conoc_base& guia, const fusion_guia& f);

// What the save does with one detail list of the recorded guide, by its source's rule: the
// recorded lines go and the source's are written, or the recorded lines stay (marked as lines of
// a new registration when the rule says so) and the source's lines they do not already hold go
// after them. Tariff items, associations and the lists no rule names are never touched.
struct destino_lineas {
    bool reemplaza = false;
    bool como_nuevas = false;
    std::vector<int> agregadas; // positions in the source's list
};
destino_lineas destino(const pagos& registradas, const pagos& fuente, const regla_detalle& regla);
destino_lineas destino(const mercaderias& registradas, const mercaderias& fuente, const regla_detalle& regla);

} // namespace rez
