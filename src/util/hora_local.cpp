/*
 * Gives the local-time breakdown of an instant and its strftime text, via localtime_r.
 */
#include "util/hora_local.h"

namespace rez {

std::tm hora_local(std::time_t t) {
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm;
}

std::string con_formato(const std::tm& tm, const char* formato) {
    char texto[64];
    // strftime returns 0 when the text does not fit, which gives an empty string.
    return std::string(texto, std::strftime(texto, sizeof texto, formato, &tm));
}

std::string con_formato(std::time_t t, const char* formato) {
    return con_formato(hora_local(t), formato);
}

} // namespace rez
