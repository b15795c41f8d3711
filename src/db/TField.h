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
    // significant digits), and AsFloat gives back the value read, every bit of it.
    static TField number_value(std::string name, double v);

    const std::string& FieldName() const { return name_; }
    bool IsNull() const { return null_; }
    // Null reads as the empty text, 0 or 0.0.
    std::string AsString() const { return null_ ? std::string() : text_; }
    long long AsInteger() const;
    double AsFloat() const;
    bool AsBoolean() const { return AsInteger() != 0; }

private:
    std::string name_;
    std::string text_;
    bool null_ = true;
    bool real_leido_ = false;
    double real_ = 0;
};

} // namespace rez
