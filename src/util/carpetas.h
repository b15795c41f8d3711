// The folders the program's files live in: the user's home, the XDG base folders, the folder
// that stands in for the Windows folder and the private state folder.
#pragma once

#include <string>

namespace rez {

// $HOME when set and not empty, else the home of the user's account, else ".".
std::string carpeta_personal();
// An XDG base folder: the variable when it holds an absolute path (without trailing "/"), else
// `por_defecto` under the home folder.
std::string carpeta_xdg(const char* variable, const char* por_defecto);
// `p` without its trailing "/", except a lone "/".
std::string sin_barra_final(std::string p);

// The folder that plays the part of the Windows folder: $WINDIR when set, else
// $XDG_CONFIG_HOME/rezadavede (default ~/.config/rezadavede).
std::string windows_folder();
// $XDG_STATE_HOME/rezadavede (default ~/.local/state/rezadavede), created with mode 0700.
std::string state_folder();
// The same folder's path, not created: for those that only look.
std::string state_folder_path();

} // namespace rez
