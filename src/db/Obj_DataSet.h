// In-memory copies of small code tables, read once at start so that code-to-name and
// name-to-code look-ups need no statement.
#pragma once

#include "db/ImpQuery.h"

#include <memory>
#include <string>
#include <vector>

namespace rez {

struct TCampo {
    std::string Nombre;    // look-up name, upper case
    std::string FieldName; // column name in the copy, upper case
    int Largo = 0;         // the column's size as the source reported it
};

class TCampos {
public:
    TCampo& add() { return items_.emplace_back(); }
    TCampo& get_item(int i) { return items_.at(static_cast<std::size_t>(i)); }
    int Count() const { return static_cast<int>(items_.size()); }
    // FieldName of the item whose Nombre equals the upper-cased argument (the last such), or "".
    std::string Doy_Nombre(const std::string& FieldName) const;
    std::vector<TCampo>& items() { return items_; }

private:
    std::vector<TCampo> items_;
};

class TImpClientDataset {
public:
    bool activa() const { return activa_; }
    TCampos& campos() { return campos_; }

    int RecordCount() const { return static_cast<int>(rows_.size()); }
    void First() { row_ = 0; }
    void Next() {
        if (row_ < rows_.size()) ++row_;
    }
    bool Eof() const { return row_ >= rows_.size(); }
    // The current row's column found through its look-up name; an unknown name is an error.
    const TField& FieldByName(const std::string& FieldName) const;
    bool Cambio_Nombre_Campo(const std::string& CampoAnterior, const std::string& Campo_Actual);

private:
    friend class TImpDataSet;
    bool activa_ = false;
    TCampos campos_;
    std::vector<std::string> columns_; // upper case
    std::vector<std::vector<TField>> rows_;
    std::size_t row_ = 0;
};

class TImpDataSet {
public:
    std::unique_ptr<TImpClientDataset> CreateDataSet(const std::string& Tabla, TImpQuery& Cons,
                                                     const std::string& orden = "", bool Cod = false,
                                                     int largo = 0, const std::string& where = "");
    int doy_codigo(const std::string& nombre, TImpClientDataset& data) const;
    std::string doy_codigo_String(const std::string& nombre, TImpClientDataset& data) const;
    std::string doy_nombre(int codigo, TImpClientDataset& data) const;
    std::string doy_nombre(const std::string& codigo, TImpClientDataset& data) const;
    bool Cambio_Nombre_Campo(const std::string& CampoAnterior, const std::string& Campo_Actual,
                             TImpClientDataset& data) const {
        return data.Cambio_Nombre_Campo(CampoAnterior, Campo_Actual);
    }
    long long Doy_Valor_Int(const std::string& Campo_busqueda, const std::string& Campo_Resultante,
                            long long Valor_Busqueda, TImpClientDataset& data) const;
    long long Doy_Valor_Int(const std::string& Campo_busqueda, const std::string& Campo_Resultante,
                            const std::string& Valor_Busqueda, TImpClientDataset& data) const;
    std::string Doy_Valor_Str(const std::string& Campo_busqueda, const std::string& Campo_Resultante,
                              long long Valor_Busqueda, TImpClientDataset& data) const;
    std::string Doy_Valor_Str(const std::string& Campo_busqueda, const std::string& Campo_Resultante,
                              const std::string& Valor_Busqueda, TImpClientDataset& data) const;
    bool usar_Codigo() const { return usar_Codigo_; }

private:
    bool usar_Codigo_ = false;
};

// The one instance shared by every catalog.
extern TImpDataSet ImpDataSet;

} // namespace rez
