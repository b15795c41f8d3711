// Column layout of the guide lists (VISTASCONOC): which guide columns are shown, in which
// position, with which caption, width and number format.
#pragma once

#include "db/ImpQuery.h"

#include <string>
#include <vector>

namespace rez {

class tipos_envio;
class monedas;
class tipo_doc;

struct cou_vista {
    int id = 0;
    std::string nombre; // caption
    std::string campo;  // guide column shown
    int posicion = 0;   // 1-based; 0 = hidden
    bool visible = false;
    std::string tipo; // "CHR", "INT" or "FLO"
    int decimales = 0;
    int ancho = 0;
};

// A column of the guide list as a screen sets it up.
struct ColumnaVista {
    std::string titulo;
    int ancho = 0;
    bool a_derecha = false; // numbers
};

// A check-list entry of the layout screen: the view's id, its caption and whether it is ticked.
struct ItemVista {
    int id = 0;
    std::string nombre;
    bool visible = false;
};

class cou_vistas {
public:
    // Reads the layout in position order.
    explicit cou_vistas(DBConn& db);

    int Count() const { return static_cast<int>(items_.size()); }
    cou_vista& getitem(int i) { return items_.at(static_cast<std::size_t>(i)); }
    int count_visibles() const;
    // The visible item shown in column i (from 0): the last visible one at position i + 1;
    // nullptr when none. A hidden item is never shown, whatever position it keeps.
    cou_vista* getvisible(int i);
    // One column per visible position, in order.
    std::vector<ColumnaVista> seteo_listview();
    // Text of visible column i for the current row of a guide query: codes of shipment types,
    // currencies and document types become names, flags become "SI"/"NO".
    std::string doy_texto_item(int i, TImpQuery& cons, tipos_envio& tipos, monedas& mon, tipo_doc& docs);

    // Takes captions and visibility from the layout screen's list, numbering the visible ones
    // 1, 2, ... in list order and hiding the others.
    void actualizo(const std::vector<ItemVista>& lista);
    // Items by position, hidden ones last.
    void ordeno();
    // Widths of the list's columns (from 0), then writes every item.
    void salvo_listview(const std::vector<int>& anchos);
    void salvo_vistas();
    cou_vista* doy_item_por_posicion(int k);
    cou_vista* doy_item_por_nombre(const std::string& nombre);
    cou_vista* getitem_por_id(int id);

private:
    TImpQuery cons_vista;
    std::vector<cou_vista> items_;
};

} // namespace rez
