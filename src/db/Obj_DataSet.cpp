/*
 * CreateDataSet copies a whole table through the caller's TImpQuery into a TImpClientDataset,
 * upper-casing each column name and registering it as a look-up name; the look-up helpers then
 * walk that copy from its first row, compare one field and return another. TCampos maps look-up
 * names to columns, so Cambio_Nombre_Campo can make FieldByName answer to a new name. Every
 * look-up moves the copy's cursor and leaves it where it stopped. usar_Codigo_ is set by each
 * CreateDataSet on the instance, so doy_codigo strips codes according to the last copy made,
 * whichever copy it is given.
 */
#include "db/Obj_DataSet.h"

#include "util/text.h"

namespace rez {

TImpDataSet ImpDataSet;

// The loop does not stop at a match, so with duplicate look-up names the last one wins; no match
// gives "", which FieldByName treats as an unknown name.
std::string TCampos::Doy_Nombre(const std::string& FieldName) const {
    std::string wanted = UpperCase(FieldName);
    std::string found;
    for (const TCampo& c : items_)
        if (c.Nombre == wanted) found = c.FieldName;
    return found;
}

// The name is resolved before the position is checked: an unknown name on an empty copy raises
// 42703, not 24000.
const TField& TImpClientDataset::FieldByName(const std::string& FieldName) const {
    std::string column = campos_.Doy_Nombre(FieldName);
    for (std::size_t i = 0; !column.empty() && i < columns_.size(); ++i) {
        if (columns_[i] == column) {
            if (Eof()) throw DBError("24000", 0, "El conjunto de datos no esta posicionado en una fila");
            return rows_[row_][i];
        }
    }
    throw DBError("42703", 0, "Campo '" + FieldName + "' no encontrado");
}

// Every item holding the old name is renamed while its FieldName stays, so afterwards the column
// answers only to the new name; the result tells whether any item matched.
bool TImpClientDataset::Cambio_Nombre_Campo(const std::string& CampoAnterior,
                                            const std::string& Campo_Actual) {
    if (!activa_) return false;
    std::string before = UpperCase(CampoAnterior);
    bool changed = false;
    for (TCampo& c : campos_.items()) {
        if (c.Nombre == before) {
            c.Nombre = UpperCase(Campo_Actual);
            changed = true;
        }
    }
    return changed;
}

// Cons loses its previous text and result. A table that fails to open yields an inactive copy,
// which every look-up answers with 0 or "".
std::unique_ptr<TImpClientDataset> TImpDataSet::CreateDataSet(const std::string& Tabla, TImpQuery& Cons,
                                                              const std::string& orden, bool Cod, int largo,
                                                              const std::string& where) {
    usar_Codigo_ = Cod;
    auto data = std::make_unique<TImpClientDataset>();
    Cons.SetActive(false);
    Cons.SQL().Clear();
    Cons.SQL().Add("select * from " + Tabla);
    if (!where.empty()) Cons.SQL().Add("where " + where);
    if (!orden.empty()) Cons.SQL().Add("order by " + orden);
    // Only DBError is caught; any other exception leaves this function and the copy is freed.
    try {
        Cons.SetActive(true);
    } catch (const DBError&) {
        // A table that cannot be read gives an inactive, empty copy.
        return data;
    }
    data->activa_ = true;
    // Nombre and FieldName start equal, both upper case, so FieldByName is case-insensitive until
    // a rename.
    for (std::size_t i = 0; i < Cons.ColumnNames().size(); ++i) {
        std::string up = UpperCase(Cons.ColumnNames()[i]);
        data->columns_.push_back(up);
        TCampo& c = data->campos_.add();
        c.Nombre = up;
        c.FieldName = up;
        c.Largo = static_cast<int>(Cons.ColumnSizes()[i]);
    }
    // With two columns called CODIGO, the later one is used.
    int code_col = -1;
    for (std::size_t i = 0; i < data->columns_.size(); ++i)
        if (data->columns_[i] == "CODIGO") code_col = static_cast<int>(i);
    while (!Cons.Eof()) {
        // A copy of the current row, so rewriting NOMBRE or MONEDA leaves Cons untouched.
        std::vector<TField> row = Cons.Fields();
        // Example: CODIGO 7, largo 3, NOMBRE "Lima" gives "007 - Lima"; a MONEDA of "Dolar" gets
        // the unpadded "7 - Dolar". A code already largo characters long, or largo 0, is not
        // padded.
        if (Cod && code_col >= 0) {
            std::string code = row[static_cast<std::size_t>(code_col)].AsString();
            for (std::size_t i = 0; i < row.size(); ++i) {
                const std::string& col = data->columns_[i];
                if (col == "NOMBRE") {
                    std::string padded = code;
                    if (largo != 0)
                        while (static_cast<int>(char_count(padded)) < largo)
                            padded.insert(0, "0");
                    // The new field keeps the column's name but is plain text; a null NOMBRE
                    // becomes "007 - ".
                    row[i] = TField::text_value(row[i].FieldName(), padded + " - " + row[i].AsString());
                } else if (col == "MONEDA") {
                    row[i] = TField::text_value(row[i].FieldName(), code + " - " + row[i].AsString());
                }
            }
        }
        data->rows_.push_back(std::move(row));
        // Cons ends active and past its last row.
        Cons.Next();
    }
    return data;
}

// With usar_Codigo_, only the trimmed text after the first dash is compared: "007 - Lima" matches
// "Lima". Without it the whole name must match. No match gives 0, the same as a row whose code is
// 0.
int TImpDataSet::doy_codigo(const std::string& nombre, TImpClientDataset& data) const {
    if (!data.activa()) return 0;
    for (data.First(); !data.Eof(); data.Next()) {
        std::string name = data.FieldByName("nombre").AsString();
        std::size_t dash = name.find('-');
        if (usar_Codigo_ && dash != std::string::npos) name = Trim(name.substr(dash + 1));
        if (name == nombre) return static_cast<int>(data.FieldByName("codigo").AsInteger());
    }
    return 0;
}

// The whole name is compared, with no code prefix removed, even in a copy made with Cod.
std::string TImpDataSet::doy_codigo_String(const std::string& nombre, TImpClientDataset& data) const {
    if (!data.activa()) return "";
    for (data.First(); !data.Eof(); data.Next())
        if (data.FieldByName("nombre").AsString() == nombre) return data.FieldByName("codigo").AsString();
    return "";
}

// The first row with that code wins; the cursor stops one row past it.
std::string TImpDataSet::doy_nombre(int codigo, TImpClientDataset& data) const {
    if (!data.activa()) return "";
    for (data.First(); !data.Eof(); data.Next())
        if (data.FieldByName("codigo").AsInteger() == codigo) return data.FieldByName("nombre").AsString();
    return "";
}

std::string TImpDataSet::doy_nombre(const std::string& codigo, TImpClientDataset& data) const {
    if (!data.activa()) return "";
    for (data.First(); !data.Eof(); data.Next())
        if (data.FieldByName("codigo").AsString() == codigo) return data.FieldByName("nombre").AsString();
    return "";
}

// The search goes on past a match whose result field reads 0, so a later matching row's value may
// be returned; 0 means either no match or only zeros.
long long TImpDataSet::Doy_Valor_Int(const std::string& Campo_busqueda, const std::string& Campo_Resultante,
                                     long long Valor_Busqueda, TImpClientDataset& data) const {
    if (!data.activa()) return 0;
    long long result = 0;
    for (data.First(); !data.Eof() && result == 0; data.Next())
        if (data.FieldByName(Campo_busqueda).AsInteger() == Valor_Busqueda)
            result = data.FieldByName(Campo_Resultante).AsInteger();
    return result;
}

long long TImpDataSet::Doy_Valor_Int(const std::string& Campo_busqueda, const std::string& Campo_Resultante,
                                     const std::string& Valor_Busqueda, TImpClientDataset& data) const {
    if (!data.activa()) return 0;
    long long result = 0;
    for (data.First(); !data.Eof() && result == 0; data.Next())
        if (data.FieldByName(Campo_busqueda).AsString() == Valor_Busqueda)
            result = data.FieldByName(Campo_Resultante).AsInteger();
    return result;
}

// As in Doy_Valor_Int, an empty result does not stop the search, and "" also means no match.
std::string TImpDataSet::Doy_Valor_Str(const std::string& Campo_busqueda, const std::string& Campo_Resultante,
                                       long long Valor_Busqueda, TImpClientDataset& data) const {
    if (!data.activa()) return "";
    std::string result;
    for (data.First(); !data.Eof() && result.empty(); data.Next())
        if (data.FieldByName(Campo_busqueda).AsInteger() == Valor_Busqueda)
            result = data.FieldByName(Campo_Resultante).AsString();
    return result;
}

std::string TImpDataSet::Doy_Valor_Str(const std::string& Campo_busqueda, const std::string& Campo_Resultante,
                                       const std::string& Valor_Busqueda, TImpClientDataset& data) const {
    if (!data.activa()) return "";
    std::string result;
    for (data.First(); !data.Eof() && result.empty(); data.Next())
        if (data.FieldByName(Campo_busqueda).AsString() == Valor_Busqueda)
            result = data.FieldByName(Campo_Resultante).AsString();
    return result;
}

} // namespace rez
