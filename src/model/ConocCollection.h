// The guides collected under one manifest during a batch.
#pragma once

#include "model/cou_conocimiento_importacion.h"

#include <algorithm>
#include <compare>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace rez {

// The mark of one reading of a source file, given before the file is read: every guide it adds
// to carries it. Unique in the program, so two files of one name (one left pending, one newly
// arrived) are never taken for each other. 0 marks nothing.
struct FichaArchivo {
    long numero = 0;
    auto operator<=>(const FichaArchivo&) const = default;
};

class ItemConoc {
public:
    ItemConoc(DBConn& db, const entorno_guia& entorno)
        : serie(++series_), conoc(std::make_unique<conocImport>(db, entorno, true)) {}
    // Unique in the program and never reused: the window knows a guide's row by it after the
    // save run has released the entry.
    const long serie;
    std::string archivo; // source file the guide was first read from
    // What its importer showed in the list's "Destino" column: the source's placeholder label
    // or the number of the manifest the guide is recorded under ("" for a JRX guide).
    std::string destino;
    // Every reading that added to this guide (a repeated guide gathers pieces from several
    // files): none of those files is done before the guide is saved.
    std::vector<FichaArchivo> fichas;
    // File `nombre`, read under `ficha`, adds to this guide.
    void leido_de(const std::string& nombre, FichaArchivo ficha) {
        if (archivo.empty()) archivo = nombre;
        if (std::find(fichas.begin(), fichas.end(), ficha) == fichas.end()) fichas.push_back(ficha);
    }
    bool lleva(FichaArchivo ficha) const {
        return std::find(fichas.begin(), fichas.end(), ficha) != fichas.end();
    }
    bool esta_ok = true;
    // The second entry of a guide split because it brings more packages than recorded.
    bool es_resto = false;
    // The currency of its declared value when no rate for it could be had: without a value in
    // dollars the guide is not saved, and its file waits for a run that has the rate.
    std::string sin_cambio;
    // Where the entry stands, as its files say it (its manifest entry, and whether it is a
    // split's second entry): with its number, what the import journal records it by.
    std::string rol;
    std::unique_ptr<conocImport> conoc;

    // Copies guide `c1` into this entry's guide, with its goods and payments appended; the
    // key, the manifest, the tariff items and the associations are not copied.
    void copiar(const conocImport& c1);

private:
    inline static long series_ = 0;
};

class Conocs {
public:
    Conocs(DBConn& db, const entorno_guia& entorno) : base(db), entorno_(&entorno) {}
    Conocs(const Conocs&) = delete;
    Conocs& operator=(const Conocs&) = delete;

    DBConn& base;

    int Count() const { return static_cast<int>(items_.size()); }
    // The entry at 0-based position `i`, or none.
    ItemConoc* getitem(int i) const;
    ItemConoc& add();
    ItemConoc& addNew() { return add(); }
    // Whether some entry's guide number, trimmed (and stored trimmed), equals `nro`.
    bool existe(const std::string& nro);
    // First entry of that number (and, unless `idManif` is 0, of that manifest), or none.
    ItemConoc* doy_item(const std::string& numero_conoc, int idManif) const;
    // Find-or-add by the number before the first "-".
    ItemConoc& agrego(const std::string& nro_bl);
    // Takes entry `i` out of the collection, releasing its guide.
    void quito(int i);
    void Clear() {
        items_.clear();
        olvido_indice();
    }
    // To be called when the numbers of entries already looked up may have changed (a save run
    // removes blanks): the look-ups then walk them again.
    void reviso_numeros() { olvido_indice(); }
    // A text dump for diagnosis.
    std::vector<std::string> paso_xml() const;

private:
    void olvido_indice();

    const entorno_guia* entorno_;
    std::vector<std::unique_ptr<ItemConoc>> items_;
    // The look-ups of a batch run once per guide read: instead of walking every entry each time,
    // the entries that `existe` has walked once (and trimmed) are indexed by number, in order.
    // Entries added since are walked, trimmed and indexed by the next `existe`, exactly as the
    // plain walk would reach them.
    std::size_t vistas_ = 0;
    std::vector<std::string> numero_visto_; // each walked entry's number when it was indexed
    std::unordered_map<std::string, std::vector<std::size_t>> por_numero_;
};

} // namespace rez
