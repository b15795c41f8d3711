#include "util/state_files.h"

#include "util/carpetas.h"
#include "util/escritura.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rez {

bool write_state_file(const std::string& name, const std::string& content) {
    try {
        if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") return false;
        std::string folder = state_folder();
        std::string destino = folder + "/" + name;
        // Rewritten in place and cut to its new length afterwards: a save writes it for every
        // guide, and emptying or replacing the file first frees its blocks, which costs a
        // device wait on disks mounted with discard. Never through a link, and owner-only
        // whatever it was.
        int fd = open(destino.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
        if (fd < 0) return false;
        struct stat st {};
        bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                  ((st.st_mode & 07777) == 0600 || fchmod(fd, 0600) == 0) &&
                  escribo_todo(fd, content.data(), content.size()) &&
                  (st.st_size <= static_cast<off_t>(content.size()) ||
                   ftruncate(fd, static_cast<off_t>(content.size())) == 0);
        ok = (close(fd) == 0) && ok;
        return ok;
    } catch (...) {
        return false;
    }
}

} // namespace rez
