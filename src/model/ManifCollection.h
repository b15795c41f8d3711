// The manifests collected during a batch, each with the guides read under it.
#pragma once

#include "model/ConocCollection.h"
#include "model/cou_manifiesto.h"

#include <memory>
#include <string>
#include <vector>

namespace rez {

class conocimiento;
class transportista;

class ItemManif {
public:
    ItemManif(DBConn& db, const entorno_guia& entorno)
        : manif(std::make_unique<manifiesto>(db)), conocs(std::make_unique<Conocs>(db, entorno)) {}
    std::unique_ptr<manifiesto> manif;
    std::unique_ptr<Conocs> conocs;
};

// One row of the list of every collected guide.
struct fila_importacion {
    std::string numero;
    int imagen = 0; // validation state of the guide
    bool marcada = false;
    std::string numero_manif;
    std::string arribo; // dd/mm/yyyy, empty without a date
    std::string archivo;
};

// One row of the list of collected manifests.
struct fila_manifiesto {
    std::string numero_manif;
    std::string arribo;
    std::string master;
};

class Manifs {
public:
    // `transp` names carriers by prefix; `compartido` is the shared manifest look-up object.
    // Either may be missing: the fields they would give stay empty.
    Manifs(DBConn& db, const entorno_guia& entorno, transportista* transp, manifiesto* compartido);
    Manifs(const Manifs&) = delete;
    Manifs& operator=(const Manifs&) = delete;

    DBConn& base;

    int Count() const { return static_cast<int>(items_.size()); }
    ItemManif* getitem(int i) const;
    ItemManif* getitem_porId(int id) const;
    ItemManif& add();
    // The entry of that number and exact date-time (and type, unless -1): the last match, or a
    // new entry with the carrier, the stored id and the pre-declared route filled in.
    ItemManif& doy_item(const std::string& numero, TDateTime f, int tipo_manif);
    void Clear() { items_.clear(); }
    // Every guide collection looks its entries' numbers over again (see Conocs::reviso_numeros).
    void reviso_numeros() {
        for (const auto& item : items_)
            item->conocs->reviso_numeros();
    }

    std::vector<fila_importacion> cargo_lista_importacion(conocimiento& conoc);
    std::vector<fila_manifiesto> cargo_lista() const;
    std::vector<std::string> paso_xml() const;

private:
    const entorno_guia* entorno_;
    transportista* transp_;
    manifiesto* compartido_;
    TImpQuery cons;
    std::vector<std::unique_ptr<ItemManif>> items_;
};

} // namespace rez
