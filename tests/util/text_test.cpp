#include "util/text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace rez {
namespace {

TEST(Utf8, CountsAndCutsCharactersNotBytes) {
    const std::string s = "Ñandú €𝄞";
    EXPECT_EQ(to_utf8(to_u32(s)), s);
    EXPECT_EQ(to_u32(s).size(), 8u);
    EXPECT_EQ(char_count(s), 8u);
    struct Case {
        std::string in;
        std::size_t from, n;
        std::string copy;
    };
    const std::vector<Case> cases = {
        {s, 1, 2, "Ña"}, {s, 2, 3, "and"}, {s, 5, 1, "ú"}, {s, 7, 9, "€𝄞"},
        {s, 9, 1, ""},   {s, 0, 2, "Ña"},  {"", 1, 3, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(copy_chars(c.in, c.from, c.n), c.copy) << c.from << "," << c.n;
    EXPECT_EQ(left_chars(s, 5), "Ñandú");
    EXPECT_EQ(left_chars(s, 50), s);
    EXPECT_EQ(left_chars(s, 0), "");
}

TEST(Utf8, StrayBytesAreTheirLatin1Characters) {
    // A Windows-1252 "é" and a cut two-byte sequence at the end.
    EXPECT_EQ(to_u32("caf\xE9"), U"caf\u00E9");
    EXPECT_EQ(to_utf8(to_u32("caf\xE9")), "café");
    EXPECT_EQ(to_u32("a\xC3"), U"a\u00C3");
    EXPECT_EQ(char_count("\xC3\xB1\xC3"), 2u);
}

TEST(Trimming, RemovesControlCharactersAndBlanksOnly) {
    struct Case {
        std::string in, both, left, right;
    };
    const std::vector<Case> cases = {
        {"  a b  ", "a b", "a b  ", "  a b"},
        {"\t\r\na\n", "a", "a\n", "\t\r\na"},
        {"", "", "", ""},
        {"   ", "", "", ""},
        {"\u00A0a\u00A0", "\u00A0a\u00A0", "\u00A0a\u00A0", "\u00A0a\u00A0"}, // a non-breaking space is text
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Trim(c.in), c.both) << "[" << c.in << "]";
        EXPECT_EQ(TrimLeft(c.in), c.left) << "[" << c.in << "]";
        EXPECT_EQ(TrimRight(c.in), c.right) << "[" << c.in << "]";
    }
}

TEST(LetterCase, SpanishAndNeighbouringLetters) {
    const std::vector<std::pair<std::string, std::string>> pairs = {
        {"ñandú", "ÑANDÚ"}, {"áéíóúü", "ÁÉÍÓÚÜ"}, {"çàèõ", "ÇÀÈÕ"}, {"abc xyz 123", "ABC XYZ 123"},
        {"łžčő", "ŁŽČŐ"},   {"ÿ", "Ÿ"},
    };
    for (const auto& [lower, upper] : pairs) {
        EXPECT_EQ(UpperCase(lower), upper);
        EXPECT_EQ(LowerCase(upper), lower);
        EXPECT_TRUE(SameText(lower, upper));
    }
    // Without a case pair of their own: unchanged both ways.
    for (std::string s : {"ß", "€", "÷×", "日本", "1-2"}) {
        EXPECT_EQ(UpperCase(s), s);
        EXPECT_EQ(LowerCase(s), s);
    }
    EXPECT_FALSE(SameText("Ñandu", "Nandu"));
}

TEST(Replacing, ReplaceAllIsOneLeftToRightPass) {
    struct Case {
        std::string s, from, to, expected;
    };
    const std::vector<Case> cases = {
        {"aaa", "a", "b", "bbb"},  {"abab", "ab", "", ""},   {"x", "", "y", "x"},
        {"aaaa", "aa", "a", "aa"}, {"ñ-ñ", "ñ", "n", "n-n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(replace_all(c.s, c.from, c.to), c.expected) << c.s;
    EXPECT_EQ(reduce_double_blanks("a    b"), "a  b");
    EXPECT_EQ(reduce_double_blanks("a   b"), "a  b");
    EXPECT_EQ(remove_chars("a'b`c\"d", "'`"), "abc\"d");
}

TEST(Lines, SplitAndJoin) {
    EXPECT_EQ(split_lines("a\r\nb\n"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(split_lines("a\n\nb"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_TRUE(split_lines("").empty());
    EXPECT_EQ(join_lines({"a", "", "b"}, ","), "a,,b");
}

TEST(Numbers, FloatToStrIsShortestWithAPoint) {
    const std::vector<std::pair<double, std::string>> cases = {
        {217.04, "217.04"}, {-217.04, "-217.04"},
        {0.1 + 0.2, "0.3"}, {1.0 / 3, "0.333333333333333"},
        {2.5, "2.5"},       {0.0, "0"},
        {-0.0, "0"},        {5, "5"},
        {-12, "-12"},       {123456789012345.0, "123456789012345"},
        {1e15, "1E15"},     {1e20, "1E20"},
        {1e-5, "1E-5"},     {1.5e-7, "1.5E-7"},
        {0.0001, "0.0001"},
    };
    for (const auto& [v, expected] : cases)
        EXPECT_EQ(FloatToStr(v), expected);
}

TEST(Numbers, StrToFloatDefReadsTheLongestNumberPrefix) {
    struct Case {
        std::string s;
        double v;
        bool ok;
    };
    const std::vector<Case> cases = {
        {"12.5", 12.5, true}, {" 12.5 ", 12.5, true}, {"217.04", 217.04, true},  {"-3.25e2", -325, true},
        {"+.5", 0.5, true},   {"5.", 5, true},        {"1E3", 1000, true},       {"12,5", 12, false},
        {"10kg", 10, false},  {"1e", 1, false},       {"1e+", 1, false},         {"1.2.3", 1.2, false},
        {"", 0, false},       {"abc", 0, false},      {".", 0, false},           {"-", 0, false},
        {"1e-400", 0, false}, {"-1e-400", 0, false},  {"0.0001e-400", 0, false},
    };
    for (const auto& c : cases) {
        bool ok = !c.ok;
        EXPECT_EQ(StrToFloatDef(c.s, &ok), c.v) << "[" << c.s << "]";
        EXPECT_EQ(ok, c.ok) << "[" << c.s << "]";
    }
    bool ok = true;
    EXPECT_EQ(StrToFloatDef("1e400", &ok), HUGE_VAL);
    EXPECT_FALSE(ok);
    EXPECT_EQ(StrToFloatDef("-12345678901234567890e300"), -HUGE_VAL);
}

TEST(Numbers, WholeNumbers) {
    struct Case {
        std::string s;
        bool ok;
        long long v;
    };
    const std::vector<Case> cases = {
        {"42", true, 42}, {" 42 ", true, 42}, {"+7", true, 7},   {"-7", true, -7},
        {"0", true, 0},   {"+-5", false, 0},  {"+", false, 0},   {"4.0", false, 0},
        {"", false, 0},   {"80a", false, 0},  {"- 5", false, 0}, {"99999999999999999999", false, 0},
    };
    for (const auto& c : cases) {
        long long v = -99;
        EXPECT_EQ(TryStrToInt(c.s, v), c.ok) << "[" << c.s << "]";
        if (c.ok) {
            EXPECT_EQ(v, c.v) << "[" << c.s << "]";
        }
        EXPECT_EQ(StrToIntDef(c.s, -1), c.ok ? c.v : -1) << "[" << c.s << "]";
    }
    EXPECT_EQ(IntToStr(-9007199254740993LL), "-9007199254740993");
}

} // namespace
} // namespace rez
