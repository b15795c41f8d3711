// The SHA-256 of a source file's bytes, as the import journal records it.
#pragma once

#include <string>
#include <string_view>

namespace rez {

// 64 lowercase hexadecimal digits.
std::string sha256_hex(std::string_view bytes);

} // namespace rez
