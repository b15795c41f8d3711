/*
 * Keeps one table's rows in memory and answers equality look-ups from them, but only while a
 * VigenciaTablas lives. A global generation counter, raised by olvido_tablas_en_memoria and by
 * every new VigenciaTablas, marks the rows stale; disponible compares it with the generation of
 * the last read and then calls leo to reload. leo stores upper-cased column names, a comparison
 * class per column, and each row both as raw TFields and as Celdas. campo_de_primera turns names
 * into positions, and primera_igual checks a per-column-set index built on first use. Any value
 * that cannot be compared yields nullopt, so the caller runs its statement instead.
 */
#include "catalogs/tabla_en_memoria.h"

#include "catalogs/consulta.h"
#include "db/DBError.h"
#include "db/mecanismos.h"
#include "util/text.h"

#include <atomic>

namespace rez::catalogo {

namespace {
std::atomic<unsigned> g_generacion{1};
// Counts the VigenciaTablas now alive; zero means no run is under way, and memory then never
// answers.
std::atomic<int> g_vigencias{0};

// Prefixing each part with its length keeps multi-column keys distinct: parts "a:b" and "c" give
// "3:a:b1:c", while "a" and "b:c" give "1:a3:b:c".
void agrego_clave(std::string& clave, const std::string& parte) {
    clave += std::to_string(parte.size());
    clave += ':';
    clave += parte;
}
} // namespace

void olvido_tablas_en_memoria() {
    ++g_generacion;
}

VigenciaTablas::VigenciaTablas() {
    // Raising the generation first makes every table reload at its first look-up in the new run.
    olvido_tablas_en_memoria();
    ++g_vigencias;
}

VigenciaTablas::~VigenciaTablas() {
    --g_vigencias;
}

TablaEnMemoria::TablaEnMemoria(DBConn& db, std::vector<std::string> carga)
    : db_(db), carga_(std::move(carga)), q_(db) {}

bool TablaEnMemoria::disponible() {
    if (g_vigencias.load() == 0) {
        // Between runs nothing is kept: the next run reads the table again anyway.
        if (leida_) descarto();
        return false;
    }
    // Rows are read again when never read or read under an older generation. A failed read is also
    // remembered until the generation changes, so leo is not retried on every look-up.
    if (!leida_ || generacion_ != g_generacion.load()) disponible_ = leo();
    return disponible_;
}

void TablaEnMemoria::descarto() {
    leida_ = false;
    disponible_ = false;
    nombres_.clear();
    clases_.clear();
    filas_.clear();
    celdas_.clear();
    indices_.clear();
}

bool TablaEnMemoria::leo() {
    descarto();
    // leida_ and generacion_ are set before any early return, so an unsupported engine, memory
    // turned off, or a failed statement counts as this generation's read.
    leida_ = true;
    generacion_ = g_generacion.load();
    motor_ = db_.motor();
    if (motor_ == Motor::Otro || !mecanismo_activo("memoria")) return false;
    try {
        abro(q_, carga_);
    } catch (const DBError&) {
        return false;
    }
    const auto& tipos = q_.ColumnTypes();
    // clases_ follows column positions, and clase(c) uses it in every comparison and key.
    for (std::size_t c = 0; c < q_.ColumnNames().size(); ++c) {
        nombres_.push_back(UpperCase(q_.ColumnNames()[c]));
        clases_.push_back(clase_columna(tipos[c], motor_));
    }
    for (; !q_.Eof(); q_.Next()) {
        const std::vector<TField>& fila = q_.Fields();
        std::vector<Celda> celdas;
        celdas.reserve(fila.size());
        for (std::size_t c = 0; c < fila.size(); ++c)
            celdas.push_back(celda(fila[c], clases_[c]));
        // The raw field is kept so campo_de_primera can hand it back; the Celda is what
        // comparisons and index keys use.
        filas_.push_back(fila);
        celdas_.push_back(std::move(celdas));
    }
    q_.Close();
    return true;
}

int TablaEnMemoria::columna(const std::string& nombre) const {
    const std::string buscado = UpperCase(nombre);
    for (std::size_t c = 0; c < nombres_.size(); ++c)
        if (nombres_[c] == buscado) return static_cast<int>(c);
    return -1;
}

const TField& TablaEnMemoria::campo(std::size_t fila, int columna) const {
    return filas_[fila][static_cast<std::size_t>(columna)];
}

const Celda& TablaEnMemoria::celda_de(std::size_t fila, int columna) const {
    return celdas_[fila][static_cast<std::size_t>(columna)];
}

bool TablaEnMemoria::comparables(const std::vector<Condicion>& condiciones) const {
    for (const Condicion& c : condiciones)
        if (c.columna < 0 || !comparable(clase(c.columna), c.literal)) return false;
    return true;
}

Cumple TablaEnMemoria::cumple_fila(std::size_t fila, const std::vector<Condicion>& condiciones) const {
    // A condition that fails decides the row even when another cannot be told.
    Cumple r = Cumple::si;
    for (const Condicion& c : condiciones) {
        const Cumple una = cumple(celda_de(fila, c.columna), clase(c.columna), c.op, c.literal, motor_);
        if (una == Cumple::no) return Cumple::no;
        if (una == Cumple::no_se) r = Cumple::no_se;
    }
    return r;
}

std::optional<long> TablaEnMemoria::primera(const std::vector<Condicion>& condiciones) const {
    // A missing (-1) or uncomparable column leaves the answer undecided before any row is scanned.
    if (!comparables(condiciones)) return std::nullopt;
    for (std::size_t f = 0; f < filas_.size(); ++f) {
        const Cumple r = cumple_fila(f, condiciones);
        // A row that cannot be told, before any sure match, ends the search, since that row might
        // be the database's first match.
        if (r == Cumple::no_se) return std::nullopt;
        if (r == Cumple::si) return static_cast<long>(f);
    }
    return -1;
}

const TablaEnMemoria::Indice& TablaEnMemoria::indice(const std::vector<int>& columnas) {
    // Indexes are cached by the exact column list, in order, and are filled only when the entry is
    // new; an existing one is returned as built.
    auto [it, nuevo] = indices_.try_emplace(columnas);
    Indice& ix = it->second;
    if (!nuevo) return ix;
    // Building stops at the first uncertain cell. The index then stays invalid, and is cached that
    // way until descarto clears indices_.
    for (std::size_t f = 0; f < filas_.size() && ix.valido; ++f) {
        std::string clave;
        bool nula = false;
        for (int c : columnas) {
            const Celda& celda = celda_de(f, c);
            if (celda.incierta) ix.valido = false;
            nula = nula || celda.nula;
            agrego_clave(clave, clave_celda(celda, clase(c)));
        }
        // NULL equals nothing; the first row of each key wins.
        if (!nula) ix.primera.try_emplace(std::move(clave), static_cast<long>(f));
    }
    return ix;
}

std::optional<long> TablaEnMemoria::primera_igual(const std::vector<std::pair<int, Literal>>& igualdades) {
    std::vector<int> columnas;
    std::string clave;
    for (const auto& [c, literal] : igualdades) {
        std::string parte;
        // A missing column, or a literal with no key in the column's class, gives nothing rather
        // than a wrong "no row".
        if (c < 0 || !clave_literal(literal, clase(c), parte)) return std::nullopt;
        columnas.push_back(c);
        agrego_clave(clave, parte);
    }
    const Indice& ix = indice(columnas);
    if (!ix.valido) return std::nullopt;
    const auto it = ix.primera.find(clave);
    // -1 when no non-NULL row has this key; otherwise the first row read with it.
    return it == ix.primera.end() ? -1 : it->second;
}

std::optional<const TField*>
TablaEnMemoria::campo_de_primera(const std::vector<std::pair<std::string, Literal>>& igualdades,
                                 const std::string& nombre_campo) {
    if (!disponible()) return std::nullopt;
    const int c = columna(nombre_campo);
    // A missing result column gives nullopt, so the caller's statement runs and fails as it would
    // without memory.
    if (c < 0) return std::nullopt;
    std::vector<std::pair<int, Literal>> por_posicion;
    for (const auto& [nombre, literal] : igualdades)
        por_posicion.emplace_back(columna(nombre), literal);
    const std::optional<long> fila = primera_igual(por_posicion);
    if (!fila) return std::nullopt;
    return *fila < 0 ? nullptr : &campo(static_cast<std::size_t>(*fila), c);
}

} // namespace rez::catalogo
