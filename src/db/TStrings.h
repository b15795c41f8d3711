// Statement text as a list of lines: one added line is one line of the statement.
#pragma once

#include <string>
#include <vector>

namespace rez {

class TStrings {
public:
    void Clear() { lines_.clear(); }
    void Add(std::string line) { lines_.push_back(std::move(line)); }
    int Count() const { return static_cast<int>(lines_.size()); }
    const std::string& operator[](int i) const { return lines_.at(static_cast<std::size_t>(i)); }
    std::string& operator[](int i) { return lines_.at(static_cast<std::size_t>(i)); }
    // The lines joined with line breaks, as the statement is sent.
    std::string Text() const;
    const std::vector<std::string>& lines() const { return lines_; }
    std::vector<std::string>& lines() { return lines_; }
    bool operator==(const TStrings& o) const { return lines_ == o.lines_; }

private:
    std::vector<std::string> lines_;
};

} // namespace rez
