#include "util/huella.h"

#include <nettle/sha2.h>

#include <algorithm>
#include <cstdint>

namespace rez {

std::string sha256_hex(std::string_view bytes) {
    sha256_ctx ctx;
    sha256_init(&ctx);
    // Fed in pieces: nettle takes lengths as size_t, but a piece at a time keeps any platform's
    // limits out of the way for files of several gigabytes.
    constexpr std::size_t kTrozo = std::size_t{1} << 30;
    for (std::size_t desde = 0; desde < bytes.size(); desde += kTrozo) {
        const std::size_t n = std::min(kTrozo, bytes.size() - desde);
        sha256_update(&ctx, n, reinterpret_cast<const std::uint8_t*>(bytes.data() + desde));
    }
    std::uint8_t resumen[SHA256_DIGEST_SIZE];
    sha256_digest(&ctx, sizeof resumen, resumen);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(2 * sizeof resumen);
    for (std::uint8_t b : resumen) {
        out.push_back(kHex[b >> 4]);
        out.push_back(kHex[b & 0x0F]);
    }
    return out;
}

} // namespace rez
