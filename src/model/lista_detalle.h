// An ordered list of the detail items of one guide; items keep their address while the list
// grows, so an importer may fill an item after adding the next one.
#pragma once

#include <memory>
#include <stdexcept>
#include <vector>

namespace rez {

template <class Item> class lista_detalle {
public:
    Item& add() { return *items_.emplace_back(std::make_unique<Item>()); }
    Item& get_item(int i) { return *items_.at(static_cast<std::size_t>(i)); }
    const Item& get_item(int i) const { return *items_.at(static_cast<std::size_t>(i)); }
    Item& getitem(int i) { return get_item(i); }
    int Count() const { return static_cast<int>(items_.size()); }
    bool empty() const { return items_.empty(); }
    void Clear() { items_.clear(); }
    void remove(int i) { items_.erase(items_.begin() + i); }

    template <class F> const Item* last_where(F pred) const {
        const Item* found = nullptr;
        for (const auto& it : items_)
            if (pred(*it)) found = it.get();
        return found;
    }

    class iterator {
    public:
        using inner = typename std::vector<std::unique_ptr<Item>>::const_iterator;
        explicit iterator(inner it) : it_(it) {}
        Item& operator*() const { return **it_; }
        Item* operator->() const { return it_->get(); }
        iterator& operator++() {
            ++it_;
            return *this;
        }
        bool operator!=(const iterator& o) const { return it_ != o.it_; }

    private:
        inner it_;
    };
    iterator begin() const { return iterator(items_.begin()); }
    iterator end() const { return iterator(items_.end()); }

private:
    std::vector<std::unique_ptr<Item>> items_;
};

} // namespace rez
