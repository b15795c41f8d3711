// The conversions of numbers and dates must read and write the same texts whatever the process
// locale: the window takes the user's locale at start, and Uruguay writes "12,5".
#include "util/fechas.h"
#include "util/funcionesX.h"
#include "util/text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <string>

namespace rez {
namespace {

class CommaLocale : public testing::Test {
protected:
    void SetUp() override {
        saved_ = std::setlocale(LC_ALL, nullptr);
        if (!std::setlocale(LC_ALL, "es_UY.UTF-8"))
            GTEST_SKIP() << "locale es_UY.UTF-8 is not installed (locale-gen es_UY.UTF-8)";
        std::locale::global(std::locale("es_UY.UTF-8"));
        ASSERT_STREQ(std::localeconv()->decimal_point, ",") << "the locale must use a decimal comma";
    }
    void TearDown() override {
        std::locale::global(std::locale::classic());
        std::setlocale(LC_ALL, saved_.c_str());
    }
    std::string saved_;
};

TEST_F(CommaLocale, NumbersKeepTheirPoint) {
    EXPECT_EQ(FloatToStr(217.04), "217.04");
    EXPECT_EQ(FloatToStr(0.1 + 0.2), "0.3");
    EXPECT_EQ(FloatToStr(1.5e-7), "1.5E-7");
    EXPECT_EQ(StrToFloatDef("217.04"), 217.04);
    EXPECT_EQ(StrToFloatDef("-3.25e2"), -325);
    EXPECT_EQ(StrToFloatDef("12,5"), 12); // the comma is not a separator here either

    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string("<r><Monto>12.50</Monto><Coma>12,50</Coma></r>"));
    EXPECT_EQ(IXmlValorReal(doc.document_element(), "Monto"), 12.5);
    EXPECT_EQ(IXmlValorReal(doc.document_element(), "Coma"), 12);
}

TEST_F(CommaLocale, DatesKeepTheirTexts) {
    const TDateTime d = EncodeDate(2024, 1, 31) + EncodeTime(13, 7, 9);
    EXPECT_EQ(FormatDateTime("dd/MM/yyyy hh:nn:ss", d), "31/01/2024 13:07:09");
    EXPECT_EQ(strYYYYMMDDtodate("20240131"), EncodeDate(2024, 1, 31));
    EXPECT_EQ(strYYYYMMDDtostr("20240131", "dd/MM/yyyy"), "31/01/2024");
}

} // namespace
} // namespace rez
