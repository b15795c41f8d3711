#include "util/text.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace rez {

std::u32string to_u32(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        char32_t cp;
        int extra;
        if (c < 0x80) {
            cp = c;
            extra = 0;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            extra = 1;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            extra = 2;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            extra = 3;
        } else {
            // A stray byte is read as the Latin-1 character of that value.
            out.push_back(c);
            ++i;
            continue;
        }
        bool valid = i + static_cast<std::size_t>(extra) < s.size();
        for (int k = 1; valid && k <= extra; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) valid = false;
            else cp = (cp << 6) | (cc & 0x3F);
        }
        if (!valid) {
            out.push_back(c);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::string to_utf8(char32_t c) {
    std::string out;
    append_utf8(out, c);
    return out;
}

std::string to_utf8(std::u32string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char32_t c : s) append_utf8(out, c);
    return out;
}

std::size_t char_count(std::string_view s) { return to_u32(s).size(); }

std::string left_chars(std::string_view s, std::size_t n) {
    std::u32string u = to_u32(s);
    if (u.size() <= n) return std::string(s);
    return to_utf8(std::u32string_view(u).substr(0, n));
}

std::string copy_chars(std::string_view s, std::size_t from, std::size_t n) {
    std::u32string u = to_u32(s);
    if (from < 1) from = 1;
    if (from > u.size()) return {};
    return to_utf8(std::u32string_view(u).substr(from - 1, n));
}

std::string TrimLeft(std::string_view s) {
    std::size_t b = 0;
    while (b < s.size() && static_cast<unsigned char>(s[b]) <= 32) ++b;
    return std::string(s.substr(b));
}

std::string TrimRight(std::string_view s) {
    std::size_t e = s.size();
    while (e > 0 && static_cast<unsigned char>(s[e - 1]) <= 32) --e;
    return std::string(s.substr(0, e));
}

std::string Trim(std::string_view s) { return TrimRight(TrimLeft(s)); }

namespace {
char32_t upper_cp(char32_t c) {
    if (c >= 'a' && c <= 'z') return c - 32;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
    if (c == 0xFF) return 0x178;
    if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149 && c != 0x17F) {
        // Latin Extended-A pairs upper/lower on even/odd code points, shifted in 0x139-0x148 and 0x179-0x17E.
        bool odd_lower = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        if (odd_lower ? (c % 2 == 0) : (c % 2 == 1)) return c - 1;
    }
    return c;
}
char32_t lower_cp(char32_t c) {
    if (c >= 'A' && c <= 'Z') return c + 32;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
    if (c == 0x178) return 0xFF;
    if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149 && c != 0x17F) {
        bool odd_lower = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        if (odd_lower ? (c % 2 == 1) : (c % 2 == 0)) return c + 1;
    }
    return c;
}
bool is_ascii(std::string_view s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}
} // namespace

std::string UpperCase(std::string_view s) {
    if (is_ascii(s)) {
        std::string out(s);
        for (char& c : out)
            if (c >= 'a' && c <= 'z') c -= 32;
        return out;
    }
    std::u32string u = to_u32(s);
    for (char32_t& c : u) c = upper_cp(c);
    return to_utf8(u);
}

std::string LowerCase(std::string_view s) {
    if (is_ascii(s)) {
        std::string out(s);
        for (char& c : out)
            if (c >= 'A' && c <= 'Z') c += 32;
        return out;
    }
    std::u32string u = to_u32(s);
    for (char32_t& c : u) c = lower_cp(c);
    return to_utf8(u);
}

bool SameText(std::string_view a, std::string_view b) { return UpperCase(a) == UpperCase(b); }

std::string replace_all(std::string_view s, std::string_view from, std::string_view to) {
    if (from.empty()) return std::string(s);
    std::string out;
    out.reserve(s.size());
    std::size_t pos = 0;
    while (true) {
        std::size_t hit = s.find(from, pos);
        if (hit == std::string_view::npos) break;
        out.append(s.substr(pos, hit - pos));
        out.append(to);
        pos = hit + from.size();
    }
    out.append(s.substr(pos));
    return out;
}

std::string remove_chars(std::string_view s, std::string_view chars) {
    std::string out;
    out.reserve(s.size());
    for (char c : s)
        if (chars.find(c) == std::string_view::npos) out.push_back(c);
    return out;
}

std::string reduce_double_blanks(std::string_view s) { return replace_all(s, "  ", " "); }

bool contains(std::string_view s, std::string_view what) { return s.find(what) != std::string_view::npos; }

std::vector<std::string> split_lines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos <= text.size()) {
        std::size_t nl = text.find('\n', pos);
        std::size_t end = nl == std::string_view::npos ? text.size() : nl;
        std::string line(text.substr(pos, end - pos));
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (nl == std::string_view::npos) {
            if (!line.empty()) lines.push_back(line);
            break;
        }
        lines.push_back(line);
        pos = nl + 1;
    }
    return lines;
}

std::string join_lines(const std::vector<std::string>& lines, std::string_view sep) {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i) out.append(sep);
        out.append(lines[i]);
    }
    return out;
}

std::string FloatToStr(double v) {
    if (std::isnan(v)) return "0";
    if (v == 0) return "0";
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
    std::string out(buf, res.ptr);
    // "1e-05" is a valid SQL literal, but keep the exponent short: "1e-5".
    std::size_t e = out.find('e');
    if (e != std::string::npos) {
        std::string mant = out.substr(0, e);
        std::string exp = out.substr(e + 1);
        bool neg = !exp.empty() && exp[0] == '-';
        if (!exp.empty() && (exp[0] == '-' || exp[0] == '+')) exp.erase(0, 1);
        while (exp.size() > 1 && exp[0] == '0') exp.erase(0, 1);
        out = mant + "E" + (neg ? "-" : "") + exp;
    }
    return out;
}

std::string IntToStr(long long v) { return std::to_string(v); }

namespace {
// Whether a decimal text that does not fit a double is too small (rather than too large):
// the power of ten of its first significant digit is negative.
bool underflows(std::string_view num) {
    std::size_t e = num.find_first_of("eE");
    std::string_view mant = num.substr(0, e);
    long long exp10 = 0;
    if (e != std::string_view::npos) {
        std::size_t k = e + 1;
        bool neg = k < num.size() && num[k] == '-';
        if (k < num.size() && (num[k] == '+' || num[k] == '-')) ++k;
        for (; k < num.size(); ++k)
            if (exp10 < 1000000000) exp10 = exp10 * 10 + (num[k] - '0');
        if (neg) exp10 = -exp10;
    }
    std::size_t dot = mant.find('.');
    std::string_view ent = mant.substr(0, dot);
    std::size_t first = ent.find_first_not_of('0');
    if (first != std::string_view::npos) return static_cast<long long>(ent.size() - first) - 1 + exp10 < 0;
    std::string_view frac = dot == std::string_view::npos ? std::string_view() : mant.substr(dot + 1);
    std::size_t nz = frac.find_first_not_of('0');
    return -static_cast<long long>(nz == std::string_view::npos ? 0 : nz + 1) + exp10 < 0;
}
} // namespace

double StrToFloatDef(std::string_view s, bool* ok) {
    std::string t = Trim(s);
    std::string_view v = t;
    bool neg = false;
    std::size_t i = 0;
    if (i < v.size() && (v[i] == '+' || v[i] == '-')) {
        neg = v[i] == '-';
        ++i;
    }
    // Longest prefix of the form digits[.digits][e[+-]digits].
    std::size_t start = i;
    std::size_t j = i;
    while (j < v.size() && v[j] >= '0' && v[j] <= '9') ++j;
    bool digits = j > start;
    if (j < v.size() && v[j] == '.') {
        std::size_t k = j + 1;
        while (k < v.size() && v[k] >= '0' && v[k] <= '9') ++k;
        if (k > j + 1) digits = true;
        if (digits) j = k;
    }
    if (!digits) {
        if (ok) *ok = false;
        return 0;
    }
    if (j < v.size() && (v[j] == 'e' || v[j] == 'E')) {
        std::size_t k = j + 1;
        if (k < v.size() && (v[k] == '+' || v[k] == '-')) ++k;
        std::size_t d = k;
        while (k < v.size() && v[k] >= '0' && v[k] <= '9') ++k;
        if (k > d) j = k;
    }
    std::string num(v.substr(start, j - start));
    if (!num.empty() && num[0] == '.') num = "0" + num;
    if (!num.empty() && num.back() == '.') num.pop_back();
    double out = 0;
    auto res = std::from_chars(num.data(), num.data() + num.size(), out, std::chars_format::general);
    if (res.ec != std::errc()) {
        // Out of range: too small a magnitude is 0, too large the largest one.
        out = res.ec == std::errc::result_out_of_range && !underflows(num) ? HUGE_VAL : 0;
    }
    if (ok) *ok = (j == v.size()) && res.ec == std::errc();
    return neg ? -out : out;
}

bool TryStrToInt(std::string_view s, long long& out) {
    std::string t = Trim(s);
    if (t.empty()) return false;
    const char* b = t.data();
    const char* e = t.data() + t.size();
    if (*b == '+') {
        ++b;
        if (b == e || *b == '-') return false; // "+" alone or "+-5" is not a number
    }
    long long v = 0;
    auto res = std::from_chars(b, e, v);
    if (res.ec != std::errc() || res.ptr != e) return false;
    out = v;
    return true;
}

long long StrToIntDef(std::string_view s, long long def) {
    long long v;
    return TryStrToInt(s, v) ? v : def;
}

} // namespace rez
