// The guides collected under one manifest during a batch.
#pragma once

#include "model/cou_conocimiento_importacion.h"

#include <memory>
#include <string>
#include <vector>

namespace rez {

class ItemConoc {
public:
    ItemConoc(DBConn& db, const entorno_guia& entorno) : conoc(std::make_unique<conocImport>(db, entorno, true)) {}
    std::string archivo; // source file the guide was first read from
    bool esta_ok = true;
    std::unique_ptr<conocImport> conoc;

    // Copies guide `c1` into this entry's guide, with its goods and payments appended; the
    // key, the manifest, the tariff items and the associations are not copied.
    void copiar(const conocImport& c1);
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
    void Clear() { items_.clear(); }
    // A text dump for diagnosis.
    std::vector<std::string> paso_xml() const;

private:
    const entorno_guia* entorno_;
    std::vector<std::unique_ptr<ItemConoc>> items_;
};

} // namespace rez
