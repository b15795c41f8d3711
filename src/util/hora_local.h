// The local calendar time of an instant, and an instant written with strftime in local time.
#pragma once

#include <ctime>
#include <string>

namespace rez {

std::tm hora_local(std::time_t t);
// At most 63 characters: the formats used here are dates and times.
std::string con_formato(const std::tm& tm, const char* formato);
std::string con_formato(std::time_t t, const char* formato);

} // namespace rez
