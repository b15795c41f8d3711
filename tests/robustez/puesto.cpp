/*
 * Lets a test act as another workstation on the same database. Puesto points WINDIR and
 * XDG_STATE_HOME at folders under `carpeta` while it lives and restores them when it is destroyed.
 * preparo_puesto recreates those folders and writes that workstation's login and import sections
 * inside such a scope.
 */
#include "puesto.h"

#include "util/InifilesX.h"

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace rez::test {

namespace {
// An unset variable reads as empty, so the destructor restores it as set to an empty value rather
// than unset.
std::string variable(const char* nombre) {
    const char* v = std::getenv(nombre);
    return v ? v : "";
}
} // namespace

Puesto::Puesto(const std::string& carpeta) : windir_(variable("WINDIR")), state_(variable("XDG_STATE_HOME")) {
    setenv("WINDIR", (carpeta + "/windows").c_str(), 1);
    setenv("XDG_STATE_HOME", (carpeta + "/state").c_str(), 1);
}

Puesto::~Puesto() {
    setenv("WINDIR", windir_.c_str(), 1);
    setenv("XDG_STATE_HOME", state_.c_str(), 1);
}

void preparo_puesto(const std::string& carpeta, Engine e, std::initializer_list<const char*> secciones) {
    for (const char* sub : {"/windows", "/state", "/entrada", "/temp"}) {
        fs::remove_all(carpeta + sub);
        fs::create_directories(carpeta + sub);
    }
    Puesto puesto(carpeta);
    const TDBParameters p = parameters_for(e);
    set_ini("", "BASE", "USER", p.Username);
    set_ini("", "BASE", "PASS", p.Password);
    for (const char* seccion : secciones) {
        set_ini("IMPORTACION.INI", seccion, "IN", carpeta + "/entrada");
        set_ini("IMPORTACION.INI", seccion, "TEMP", carpeta + "/temp");
        set_ini("IMPORTACION.INI", seccion, "EXT", "xml");
    }
}

} // namespace rez::test
