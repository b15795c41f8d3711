// The rates obtained during this process: a rate downloaded once serves every later guide,
// file and batch.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace rez {

struct TCambio {
    std::string moneda; // the currency code as the source file wrote it
    double valor = 0;   // US dollars for one unit of that currency
};

class TCambios {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    TCambio& getitem(int i) { return *items_.at(static_cast<std::size_t>(i)); }
    TCambio& add() { return *items_.emplace_back(std::make_unique<TCambio>()); }
    // The rate of the first entry of exactly that code, 0 when there is none.
    double doyCambio(const std::string& moneda) const {
        for (const auto& c : items_)
            if (c->moneda == moneda) return c->valor;
        return 0;
    }

private:
    std::vector<std::unique_ptr<TCambio>> items_;
};

} // namespace rez
