// Where the system's settings live: INI files in the Windows-folder stand-in, the per-user
// registry stand-in, the ODBC data-source list, the HTTP proxy and the working folders.
#pragma once

#include <string>
#include <vector>

namespace rez {

// The executable's own settings file: "<executable name>.ini" in the Windows folder (carpetas.h).
std::string exe_settings_file();
// Name of the running executable without folder and extension ("rezadavede" by default).
std::string exe_name();
// Lets tests and embedders name the executable (as argv[0] would).
void set_exe_name(const std::string& name);

// Value of key `clave` of section `grupo`; "" when absent. `ini_file` empty: the executable's
// settings file; a bare name or relative path is taken relative to the Windows folder. A key
// given twice gives its first value; one pair of matching quotes (single or double) around a
// value is removed. A file holding a NUL byte reads as empty, and the error box names it and
// its line (once per file and line).
std::string get_ini(const std::string& ini_file, const std::string& grupo, const std::string& clave);
// Writes clave=valor, creating file, section and key as needed, over the first value of a key
// given twice; throws std::runtime_error with a Spanish message when the file cannot be read
// or written, or when the value holds a line break (it is not written).
void set_ini(const std::string& ini_file, const std::string& grupo, const std::string& clave,
             const std::string& valor);

// Integer value `clave` of the maker's branch for this application, 0 when absent.
int get_key_value_CURRENT_USER(const std::string& clave);

// Engine name of the ODBC data source `odbc` from its driver description; "" when not found.
std::string Driver_ODBC(const std::string& odbc);

// Applies the proxy settings of the executable's settings file (or PROXY.INI) to a libcurl
// handle. Returns whether a proxy was set.
bool set_http_proxy(void* curl_handle);

// The current working folder, without a trailing separator.
std::string GetCurrentDir();

// Deletes the plain files of a working folder (not its sub-folders, nor links, pipes or
// devices), adding the name of each one deleted to `borrados`; refuses, with the error box, a
// folder name of fewer than 4 characters.
bool limpio_directorio(const std::string& direc, std::vector<std::string>* borrados = nullptr);

} // namespace rez
