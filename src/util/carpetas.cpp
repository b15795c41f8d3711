/*
 * Works out the program's folders from the environment, falling back to the home folder. The state
 * folder is created, private to the user, when it is asked for.
 */
#include "util/carpetas.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rez {

namespace {

// Creates every missing folder of `path` private to the user; true when the last one exists.
bool creo_carpetas(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    std::size_t pos = 0;
    while (pos != std::string::npos) {
        // Each pass takes one more leading component: for "/a/b" it tries "/a", then the whole
        // path once find returns npos. Starting the search past index 0 skips the root's slash.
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

std::string carpeta_personal() {
    if (const char* h = std::getenv("HOME"); h && *h) return h;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return ".";
}

std::string carpeta_xdg(const char* variable, const char* por_defecto) {
    // A relative value is ignored, as the XDG base directory rules ask.
    if (const char* v = std::getenv(variable); v && v[0] == '/') return sin_barra_final(v);
    return carpeta_personal() + "/" + por_defecto;
}

std::string sin_barra_final(std::string p) {
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    return p;
}

std::string windows_folder() {
    if (const char* w = std::getenv("WINDIR"); w && *w) return sin_barra_final(w);
    return carpeta_xdg("XDG_CONFIG_HOME", ".config") + "/rezadavede";
}

std::string state_folder_path() {
    return carpeta_xdg("XDG_STATE_HOME", ".local/state") + "/rezadavede";
}

std::string state_folder() {
    std::string folder = state_folder_path();
    // The path is returned whether or not the folders could be made.
    creo_carpetas(folder);
    return folder;
}

} // namespace rez
