// One column value of a result row, readable as text, integer or floating-point number.
#pragma once

#include <string>

namespace rez {

class TField {
public:
    TField() = default;
    static TField null_value(std::string name) {
        TField f;
        f.name_ = std::move(name);
        return f;
    }
    static TField text_value(std::string name, std::string text) {
        TField f;
        f.name_ = std::move(name);
        f.text_ = std::move(text);
        f.null_ = false;
        return f;
    }
    // A floating-point column: its text is the number as the program writes numbers (up to 15
    // significant digits), and AsFloat gives back the value read, every bit of it. Infinity or
    // not-a-number, which another program may have stored, is kept unread: reading the field
    // in any form raises ValorNoFinito naming where it stands (see ubico_no_finito).
    static TField number_value(std::string name, double v);
    bool NoFinito() const { return no_finito_; }
    // Where a non-finite value stands, for the error its reading raises: table, row's key.
    void ubico_no_finito(const std::string& tabla, const std::string& clave);

    const std::string& FieldName() const { return name_; }
    bool IsNull() const { return null_; }
    // Null reads as the empty text, 0 or 0.0.
    std::string AsString() const;
    long long AsInteger() const;
    double AsFloat() const;
    bool AsBoolean() const { return AsInteger() != 0; }

private:
    std::string name_;
    std::string text_;
    bool null_ = true;
    void compruebo_finito() const;

    bool real_leido_ = false;
    double real_ = 0;
    bool no_finito_ = false;
    std::string sitio_; // where a non-finite value stands
};

} // namespace rez
