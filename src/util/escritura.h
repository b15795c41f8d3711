// Writing a whole buffer to a file descriptor, through short writes and interruptions.
#pragma once

#include <cstddef>

namespace rez {

// Writes all of `datos` to `fd`; false when the descriptor refuses it (errno tells why).
bool escribo_todo(int fd, const void* datos, std::size_t largo);

} // namespace rez
