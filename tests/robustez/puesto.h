// Another workstation on the same database: its own settings (Windows folder), state folder and
// source folders.
#pragma once

#include "courier_db.h"

#include <initializer_list>
#include <string>

namespace rez::test {

// While it lives, children started with arranco_programa see the Windows folder
// `carpeta`/windows and the state folder `carpeta`/state.
class Puesto {
public:
    explicit Puesto(const std::string& carpeta);
    ~Puesto();
    Puesto(const Puesto&) = delete;
    Puesto& operator=(const Puesto&) = delete;

private:
    std::string windir_, state_;
};

// Fresh folders windows, state, entrada and temp under `carpeta`, and the workstation's
// settings: the engine's login, and the sections `secciones` of IMPORTACION.INI pointing at its
// entrada and temp folders with extension xml.
void preparo_puesto(const std::string& carpeta, Engine e, std::initializer_list<const char*> secciones);

} // namespace rez::test
