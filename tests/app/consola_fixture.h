// What the tests of the headless program share: running the built program as a process with
// both outputs kept line by line, and a test database with the login and a kind's folders.
#pragma once

#include "courier_db.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace rez::test {

struct Salidas {
    int estado = -1;                  // exit status, -1 when it did not exit
    std::vector<std::string> salida;  // standard output (the log)
    std::vector<std::string> errores; // standard error
};

inline std::vector<std::string> lineas_de(std::istream& in) {
    std::vector<std::string> out;
    std::string l;
    while (std::getline(in, l))
        out.push_back(l);
    return out;
}

// Runs the built program with `argumentos` (one line of the shell).
inline Salidas corro(const std::string& argumentos) {
    const std::string errores = scratch_folder() + "/consola_stderr.txt";
    const std::string orden = std::string(REZ_BINARY_DIR) + "/rezadavede " + argumentos + " 2>" + errores;
    Salidas r;
    FILE* p = popen(orden.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    std::string todo;
    while (fgets(buf.data(), buf.size(), p))
        todo += buf.data();
    const int estado = pclose(p);
    r.estado = WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
    std::istringstream ss(todo);
    r.salida = lineas_de(ss);
    std::ifstream err(errores);
    r.errores = lineas_de(err);
    return r;
}

class ConsolaFixture : public CourierDbTest {
protected:
    // `carpetas` names this suite's folders apart from the others'; `secciones` are the kinds
    // whose settings point at them.
    void preparo(const std::string& carpetas, const std::vector<std::string>& secciones) {
        escribo_login(engine());
        const CarpetasFuente c = preparo_carpetas(carpetas, secciones, "xml");
        entrada = c.entrada;
        temporal = c.temporal;
        db.DeConnect(); // the program opens its own connection
    }
    std::string alias() { return "/ALIAS=" + alias_for(engine()); }
    std::string entrada, temporal;
};

} // namespace rez::test
