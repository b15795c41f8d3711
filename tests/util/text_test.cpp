#include "util/text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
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

// Every decoder gives valid UTF-8, whatever the bytes: one U+FFFD for each maximal piece that
// is not a character, and the bytes around it read as they are.
TEST(Decoding, Utf8IsStrict) {
    const std::string R = "\uFFFD";
    struct Case {
        const char* por_que;
        std::string bytes, texto;
    };
    const std::vector<Case> cases = {
        {"valid, one to four bytes", "a\xC3\xB1\xE2\x82\xAC\xF0\x9D\x84\x9E", "añ€𝄞"},
        {"overlong NUL", "a\xC0\x80z", "a" + R + R + "z"},
        {"overlong slash, three bytes", "a\xE0\x80\xAFz", "a" + R + R + R + "z"},
        {"overlong, four bytes", "\xF0\x80\x80\x80", R + R + R + R},
        {"high surrogate", "a\xED\xA0\x80z", "a" + R + R + R + "z"},
        {"low surrogate", "\xED\xBF\xBF", R + R + R},
        {"above U+10FFFF", "\xF4\x90\x80\x80", R + R + R + R},
        {"bytes no sequence starts with", "\xF5\x80|\xFF|\xC1\xBF", R + R + "|" + R + "|" + R + R},
        {"a stray continuation byte", "a\x80z", "a" + R + "z"},
        {"cut at the end", "ab\xE2\x82", "ab" + R},
        {"cut before an ASCII byte", "\xE2\x82z", R + "z"},
        {"cut before another sequence", "\xF0\x9D\xC3\xB1", R + "ñ"},
        {"Windows-1252 in a UTF-8 text", "caf\xE9!", "caf" + R + "!"},
        {"largest character", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
        {"NUL is a character: the cleaning removes it", std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(desde_utf8(c.bytes), c.texto) << c.por_que;
        EXPECT_EQ(to_utf8(to_u32(c.bytes)), c.texto) << c.por_que;
    }
    EXPECT_EQ(char_count("\xC3\xB1\xC3"), 2u);
    EXPECT_EQ(left_chars("a\xC0\x80z", 2), "a" + R);
}

TEST(Decoding, Utf16ReplacesWholeCodeUnits) {
    const std::string R = "\uFFFD";
    // Little-endian code units; each case is also run big-endian.
    struct Case {
        const char* por_que;
        std::vector<unsigned> unidades;
        bool byte_suelto; // an odd last byte after the units
        std::string texto;
    };
    const std::vector<Case> cases = {
        {"letters and a pair", {'N', 0xF1, 0x20AC, 0xD834, 0xDD1E}, false, "Nñ€𝄞"},
        {"high surrogate before a letter", {'a', 0xD800, 'b', 'c'}, false, "a" + R + "bc"},
        {"low surrogate alone", {'a', 0xDC00, 'b'}, false, "a" + R + "b"},
        {"two high surrogates", {0xD800, 0xD800, 0xDC00}, false, R + "\U00010000"},
        {"high surrogate last", {'a', 0xDBFF}, false, "a" + R},
        {"odd byte at the end", {'a', 'b'}, true, "ab" + R},
        {"NUL code unit", {'a', 0, 'b'}, false, std::string("a\0b", 3)},
    };
    for (const auto& c : cases) {
        std::string le, be;
        for (unsigned u : c.unidades) {
            le += {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
            be += {static_cast<char>(u >> 8), static_cast<char>(u & 0xFF)};
        }
        if (c.byte_suelto) {
            le += 'x';
            be += 'x';
        }
        EXPECT_EQ(desde_utf16(le, false), c.texto) << c.por_que;
        EXPECT_EQ(desde_utf16(be, true), c.texto) << c.por_que;
    }
}

TEST(Decoding, Windows1252) {
    EXPECT_EQ(desde_1252("caf\xE9 \x80 \x93x\x94 \xD1"), "café € “x” Ñ");
    // The bytes the code page leaves undefined keep their code point, for EscXml to remove.
    EXPECT_EQ(desde_1252("\x81\x8D\x8F\x90\x9D"), "\u0081\u008D\u008F\u0090\u009D");
    EXPECT_EQ(desde_1252(std::string("\0\x01", 2)), std::string("\0\x01", 2));
}

TEST(Decoding, CodePointsWithoutAUtf8FormAreWrittenAsReplacement) {
    EXPECT_EQ(to_utf8(char32_t{0xD800}), "\uFFFD");
    EXPECT_EQ(to_utf8(char32_t{0xDFFF}), "\uFFFD");
    EXPECT_EQ(to_utf8(char32_t{0x110000}), "\uFFFD");
    EXPECT_EQ(to_utf8(char32_t{0x10FFFF}), "\xF4\x8F\xBF\xBF");
    EXPECT_EQ(to_utf8(U"a\xD800z"), "a\uFFFDz");
}

TEST(Cleaning, LineBreaksBecomeOneBlankAndControlsGo) {
    struct Case {
        std::string in, celda, log;
    };
    const std::vector<Case> cases = {
        {"ana\r\nlopez", "ana lopez", "ana lopez"},
        {"ana\rlopez\nperez", "ana lopez perez", "ana lopez perez"},
        {"a\n\r\nb", "a  b", "a  b"},
        {"a\r\r\nb", "a  b", "a  b"},
        {std::string("a\0b\x01\x1B[31mc\x1F", 11), "ab[31mc", "ab[31mc"},
        {"tab\tkept", "tab\tkept", "tab\tkept"},
        {"del\x7F and \xC2\x9B"
         "c1",
         "del\x7F and \xC2\x9B"
         "c1",
         "del and c1"},
        {"bad \xC0\x80 utf8\xE2\x82", "bad \uFFFD\uFFFD utf8\uFFFD", "bad \uFFFD\uFFFD utf8\uFFFD"},
        {"Ñandú €", "Ñandú €", "Ñandú €"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(limpio_texto_celda(c.in), c.celda) << "[" << c.in << "]";
        EXPECT_EQ(limpio_linea_log(c.in), c.log) << "[" << c.in << "]";
    }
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

// Rounded to 15 digits the largest doubles would pass the largest one and read back as
// infinite: those get their shortest exact text, every other value keeps its 15 digits.
TEST(Numbers, FloatToStrKeepsTheLargestDoublesFinite) {
    const double mayor = std::numeric_limits<double>::max();
    struct Case {
        double v;
        std::string texto;
    };
    const std::vector<Case> cases = {
        {mayor, "1.7976931348623157E308"},
        {-mayor, "-1.7976931348623157E308"},
        {std::nextafter(mayor, 0.0), "1.7976931348623155E308"},
        {1.7976931348623149e308, "1.79769313486231E308"},
        {1.7e308, "1.7E308"},
    };
    for (const auto& [v, texto] : cases) {
        const std::string escrito = FloatToStr(v);
        EXPECT_EQ(escrito, texto) << v;
        bool ok = false;
        const double leido = StrToFloatDef(escrito, &ok);
        EXPECT_TRUE(ok && std::isfinite(leido)) << escrito;
    }
}

TEST(Numbers, FloatToStrRefusesWhatHasNoLiteral) {
    for (double v : {HUGE_VAL, -HUGE_VAL, std::nan(""), HUGE_VAL - HUGE_VAL, 1e308 * 10})
        EXPECT_THROW(FloatToStr(v), ValorNoFinito) << v;
}

TEST(Numbers, StrToFloatDefReadsTheLongestNumberPrefix) {
    struct Case {
        std::string s;
        double v;
        bool ok;
    };
    const std::vector<Case> cases = {
        {"12.5", 12.5, true},
        {" 12.5 ", 12.5, true},
        {"217.04", 217.04, true},
        {"-3.25e2", -325, true},
        {"+.5", 0.5, true},
        {"5.", 5, true},
        {"1E3", 1000, true},
        {"12,5", 12, false},
        {"10kg", 10, false},
        {"1e", 1, false},
        {"1e+", 1, false},
        {"1.2.3", 1.2, false},
        {"", 0, false},
        {"abc", 0, false},
        {".", 0, false},
        {"-", 0, false},
        {"1e-400", 0, false},
        {"-1e-400", 0, false},
        {"0.0001e-400", 0, false},
        // Beyond a double: no number at all, never infinity.
        {"1e999", 0, false},
        {"-1e999", 0, false},
        {"1e400", 0, false},
        {"1e999kg", 0, false},
        {"-12345678901234567890e300", 0, false},
        {"1.7e308", 1.7e308, true},
    };
    for (const auto& c : cases) {
        bool ok = !c.ok;
        EXPECT_EQ(StrToFloatDef(c.s, &ok), c.v) << "[" << c.s << "]";
        EXPECT_EQ(ok, c.ok) << "[" << c.s << "]";
    }
    std::string muchos_digitos(400, '9');
    bool ok = true;
    EXPECT_EQ(StrToFloatDef(muchos_digitos, &ok), 0);
    EXPECT_FALSE(ok);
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
