/*
 * Tests the helpers that read compact yyyyMMdd dates, take values from XML elements, clean text
 * for XML, pad with zeros, quote text and split fields. Reading a compact date rewrites the
 * process-wide short date format, so ShortDateFormatGuard saves it on construction and puts it
 * back on destruction wherever a test may change it, the XmlValues fixture included. One XML
 * document holds an element for each reading rule, and the fixture's tests read it by element
 * name. The parameterized cases define a stream operator so that a failure names its input.
 */
#include "util/funcionesX.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace rez {
namespace {

// Keeps the process-wide short date format as the test found it.
class ShortDateFormatGuard {
public:
    ShortDateFormatGuard() : saved_(ShortDateFormat()) {}
    // Restoring in the destructor also covers a test that an assertion ends early.
    ~ShortDateFormatGuard() { SetShortDateFormat(saved_); }

private:
    std::string saved_;
};

struct CompactDateCase {
    std::string text;
    int y, m, d; // 0,0,0: not a date
    friend std::ostream& operator<<(std::ostream& o, const CompactDateCase& c) {
        return o << '"' << c.text << '"';
    }
};

class CompactDate : public testing::TestWithParam<CompactDateCase> {};

TEST_P(CompactDate, ReadsYearMonthDayOrGivesZero) {
    const auto& c = GetParam();
    // The guard is needed because reading a compact date changes the process-wide format, as the
    // next test shows; a case with year 0 expects 0, the value returned for text that is no date.
    ShortDateFormatGuard guard;
    TDateTime expected = c.y ? EncodeDate(c.y, c.m, c.d) : 0;
    EXPECT_EQ(strYYYYMMDDtodate(c.text), expected) << "text: \"" << c.text << "\"";
}

// The year is the first four characters, the month the next two and the day whatever remains up to
// the eighth, each converted as an integer; so 2024013 reads day 3, and 18991230 expects 0, which
// is also that day's serial.
INSTANTIATE_TEST_SUITE_P(
    Cases, CompactDate,
    testing::Values(CompactDateCase{"20240131", 2024, 1, 31},
                    CompactDateCase{"20240131XYZ", 2024, 1, 31}, // after the eighth: ignored
                    CompactDateCase{"2024013", 2024, 1, 3},      // the day is what is left
                    CompactDateCase{"20240229", 2024, 2, 29}, CompactDateCase{"20240230", 0, 0, 0},
                    CompactDateCase{"20230229", 0, 0, 0}, CompactDateCase{"20241301", 0, 0, 0},
                    CompactDateCase{"20240100", 0, 0, 0}, CompactDateCase{"00000101", 0, 0, 0},
                    CompactDateCase{"202401", 0, 0, 0}, CompactDateCase{"2024", 0, 0, 0},
                    CompactDateCase{"", 0, 0, 0}, CompactDateCase{"2024-1-5", 0, 0, 0},
                    CompactDateCase{"ABCD0101", 0, 0, 0}, CompactDateCase{"18991230", 0, 0, 0},
                    // Each part may start with blanks, as the integer conversion skips them;
                    // blanks after digits, or a part of blanks only, are no number.
                    CompactDateCase{"2024 131", 2024, 1, 31}, CompactDateCase{" 2024131", 0, 0, 0},
                    CompactDateCase{"   1 1 1", 1, 1, 1}, CompactDateCase{"20241 31", 0, 0, 0},
                    CompactDateCase{"2024  31", 0, 0, 0}, CompactDateCase{"202401  ", 0, 0, 0},
                    CompactDateCase{"2024 1 3", 2024, 1, 3}));

// Writing formats with the pattern passed in and leaves the global format as it was set, while
// reading sets it to dd/MM/yyyy whatever the text.
TEST(CompactDateFormat, ReadingSetsTheShortDateFormatWritingDoesNot) {
    ShortDateFormatGuard guard;
    SetShortDateFormat("yyyy-mm-dd");
    EXPECT_EQ(strYYYYMMDDtostr("20240131", "dd/MM/yyyy"), "31/01/2024");
    EXPECT_EQ(ShortDateFormat(), "yyyy-mm-dd");
    // Even a text that is not a date leaves the format set for the rest of the run.
    strYYYYMMDDtodate("no es fecha");
    EXPECT_EQ(ShortDateFormat(), "dd/MM/yyyy");
}

struct CompactToTextCase {
    std::string text, format, expected;
    friend std::ostream& operator<<(std::ostream& o, const CompactToTextCase& c) {
        return o << '"' << c.text << "\" with " << c.format;
    }
};

class CompactToText : public testing::TestWithParam<CompactToTextCase> {};

TEST_P(CompactToText, WritesTheDateWithThePattern) {
    const auto& c = GetParam();
    EXPECT_EQ(strYYYYMMDDtostr(c.text, c.format), c.expected) << "text: \"" << c.text << "\"";
}

// Characters after the eighth are ignored, and an empty or impossible date gives an empty string
// rather than a formatted zero serial.
INSTANTIATE_TEST_SUITE_P(Cases, CompactToText,
                         testing::Values(CompactToTextCase{"20240131", "dd/MM/yyyy", "31/01/2024"},
                                         CompactToTextCase{"20240305XYZ", "dd/MM/yyyy", "05/03/2024"},
                                         CompactToTextCase{"20240305", "yyyyMMdd", "20240305"},
                                         CompactToTextCase{"20240305", "yyyy-MM-dd", "2024-03-05"},
                                         CompactToTextCase{"", "dd/MM/yyyy", ""},
                                         CompactToTextCase{"20240230", "dd/MM/yyyy", ""}));

// One document for every element reading rule.
const char* const kDocumento = R"(<?xml version="1.0" encoding="UTF-8"?>
<r xmlns:ns="urn:rez">
  <Nombre>  Ñandú &amp; Cía  </Nombre>
  <Pregunta>¿Qué?</Pregunta>
  <nombre>minuscula</nombre>
  <Vacio/>
  <VacioAbierto></VacioAbierto>
  <Blancos>   </Blancos>
  <Anidado><Interno>adentro</Interno></Anidado>
  <Mixto>texto<b/>mas</Mixto>
  <Cdata><![CDATA[escondido]]></Cdata>
  <ns:Local>prefijado</ns:Local>
  <Dup>primero</Dup>
  <Dup>segundo</Dup>
  <DupEstructurado><x/></DupEstructurado>
  <DupEstructurado>tarde</DupEstructurado>
  <Monto>12.50</Monto>
  <MontoNeg> -3.25e2 </MontoNeg>
  <MontoLimpio>1'500.5?</MontoLimpio>
  <MontoInfinito>1e999</MontoInfinito>
  <MontoInfinitoNeg>-1.5e400</MontoInfinitoNeg>
  <Fecha1>2024/01/31 12:00:00</Fecha1>
  <Fecha2>2024-01-31</Fecha2>
  <Fecha3>31/01/2024</Fecha3>
  <Fecha4>20240131</Fecha4>
  <FechaMala>2024-02-30</FechaMala>
</r>)";

// SetUp parses the shared document and keeps its root element; the guard member restores the short
// date format after every test.
class XmlValues : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(doc_.load_string(kDocumento));
        root_ = doc_.document_element();
    }
    pugi::xml_document doc_;
    pugi::xml_node root_;
    ShortDateFormatGuard guard_;
};

TEST_F(XmlValues, StrTakesOnlyAWholeTextContentOfTheFirstDirectChild) {
    // Text is returned only when the first direct child of that name holds one plain text node, so
    // empty, blank-only, nested, mixed and CDATA content read as empty. The text comes back
    // cleaned: the ampersand the parser decoded from &amp; becomes amp;, accents and question
    // marks go, and outer blanks are trimmed. A prefixed element matches by its local name and by
    // its full name.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Nombre", "Nandu amp; Cia"},
        {"Pregunta", "Que"},
        {"nombre", "minuscula"}, // names compare with their case
        {"NOMBRE", ""},
        {"Ausente", ""},
        {"Vacio", ""},
        {"VacioAbierto", ""},
        {"Blancos", ""},
        {"Anidado", ""},
        {"Interno", ""}, // a grandchild is not a child
        {"Mixto", ""},
        {"Cdata", ""},
        {"Local", "prefijado"},
        {"ns:Local", "prefijado"},
        {"Dup", "primero"},
        {"DupEstructurado", ""}, // the first of the name decides, even when a later one has text
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(IXmlValorStr(root_, name), expected) << name;
}

TEST_F(XmlValues, RealReadsAPointDecimalAfterCleaning) {
    // The text is cleaned before a conversion that takes a point as the decimal mark, so 1'500.5?
    // loses its apostrophe and question mark and reads 1500.5; blanks around -3.25e2 are allowed,
    // and a missing element or one without plain text gives 0.
    const std::vector<std::pair<std::string, double>> cases = {
        {"Monto", 12.5},
        {"MontoNeg", -325},
        {"MontoLimpio", 1500.5},
        {"Ausente", 0},
        {"Vacio", 0},
        {"Cdata", 0},
        // Beyond a double: read as a text that is no number, never as infinity.
        {"MontoInfinito", 0},
        {"MontoInfinitoNeg", 0},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_DOUBLE_EQ(IXmlValorReal(root_, name), expected) << name;
}

TEST_F(XmlValues, DateReadsThePositionsOfItsFormat) {
    struct Case {
        std::string name, format;
        int y, m, d;
    };
    // The formats yyyy/MM/dd, yyyy-MM-dd and dd/MM/yyyy read digits at fixed places: for
    // yyyy/MM/dd the year at 0, the month at 5 and the day at 8, so separators and any time after
    // them play no part. Any other format string, even an empty one, reads the text as a compact
    // date, where Fecha2's dashes fail.
    const std::vector<Case> cases = {
        {"Fecha1", "yyyy/MM/dd", 2024, 1, 31}, // the time is beyond the tenth character
        {"Fecha2", "yyyy/MM/dd", 2024, 1, 31}, // separators are not checked
        {"Fecha2", "yyyy-MM-dd", 2024, 1, 31},
        {"Fecha1", "yyyy-MM-dd", 2024, 1, 31},
        {"Fecha3", "dd/MM/yyyy", 2024, 1, 31},
        {"Fecha4", "yyyyMMdd", 2024, 1, 31}, // any other format: the text is the compact date
        {"Fecha4", "", 2024, 1, 31},
        {"Fecha1", "YYYY/MM/DD", 0, 0, 0}, // the format names compare exactly
        {"Fecha2", "", 0, 0, 0},
        {"Fecha3", "yyyy-MM-dd", 0, 0, 0},
        {"Fecha4", "dd/MM/yyyy", 0, 0, 0},
        {"FechaMala", "yyyy-MM-dd", 0, 0, 0},
        {"Ausente", "yyyy-MM-dd", 0, 0, 0},
        {"Cdata", "", 0, 0, 0},
    };
    for (const auto& c : cases) {
        TDateTime expected = c.y ? EncodeDate(c.y, c.m, c.d) : 0;
        EXPECT_EQ(IXmlValorDate(root_, c.name, c.format), expected) << c.name << " with " << c.format;
    }
}

struct EscXmlCase {
    std::string in, out, why;
    // The reason text doubles as the printed name of a failing case.
    friend std::ostream& operator<<(std::ostream& o, const EscXmlCase& c) { return o << c.why; }
};

class EscXmlSteps : public testing::TestWithParam<EscXmlCase> {};

TEST_P(EscXmlSteps, CleansCharacters) {
    const auto& c = GetParam();
    EXPECT_EQ(EscXml(c.in), c.out) << c.why;
}

// Ampersands become amp; and angle brackets are removed. Spanish accented letters lose their
// marks, and pairs left by UTF-8 misread as Windows-1252 map back before line breaks are removed,
// so a break between the two characters keeps them from pairing. Apostrophes and question marks
// are dropped, the right single quote becomes a blank, most other characters up to U+00FF are
// deleted while higher ones stay, and a byte that is not valid UTF-8 becomes U+FFFD.
INSTANTIATE_TEST_SUITE_P(
    Cases, EscXmlSteps,
    testing::Values(EscXmlCase{"", "", "empty"}, EscXmlCase{"a&b", "aamp;b", "ampersand"},
                    EscXmlCase{"&lt;", "amp;lt;", "no ampersand remains"},
                    EscXmlCase{"<b>x</b>", "bx/b", "angle brackets removed"},
                    EscXmlCase{"ÁÉÍÓÚáéíóú", "AEIOUaeiou", "Spanish vowels"}, EscXmlCase{"Ññ", "Nn", "eñe"},
                    EscXmlCase{"Ã±Ã³Ã\u00ADÃ\u2018", "noiN", "UTF-8 read as Windows-1252"},
                    EscXmlCase{"Ã", "A", "lone A tilde"},
                    EscXmlCase{"Ã\n±", "A", "the line break goes after the pair steps"},
                    EscXmlCase{"a\r\nb", "ab", "line breaks"}, EscXmlCase{"¿Qué?", "Que", "question marks"},
                    EscXmlCase{"\u0081x", "x", "U+0081"}, EscXmlCase{"O'Neil", "ONeil", "apostrophe"},
                    EscXmlCase{"it\u2019s", "it s", "right single quote"},
                    EscXmlCase{"über ça à 25°C a\u00A0b ¡ya!", "ber a  25C ab ya!", "the Latin-1 range"},
                    EscXmlCase{"\u008A\u008B\u00FF\u0100", "\u008A\u0100", "range bounds"},
                    EscXmlCase{"€ \u2018 日本", "€ \u2018 日本", "above U+00FF kept"},
                    EscXmlCase{"caf\xE9", "caf\uFFFD", "a byte that is no UTF-8 is U+FFFD"}));

// Length is counted in characters, so ñ, two bytes in UTF-8, counts once and gets two zeros; a
// text at or past the count, or a count of zero or less, comes back as it was.
TEST(Padding, PongoCantidadCerosCountsCharacters) {
    struct Case {
        std::string s;
        int cant;
        bool adelante;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"42", 5, true, "00042"},     {"42", 5, false, "42000"}, {"123456", 5, true, "123456"},
        {"12345", 5, false, "12345"}, {"", 3, true, "000"},      {"ñ", 3, true, "00ñ"},
        {"7", 0, true, "7"},          {"7", -2, false, "7"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PongoCantidadCeros(c.s, c.cant, c.adelante), c.expected) << c.s << " " << c.cant;
}

// Only the space character turns into 0; tabs and letters stay.
TEST(Padding, PongoCerosTurnsBlanksOnly) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {" 12 4", "01204"}, {"", ""}, {"  ", "00"}, {"abc", "abc"}, {"\t1", "\t1"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(pongo_ceros(in), out) << in;
}

// Every result sits between apostrophes, and apostrophes inside are removed; replace turns double
// quotes into blanks and drops backticks, and trim strips outer blanks unless that would leave
// nothing.
TEST(Quoting, StrQuotedForLogLines) {
    struct Case {
        std::string s;
        bool replace, trim;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"O'Neil \"Jr\"", true, true, "'ONeil  Jr'"},
        {"   ", true, true, "'   '"}, // trimming to nothing keeps the blanks
        {"\" \"", true, true, "'   '"},
        {"", true, true, "''"},
        {"`a`'b'", true, true, "'ab'"},
        {" Ñandú ", true, true, "'Ñandú'"},
        {" x ", true, false, "' x '"},
        {"a\"b", false, true, "'a\"b'"},
        {"O'Neil", false, false, "'ONeil'"}, // apostrophes go whatever the options
    };
    for (const auto& c : cases)
        EXPECT_EQ(StrQuoted(c.s, c.replace, c.trim), c.expected) << c.s;
}

// Fields count from 1, and index 0 or one past the last gives an empty string; trim strips the
// blanks around the chosen field.
TEST(Fields, SacoCampo) {
    struct Case {
        std::string s;
        int i;
        char del;
        bool trim;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"a=1", 1, '=', false, "a"},         {"a=1", 2, '=', false, "1"},
        {"a=1", 3, '=', false, ""},          {"/ALIAS=MIBASE", 2, '=', false, "MIBASE"},
        {"\"a,b\",c", 1, ',', false, "a,b"}, // quoted delimiter kept, quotes removed
        {"\"a,b\",c", 2, ',', false, "c"},   {"x|y", 1, ',', false, "x"}, // a vertical bar always separates
        {"x|y", 2, ',', false, "y"},         {"\"x|y\",z", 2, ',', false, "y"}, // even inside quotes
        {"3/5", 1, '/', false, "3"},         {"a,,b", 2, ',', false, ""},
        {"a,,b", 3, ',', false, "b"},        {" a , b ", 2, ',', true, "b"},
        {" a , b ", 2, ',', false, " b "},   {"", 1, ',', false, ""},
        {"a,b", 0, ',', false, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(saco_campo(c.s, c.i, c.del, c.trim), c.expected) << c.s << " field " << c.i;
}

} // namespace
} // namespace rez
