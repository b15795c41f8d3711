// A reference table read whole once per batch and once per save run, so that the look-ups each
// guide makes are answered from memory with exactly what their statements would answer.
// A batch and a save run each hold a VigenciaTablas while they run: it makes every table read
// its rows again at its first look-up, so a catalog edited meanwhile (by an administrator, by
// another program) is seen by the next run while a window stays open for days; outside runs
// (the window's screens) every look-up is its statement, as fresh as the database.
#pragma once

#include "catalogs/comparacion_sql.h"
#include "db/ImpQuery.h"

#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace rez::catalogo {

// Every in-memory table reads its rows again at its next look-up.
void olvido_tablas_en_memoria();

// While one lives the tables answer from memory; making one forgets what they had read.
class VigenciaTablas {
public:
    VigenciaTablas();
    ~VigenciaTablas();
    VigenciaTablas(const VigenciaTablas&) = delete;
    VigenciaTablas& operator=(const VigenciaTablas&) = delete;
};

// One condition of a look-up: the column (its position), how it compares, and with what.
struct Condicion {
    int columna;
    Op op;
    Literal literal;
};

class TablaEnMemoria {
public:
    // `carga`: the whole table, ordered as the look-ups' statements order it, so that "the
    // first row" is the same row in memory and in the database.
    TablaEnMemoria(DBConn& db, std::vector<std::string> carga);

    // Whether memory answers: the rows are at hand (read now when forgotten). False outside a
    // run (no VigenciaTablas), on an engine whose comparisons are not reproduced here, when
    // reading the table failed (the look-up's own statement then answers, or fails, as
    // always), or when the benchmark turned memory off.
    bool disponible();
    // This table alone reads its rows again at its next look-up (after the program itself
    // changed them).
    void olvido() { descarto(); }

    // Position of the column (letter case not significant); -1 when the table lacks it.
    int columna(const std::string& nombre) const;
    Motor motor() const { return motor_; }
    std::size_t filas() const { return filas_.size(); }
    const TField& campo(std::size_t fila, int columna) const;
    const Celda& celda_de(std::size_t fila, int columna) const;
    ClaseColumna clase(int columna) const { return clases_[static_cast<std::size_t>(columna)]; }

    // Whether every condition can be weighed in memory (each column present and comparable).
    bool comparables(const std::vector<Condicion>& condiciones) const;
    // The row against every condition: no as soon as one fails, no_se when one cannot be told.
    Cumple cumple_fila(std::size_t fila, const std::vector<Condicion>& condiciones) const;
    // The first row, in reading order, that satisfies every condition: -1 when none; nothing
    // when memory cannot tell.
    std::optional<long> primera(const std::vector<Condicion>& condiciones) const;
    // The same for equalities alone, through an index on those columns built at first use.
    std::optional<long> primera_igual(const std::vector<std::pair<int, Literal>>& igualdades);
    // The field `nombre_campo` of that first row, by column names: null when no row fits;
    // nothing when memory cannot tell (or a column is missing: the statement then fails as it
    // always did).
    std::optional<const TField*>
    campo_de_primera(const std::vector<std::pair<std::string, Literal>>& igualdades,
                     const std::string& nombre_campo);

private:
    bool leo();
    void descarto();
    struct Indice {
        bool valido = true; // false when a value of those columns cannot be compared in memory
        std::unordered_map<std::string, long> primera;
    };
    const Indice& indice(const std::vector<int>& columnas);

    DBConn& db_;
    std::vector<std::string> carga_;
    TImpQuery q_;
    Motor motor_ = Motor::Otro;
    bool leida_ = false;
    bool disponible_ = false;
    unsigned generacion_ = 0;
    std::vector<std::string> nombres_; // upper case
    std::vector<ClaseColumna> clases_;
    std::vector<std::vector<TField>> filas_;
    std::vector<std::vector<Celda>> celdas_;
    std::map<std::vector<int>, Indice> indices_;
};

} // namespace rez::catalogo
