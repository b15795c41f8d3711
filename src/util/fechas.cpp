/*
 * Converts between calendar dates and a day count whose day 0 is 30 December 1899, with the time
 * of day as the fraction, and reads and writes dates as text. Encoding subtracts kEpoch from
 * days_from_civil and decoding adds it back before civil_from_days, so both directions share one
 * reference. TryStrToDate takes its part order from the shared short date format, so
 * SetShortDateFormat changes how later texts are read.
 */
#include "util/fechas.h"

#include "util/text.h"

#include <cctype>
#include <chrono>
#include <cmath>
#include <ctime>

namespace rez {

namespace {
// Days from 0001-01-01 style civil computation (Howard Hinnant's algorithm).
long long days_from_civil(long long y, unsigned m, unsigned d) {
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}
// Inverse of days_from_civil: turns a day count back into year, month and day, also for days
// before the reference.
void civil_from_days(long long z, int& y, int& m, int& d) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long yy = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yy + (m <= 2));
}
// Day number of 1899-12-30 on the internal scale; subtracting it makes that date 0, so 1900-01-01
// encodes as 2.
const long long kEpoch = days_from_civil(1899, 12, 30);

// Shared by every caller in the process; TryStrToDate reads only the order of its d, m and y
// letters.
std::string g_short_date_format = "dd/MM/yyyy";

std::string two(int v) {
    std::string s = std::to_string(v);
    return s.size() < 2 ? "0" + s : s;
}
} // namespace

bool IsValidDate(int year, int month, int day) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
    static const int mdays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int dim = mdays[month - 1];
    // Divisible by 4 but not by 100, or by 400: 1900 is not leap, 2000 is.
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (month == 2 && leap) dim = 29;
    return day <= dim;
}

bool TryEncodeDate(int year, int month, int day, TDateTime& out) {
    if (!IsValidDate(year, month, day)) {
        // Failure leaves 0, which the rest of the system reads as no date.
        out = 0;
        return false;
    }
    out = static_cast<double>(days_from_civil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) -
                              kEpoch);
    return true;
}

TDateTime EncodeDate(int year, int month, int day) {
    TDateTime d = 0;
    TryEncodeDate(year, month, day, d);
    return d;
}

TDateTime EncodeTime(int hour, int minute, int second) { return (hour * 3600.0 + minute * 60.0 + second) / 86400.0; }

void DecodeDate(TDateTime d, int& year, int& month, int& day) {
    // Floor, not truncation, drops the time part also for values before day 0: -0.5 decodes as
    // 1899-12-29.
    civil_from_days(static_cast<long long>(std::floor(d)) + kEpoch, year, month, day);
}

void DecodeTime(TDateTime d, int& hour, int& minute, int& second) {
    // To the nearest millisecond (a stored 14:07:09 may be a hair below it), then the seconds
    // are cut, not rounded: 14:07:09.7 is second 9. The time never passes into the next day.
    double frac = d - std::floor(d);
    long long ms = std::llround(frac * 86400000.0);
    // Only a fraction within half a millisecond of the next day rounds to 86400000; it is held at
    // 23:59:59.
    if (ms >= 86400000) ms = 86399999;
    const long long secs = ms / 1000;
    hour = static_cast<int>(secs / 3600);
    minute = static_cast<int>((secs / 60) % 60);
    second = static_cast<int>(secs % 60);
}

TDateTime DateOf(TDateTime d) { return std::floor(d); }

TDateTime Now() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    // Whole seconds of local time; the sub-second part of the clock is not kept.
    return EncodeDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday) + EncodeTime(tm.tm_hour, tm.tm_min, tm.tm_sec);
}

TDateTime Date() { return std::floor(Now()); }

std::string FormatDateTime(std::string_view pattern, TDateTime d) {
    int y, m, day, hh, nn, ss;
    DecodeDate(d, y, m, day);
    DecodeTime(d, hh, nn, ss);
    std::string out;
    std::size_t i = 0;
    auto at = [&](std::size_t k) { return k < pattern.size() ? static_cast<char>(std::tolower(pattern[k])) : '\0'; };
    while (i < pattern.size()) {
        char c = at(i);
        std::size_t run = 1;
        while (at(i + run) == c && c != '\0' && std::isalpha(static_cast<unsigned char>(c))) ++run;
        switch (c) {
        case 'y':
            if (run >= 4) {
                std::string ys = std::to_string(y);
                while (ys.size() < 4) ys.insert(0, "0");
                out += ys;
            } else {
                // Fewer than four y's give the last two digits: 2005 writes "05".
                out += two(y % 100);
            }
            break;
        case 'm': out += run >= 2 ? two(m) : std::to_string(m); break;
        case 'd': out += run >= 2 ? two(day) : std::to_string(day); break;
        case 'h': out += run >= 2 ? two(hh) : std::to_string(hh); break;
        case 'n': out += run >= 2 ? two(nn) : std::to_string(nn); break;
        case 's': out += run >= 2 ? two(ss) : std::to_string(ss); break;
        default:
            // Unknown characters, letters included, are copied one at a time as written, keeping
            // their own case.
            out.push_back(pattern[i]);
            run = 1;
            break;
        }
        i += run;
    }
    return out;
}

const std::string& ShortDateFormat() { return g_short_date_format; }
void SetShortDateFormat(std::string_view format) { g_short_date_format = std::string(format); }

bool TryStrToDate(std::string_view s, TDateTime& out) {
    out = 0;
    // Order of the parts as the short date format gives them.
    std::string order;
    // "dd/MM/yyyy" yields order "dmy"; a format lacking any of the three letters falls back to
    // that order.
    for (char c : LowerCase(g_short_date_format))
        if ((c == 'd' || c == 'm' || c == 'y') && order.find(c) == std::string::npos) order.push_back(c);
    if (order.size() != 3) order = "dmy";
    std::string t = Trim(s);
    int parts[3] = {0, 0, 0};
    int digits[3] = {0, 0, 0};
    int n = 0;
    std::size_t i = 0;
    while (i < t.size() && n < 3) {
        // Each part must begin with a digit, so a leading separator or two separators in a row
        // fail.
        if (!std::isdigit(static_cast<unsigned char>(t[i]))) return false;
        long long v = 0;
        int cnt = 0;
        while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) {
            v = v * 10 + (t[i] - '0');
            if (++cnt > 4) return false;
            ++i;
        }
        parts[n] = static_cast<int>(v);
        digits[n] = cnt;
        ++n;
        // The one character after a part is skipped whatever it is; it is never a digit, since the
        // digit loop stopped before it.
        if (n < 3 && i < t.size()) ++i; // one separator between parts, none after the last
    }
    if (n != 3 || i < t.size()) return false;
    int y = 0, m = 0, d = 0;
    for (int k = 0; k < 3; ++k) {
        if (order[k] == 'd') d = parts[k];
        if (order[k] == 'm') m = parts[k];
        if (order[k] == 'y') {
            y = parts[k];
            // Years written with one or two digits count from 2000: "5/1/24" with order dmy gives
            // 5 January 2024.
            if (digits[k] <= 2) y += 2000;
        }
    }
    return TryEncodeDate(y, m, d, out);
}

} // namespace rez
