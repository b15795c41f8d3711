#include "util/InifilesX.h"

#include "util/archivo_regular.h"
#include "util/carpetas.h"
#include "util/dialogs.h"
#include "util/escritura.h"
#include "util/text.h"

#define SI_CONVERT_ICU
#include <SimpleIni.h>

#include <curl/curl.h>
#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <system_error>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace rez {

namespace {

const char* const kExeNameDefault = "rezadavede";

std::string& exe_name_actual() {
    static std::string nombre = kExeNameDefault;
    return nombre;
}

bool es_camino_absoluto(const std::string& p) {
    return !p.empty() && p[0] == '/';
}

// The file that get_ini reads: bare names and relative paths live in the Windows folder.
std::string archivo_lectura(const std::string& ini_file) {
    if (ini_file.empty()) return exe_settings_file();
    if (es_camino_absoluto(ini_file)) return ini_file;
    return windows_folder() + "/" + ini_file;
}

// The file that set_ini writes: used as given only when it names the Windows folder somewhere.
std::string archivo_escritura(const std::string& ini_file) {
    if (ini_file.empty()) return exe_settings_file();
    if (contains(UpperCase(ini_file), UpperCase(windows_folder()))) return ini_file;
    return windows_folder() + "/" + ini_file;
}

// Every line of a key given twice is kept, so that the first one can be read and written.
void preparo(CSimpleIniA& ini) {
    ini.SetSpaces(false);
    ini.SetMultiKey(true);
    ini.SetMultiLine(false);
}

// Why a settings file holding a NUL byte is not used, naming the file and the line.
std::string motivo_nulo(const std::string& archivo, const std::string& contenido, std::size_t nulo) {
    const auto linea =
        std::count(contenido.begin(), contenido.begin() + static_cast<std::ptrdiff_t>(nulo), '\n') + 1;
    return "El archivo de configuración \"" + archivo + "\" tiene un carácter nulo en la línea " +
           std::to_string(linea) + ": no se usa";
}

// Each file whose NUL byte was reported: a batch reads many keys of the same file.
bool primer_aviso(const std::string& motivo) {
    static std::set<std::string> avisados;
    return avisados.insert(motivo).second;
}

// A settings file is small; anything bigger is not one.
constexpr std::size_t kMaximoConfiguracion = 1 << 20;

// Read here, not by the library, and only as a plain file of at most 1 MB: the library would
// follow a link put under the settings file's name, wait for ever on a FIFO, and allocate
// whatever size seeking to the end of a folder or a device gives. A missing file is an empty
// one (SI_FILE, `motivo` left empty); any other file that cannot be used is refused whole and
// `motivo` says why. A NUL byte would end the library's reading of its line and of every later
// one, so such a file is refused too.
SI_Error cargo(CSimpleIniA& ini, const std::string& archivo, std::string* motivo = nullptr) {
    std::string contenido;
    try {
        contenido = leo_archivo_regular(archivo, kMaximoConfiguracion);
    } catch (const ArchivoIlegible& e) {
        if (!e.no_esta() && motivo)
            *motivo = "El archivo de configuración \"" + archivo + "\" " + e.motivo() + ": no se usa";
        return SI_FILE;
    }
    if (const std::size_t nulo = contenido.find('\0'); nulo != std::string::npos) {
        if (motivo) *motivo = motivo_nulo(archivo, contenido, nulo);
        return SI_FAIL;
    }
    return ini.LoadData(contenido);
}

// The values of a key in the order of their lines; empty when the key is not there.
std::vector<std::string> valores_de(const CSimpleIniA& ini, const std::string& grupo,
                                    const std::string& clave) {
    CSimpleIniA::TNamesDepend entradas;
    ini.GetAllValues(grupo.c_str(), clave.c_str(), entradas);
    entradas.sort(CSimpleIniA::Entry::LoadOrder());
    std::vector<std::string> valores;
    for (const CSimpleIniA::Entry& e : entradas)
        valores.emplace_back(e.pItem ? e.pItem : "");
    return valores;
}

// A value as the settings files are read: one pair of matching quotes around it, single or
// double, is not part of it.
std::string sin_comillas(const std::string& v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

// A key given twice is read from its first line.
std::string leo_ini(const std::string& archivo, const std::string& grupo, const std::string& clave) {
    CSimpleIniA ini;
    preparo(ini);
    std::string motivo;
    if (cargo(ini, archivo, &motivo) < 0) {
        if (!motivo.empty() && primer_aviso(motivo)) error(motivo);
        return {};
    }
    const std::vector<std::string> valores = valores_de(ini, grupo, clave);
    return valores.empty() ? std::string() : sin_comillas(valores.front());
}

// Writes over the first line of the key (the one that is read), or adds the key. The later
// lines of a key given twice stay in the file, written at the end of their section: reading
// still finds the new value first.
bool escribo_primero(CSimpleIniA& ini, const std::string& grupo, const std::string& clave,
                     const std::string& valor) {
    const std::vector<std::string> anteriores = valores_de(ini, grupo, clave);
    if (ini.SetValue(grupo.c_str(), clave.c_str(), valor.c_str(), nullptr, true) < 0) return false;
    for (std::size_t i = 1; i < anteriores.size(); ++i)
        if (ini.SetValue(grupo.c_str(), clave.c_str(), anteriores[i].c_str(), nullptr, false) < 0)
            return false;
    return true;
}

std::string registro_file() {
    return windows_folder() + "/REGISTRO.INI";
}

// Engine name of a driver description; a later text of the table overrides an earlier one.
std::string motor_segun_driver(const std::string& descripcion) {
    static const std::pair<const char*, const char*> tabla[] = {
        {"ACCESS", "ACCESS"},        {"INTERBASE", "INTERBASE"}, {"ADAPTIVE", "SYBASE"}, {"IB7", "INTERBASE"},
        {"SQL SERVER", "SQLSERVER"}, {"ORACLE", "ORACLE"},       {"MYSQL", "MYSQL"},     {"DBASE", "DBF"},
    };
    std::string d = UpperCase(descripcion);
    std::string motor;
    for (const auto& [texto, resultado] : tabla)
        if (contains(d, texto)) motor = resultado;
    return motor;
}

// Driver of the data source `nombre` in one of the lists (user or system); "" when not there.
std::string driver_en_lista(SQLHENV env, SQLUSMALLINT primera, const std::string& nombre) {
    SQLCHAR dsn[256]; // wider than SQL_MAX_DSN_LENGTH: a cut name would never match
    SQLCHAR desc[1024];
    SQLSMALLINT largo_dsn = 0, largo_desc = 0;
    SQLUSMALLINT direccion = primera;
    while (true) {
        SQLRETURN rc =
            SQLDataSources(env, direccion, dsn, sizeof dsn, &largo_dsn, desc, sizeof desc, &largo_desc);
        if (!SQL_SUCCEEDED(rc)) return {};
        direccion = SQL_FETCH_NEXT;
        if (SameText(reinterpret_cast<const char*>(dsn), nombre)) return reinterpret_cast<const char*>(desc);
    }
}

} // namespace

std::string exe_settings_file() {
    return windows_folder() + "/" + exe_name() + ".ini";
}

std::string exe_name() {
    return exe_name_actual();
}

void set_exe_name(const std::string& name) {
    std::string n = name;
    std::size_t barra = n.find_last_of("/\\");
    if (barra != std::string::npos) n.erase(0, barra + 1);
    std::size_t punto = n.rfind('.');
    if (punto != std::string::npos && punto > 0) n.erase(punto);
    exe_name_actual() = n.empty() ? kExeNameDefault : n;
}

std::string get_ini(const std::string& ini_file, const std::string& grupo, const std::string& clave) {
    return leo_ini(archivo_lectura(ini_file), grupo, clave);
}

void set_ini(const std::string& ini_file, const std::string& grupo, const std::string& clave,
             const std::string& valor) {
    std::string archivo = archivo_escritura(ini_file);
    // A line break would end the value there and start another key with the rest.
    if (valor.find_first_of("\r\n") != std::string::npos)
        throw std::runtime_error("El valor de " + clave + " tiene un salto de línea: no se escribe en \"" +
                                 archivo + "\"");
    // The Windows folder stand-in may not exist yet on a fresh account.
    std::error_code ec;
    fs::create_directories(windows_folder(), ec);

    CSimpleIniA ini;
    preparo(ini);
    std::string motivo;
    // A missing file is a new one; one that exists but cannot be read must not be overwritten.
    if (cargo(ini, archivo, &motivo) < 0 && !motivo.empty()) throw std::runtime_error(motivo);
    std::string contenido;
    if (!escribo_primero(ini, grupo, clave, valor) || ini.Save(contenido) < 0 ||
        !reemplazo_archivo(archivo, contenido))
        throw std::runtime_error("No se pudo escribir el archivo de configuración \"" + archivo + "\"");
}

int get_key_value_CURRENT_USER(const std::string& clave) {
    try {
        std::string aplicacion = exe_name();
        if (UpperCase(aplicacion) == "ORQUEL") aplicacion = "TRIVEN";
        std::string valor = leo_ini(registro_file(), "Software\\Veltrano\\" + aplicacion, clave);
        long long n = 0;
        if (!TryStrToInt(valor, n) || n < INT32_MIN || n > INT32_MAX) return 0;
        return static_cast<int>(n);
    } catch (...) {
        return 0;
    }
}

std::string Driver_ODBC(const std::string& odbc) {
    SQLHENV env = SQL_NULL_HENV;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env))) return {};
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    std::string driver = driver_en_lista(env, SQL_FETCH_FIRST_USER, odbc);
    if (driver.empty()) driver = driver_en_lista(env, SQL_FETCH_FIRST_SYSTEM, odbc);
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    if (driver.empty()) return {};
    return motor_segun_driver(driver);
}

bool set_http_proxy(void* curl_handle) {
    if (curl_handle == nullptr) return false;
    // Without settings the client goes direct, whatever proxy the environment names.
    curl_easy_setopt(static_cast<CURL*>(curl_handle), CURLOPT_PROXY, "");
    std::string origen; // the executable's settings file
    std::string host = get_ini(origen, "PROXY", "HOST");
    if (host.empty()) {
        origen = "PROXY.INI";
        host = get_ini(origen, "PROXY", "HOST");
    }
    if (host.empty()) return false;

    std::string usuario = get_ini(origen, "PROXY", "USER");
    std::string clave = get_ini(origen, "PROXY", "PASS");
    long long puerto = 0;
    // A port that is not a whole number from 1 to 65535 leaves the client without a proxy.
    if (!TryStrToInt(get_ini(origen, "PROXY", "PORT"), puerto) || puerto <= 0 || puerto > 65535) return false;

    CURL* curl = static_cast<CURL*>(curl_handle);
    if (curl_easy_setopt(curl, CURLOPT_PROXY, host.c_str()) != CURLE_OK) return false;
    curl_easy_setopt(curl, CURLOPT_PROXYPORT, static_cast<long>(puerto));
    if (!usuario.empty() || !clave.empty()) {
        curl_easy_setopt(curl, CURLOPT_PROXYUSERNAME, usuario.c_str());
        curl_easy_setopt(curl, CURLOPT_PROXYPASSWORD, clave.c_str());
        // Credentials go only in answer to the proxy's challenge, never unasked in Basic form.
        curl_easy_setopt(curl, CURLOPT_PROXYAUTH, CURLAUTH_ANY);
    }
    return true;
}

std::string GetCurrentDir() {
    std::error_code ec;
    fs::path p = fs::current_path(ec);
    if (ec) return {};
    return sin_barra_final(p.string());
}

bool limpio_directorio(const std::string& direc, std::vector<std::string>* borrados) {
    if (char_count(direc) < 4) {
        error("Se intento limpiar un directorio no configurado. Directorio: \"" + direc + "\"");
        return false;
    }
    std::string carpeta = direc;
    if (carpeta.back() != '/') carpeta += '/';

    std::error_code ec;
    fs::directory_iterator it(carpeta, ec);
    if (ec) return true; // a folder that does not exist has nothing to delete
    std::vector<fs::path> archivos;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        std::error_code ec2;
        // Only plain files: a folder keeps its contents, and a link, a pipe or a device put
        // there is nobody's working file.
        if (!it->is_regular_file(ec2) || it->is_symlink(ec2)) continue;
        archivos.push_back(it->path());
    }
    for (const fs::path& p : archivos) {
        std::error_code ec2;
        // A file that cannot be deleted is left where it is.
        if (fs::remove(p, ec2) && borrados) borrados->push_back(p.filename().string());
    }
    return true;
}

} // namespace rez
