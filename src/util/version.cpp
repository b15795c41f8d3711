#include "util/version.h"

#include <string_view>

#define REZ_TEXTO_(x) #x
#define REZ_TEXTO(x) REZ_TEXTO_(x)

namespace rez {

namespace {
// A number left empty by the build (a version of fewer than four parts) reads as 0.
std::string numero(std::string_view s) {
    return s.empty() ? std::string("0") : std::string(s);
}
} // namespace

std::string doy_version(int cant) {
#if defined(REZ_VERSION_MAJOR) && defined(REZ_VERSION_MINOR) && defined(REZ_VERSION_PATCH) &&                \
    defined(REZ_VERSION_TWEAK)
    static const std::string partes[4] = {
        numero(REZ_TEXTO(REZ_VERSION_MAJOR)), numero(REZ_TEXTO(REZ_VERSION_MINOR)),
        numero(REZ_TEXTO(REZ_VERSION_PATCH)), numero(REZ_TEXTO(REZ_VERSION_TWEAK))};
    std::string out;
    for (int k = 0; k < cant && k < 4; ++k) {
        if (k) out += '.';
        out += partes[k];
    }
    return out;
#else
    (void)cant;
    return {}; // built without a version: as an executable without a version resource
#endif
}

} // namespace rez
