// Writing a whole buffer to a file descriptor, through short writes and interruptions, and
// replacing a small file whole.
#pragma once

#include <cstddef>
#include <string>

namespace rez {

// Writes all of `datos` to `fd`; false when the descriptor refuses it (errno tells why).
bool escribo_todo(int fd, const void* datos, std::size_t largo);

// Puts `contenido` in place of `ruta` at once: written and synced under a hidden temporary name
// in the same folder, then renamed over it, so a crash or a full disk leaves the old file whole.
// The rename replaces a link put at `ruta` instead of writing through it. The new file keeps the
// old one's permissions (a new file gets the umask's). False when it could not (errno tells why).
bool reemplazo_archivo(const std::string& ruta, const std::string& contenido);

} // namespace rez
