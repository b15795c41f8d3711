/*
 * Tests the date helpers, where a TDateTime holds the days since 30 December 1899 in its whole
 * part and the time of day as its fraction. The cases move from known serials and a round trip
 * over every day of two centuries, through the validity rules, to time fractions, FormatDateTime
 * patterns and reading text in the order of the process-wide short date format. Invalid parts give
 * 0, which is also the serial of the origin day.
 */
#include "util/fechas.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace rez {
namespace {

TEST(Dates, DayCountFrom30December1899) {
    struct Case {
        int y, m, d;
        double serial;
    };
    // 1900 counts as a common year: 1 January is 2, 1 February is 31 days later at 33, and 28 more
    // days give 61 for 1 March.
    const std::vector<Case> cases = {
        {1899, 12, 30, 0},    {1899, 12, 31, 1},  {1900, 1, 1, 2},         {1900, 3, 1, 61},
        {2024, 1, 31, 45322}, {1899, 12, 29, -1}, {9999, 12, 31, 2958465},
    };
    for (const auto& c : cases) {
        // -7 is no serial that these dates produce, so the check shows the call wrote its result.
        TDateTime out = -7;
        EXPECT_TRUE(TryEncodeDate(c.y, c.m, c.d, out));
        EXPECT_EQ(out, c.serial) << c.y << "-" << c.m << "-" << c.d;
        int y, m, d;
        DecodeDate(c.serial, y, m, d);
        EXPECT_EQ(std::vector<int>({y, m, d}), std::vector<int>({c.y, c.m, c.d}));
    }
}

TEST(Dates, EveryDayOfTwoCenturiesRoundTrips) {
    const TDateTime from = EncodeDate(1900, 1, 1), to = EncodeDate(2100, 12, 31);
    for (TDateTime t = from; t <= to; t += 1) {
        int y, m, d;
        DecodeDate(t + 0.75, y, m, d); // the time of day does not move the date
        ASSERT_TRUE(IsValidDate(y, m, d)) << t;
        ASSERT_EQ(EncodeDate(y, m, d), t) << y << "-" << m << "-" << d;
    }
}

TEST(Dates, InvalidPartsGiveZero) {
    struct Case {
        int y, m, d;
        bool valid;
    };
    // 2000 keeps 29 February under the 400-year rule while 1900 and 2100 lose it, and years
    // outside 1 to 9999 fail.
    const std::vector<Case> cases = {
        {2024, 2, 29, true},  {2023, 2, 29, false}, {1900, 2, 29, false}, {2000, 2, 29, true},
        {2100, 2, 29, false}, {2024, 2, 30, false}, {2024, 4, 31, false}, {2024, 13, 1, false},
        {2024, 0, 1, false},  {2024, 1, 0, false},  {2024, 1, -1, false}, {0, 1, 1, false},
        {10000, 1, 1, false}, {1, 1, 1, true},
    };
    for (const auto& c : cases) {
        TDateTime out = -7;
        EXPECT_EQ(TryEncodeDate(c.y, c.m, c.d, out), c.valid) << c.y << "-" << c.m << "-" << c.d;
        if (!c.valid) {
            EXPECT_EQ(out, 0);
            EXPECT_EQ(EncodeDate(c.y, c.m, c.d), 0);
        }
    }
}

TEST(Dates, TimeOfDayIsTheFraction) {
    EXPECT_EQ(EncodeTime(12, 0, 0), 0.5);
    EXPECT_EQ(EncodeTime(6, 0, 0), 0.25);
    for (auto [h, n, s] : std::vector<std::tuple<int, int, int>>{{0, 0, 0}, {13, 7, 9}, {23, 59, 59}}) {
        int hh, nn, ss;
        // Adding whole days must not shift the decoded time, and 23:59:59 must not round up into
        // the next day.
        DecodeTime(EncodeDate(2024, 3, 5) + EncodeTime(h, n, s), hh, nn, ss);
        EXPECT_EQ(std::vector<int>({hh, nn, ss}), std::vector<int>({h, n, s}));
    }
    EXPECT_EQ(DateOf(EncodeDate(2024, 3, 5) + EncodeTime(23, 59, 59)), EncodeDate(2024, 3, 5));
}

TEST(Dates, FormatDateTimePatterns) {
    const TDateTime d = EncodeDate(2024, 3, 5) + EncodeTime(13, 7, 9);
    // Letters match in either case, so MM and mm both mean the month and nn means minutes, and
    // single letters drop the leading zero.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"yyyyMMdd", "20240305"},
        {"dd/MM/yyyy", "05/03/2024"},
        {"DD.MM.YYYY", "05.03.2024"},
        {"d/m/yy", "5/3/24"},
        {"yyyy-mm-dd hh:nn:ss", "2024-03-05 13:07:09"},
        {"", ""},
    };
    for (const auto& [pattern, expected] : cases)
        EXPECT_EQ(FormatDateTime(pattern, d), expected) << pattern;
    EXPECT_EQ(FormatDateTime("yyyy", EncodeDate(987, 6, 5)), "0987");
}

TEST(Dates, FormatDateTimeCutsFractionsOfASecond) {
    const TDateTime dia = EncodeDate(2024, 3, 5);
    const double segundo = 1.0 / 86400;
    struct Caso {
        TDateTime valor;
        const char* esperado;
    };
    // The seconds are cut, not rounded, so no fraction carries into the next second, minute, hour
    // or day.
    for (const Caso& c : std::initializer_list<Caso>{
             {dia + EncodeTime(14, 7, 9) + 0.7 * segundo, "05/03/2024 14:07:09"},
             {dia + EncodeTime(14, 7, 9) + 0.5 * segundo, "05/03/2024 14:07:09"},
             {dia + EncodeTime(14, 7, 59) + 0.999 * segundo, "05/03/2024 14:07:59"},
             {dia + EncodeTime(14, 59, 59) + 0.6 * segundo, "05/03/2024 14:59:59"},
             // The last second of a day stays in that day.
             {dia + EncodeTime(23, 59, 59) + 0.9 * segundo, "05/03/2024 23:59:59"},
             // A whole second stored a hair below itself is still that second.
             {dia + EncodeTime(14, 7, 9) - 1e-11, "05/03/2024 14:07:09"},
             {dia + EncodeTime(14, 7, 9), "05/03/2024 14:07:09"},
         })
        EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn:ss", c.valor), c.esperado) << c.esperado;
}

// The fixture copies the short date format when it is built and writes it back in TearDown, since
// each case below sets it.
class ShortDates : public testing::Test {
protected:
    void TearDown() override { SetShortDateFormat(saved_); }
    std::string saved_ = ShortDateFormat();
};

TEST_F(ShortDates, ReadInTheOrderOfTheShortDateFormat) {
    struct Case {
        std::string format, text;
        int y, m, d; // 0: not a date
    };
    // The text's separators need not match the format's, blanks around it are trimmed and 24
    // becomes 2024; a missing, empty or doubled field, trailing text or a five-digit year gives
    // false and 0.
    const std::vector<Case> cases = {
        {"dd/MM/yyyy", "31/01/2024", 2024, 1, 31},
        {"dd/MM/yyyy", " 31-1-2024 ", 2024, 1, 31},
        {"dd/MM/yyyy", "31/01/24", 2024, 1, 31},
        {"yyyy-MM-dd", "2024-01-31", 2024, 1, 31},
        {"MM/dd/yyyy", "01/31/2024", 2024, 1, 31},
        {"dd/MM/yyyy", "30/02/2024", 0, 0, 0},
        {"dd/MM/yyyy", "31/01", 0, 0, 0},
        {"dd/MM/yyyy", "31/01/", 0, 0, 0},
        {"dd/MM/yyyy", "31/01/2024x", 0, 0, 0},
        {"dd/MM/yyyy", "31//01/2024", 0, 0, 0},
        {"dd/MM/yyyy", "abc", 0, 0, 0},
        {"dd/MM/yyyy", "", 0, 0, 0},
        {"dd/MM/yyyy", "31/01/20245", 0, 0, 0},
    };
    for (const auto& c : cases) {
        SetShortDateFormat(c.format);
        TDateTime out = -7;
        EXPECT_EQ(TryStrToDate(c.text, out), c.y != 0) << c.format << " [" << c.text << "]";
        EXPECT_EQ(out, c.y ? EncodeDate(c.y, c.m, c.d) : 0) << c.format << " [" << c.text << "]";
    }
}

} // namespace
} // namespace rez
