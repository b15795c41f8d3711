#include "util/state_files.h"

#include "util/escritura.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rez {

namespace {

std::string home_folder() {
    if (const char* h = std::getenv("HOME"); h && *h) return h;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return ".";
}

// Creates every missing folder of `path` private to the user; true when the last one exists.
bool creo_carpetas(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    std::size_t pos = 0;
    while (pos != std::string::npos) {
        pos = path.find('/', pos + 1);
        std::string parte = path.substr(0, pos);
        if (parte.empty()) continue;
        if (mkdir(parte.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    // Whatever the umask, the folder is the user's alone.
    chmod(path.c_str(), 0700);
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

std::string state_folder() {
    std::string base;
    if (const char* v = std::getenv("XDG_STATE_HOME"); v && v[0] == '/')
        base = v;
    else
        base = home_folder() + "/.local/state";
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    std::string folder = base + "/rezadavede";
    creo_carpetas(folder);
    return folder;
}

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
