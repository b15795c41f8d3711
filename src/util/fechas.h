// Dates and times as the courier system reasons about them: a day count from
// 30 December 1899, the fraction being the time of day, 0 meaning "no date".
#pragma once

#include <string>
#include <string_view>

namespace rez {

using TDateTime = double;

bool IsValidDate(int year, int month, int day);
// The date of year/month/day; false (and 0) when the parts do not form a date.
bool TryEncodeDate(int year, int month, int day, TDateTime& out);
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second);
void DecodeDate(TDateTime d, int& year, int& month, int& day);
// The time of day in whole seconds; a fraction of a second is cut off.
void DecodeTime(TDateTime d, int& hour, int& minute, int& second);
TDateTime DateOf(TDateTime d);

TDateTime Now();
TDateTime Date();

// Writes a date with a pattern: yyyy, yy, mm (month), dd, hh, nn (minutes), ss, letter case
// not significant; "/" and ":" are the date and time separators; other characters stand for
// themselves. Seconds are whole seconds: a fraction is cut off, never rounded up.
std::string FormatDateTime(std::string_view pattern, TDateTime d);

// The process-wide short date format used by text-to-date conversions without an explicit
// pattern. Reading a compact date sets it to "dd/MM/yyyy" for the rest of the run.
const std::string& ShortDateFormat();
void SetShortDateFormat(std::string_view format);
// Reads a date written with the short date format (day, month and year in the order the
// format gives, separated by any non-digit). False when it is not a date.
bool TryStrToDate(std::string_view s, TDateTime& out);

} // namespace rez
