// The headless program as a child process, as the robustness tests run it: bounded in time,
// with its exit, its signal, its peak memory and its two outputs kept.
#pragma once

#include "courier_db.h"

#include <string>
#include <vector>

namespace rez::test {

struct Corrida {
    int salida = -1;        // exit status, -1 when it did not exit
    int senal = 0;          // the signal that ended it, 0 when it exited
    bool vencida = false;   // killed by the test when it ran past its bound
    long rss_max_kb = 0;    // peak resident memory of the child, from wait4
    std::string salida_std; // standard output
    std::string errores;    // standard error
    bool termino_bien() const { return !vencida && senal == 0 && salida >= 0; }
};

// Runs the built program with `argumentos`; kills it when it runs past `segundos`. With
// `respeta_permisos`, a program started by root loses the capabilities that override file
// permissions, so that a read-only folder is read-only to it too; a machine that does not
// let it drop them ends the child with status kSinCapacidades.
Corrida corro_programa(const std::vector<std::string>& argumentos, int segundos,
                       bool respeta_permisos = false);
constexpr int kSinCapacidades = 125;

// The files under the scratch folder where a started child's outputs go.
std::string salida_de(int pid);
std::string errores_de(int pid);

// The built program's path, and an argument vector for execv of it with `argumentos` (pointing
// into them: they must outlive it).
const std::string& programa();
std::vector<char*> argv_del_programa(const std::vector<std::string>& argumentos);

// Starts it and returns its pid, with its outputs going to files under the scratch folder.
int arranco_programa(const std::vector<std::string>& argumentos, bool respeta_permisos = false);
// Waits for a started child (killing it past `segundos`) and collects what it did.
Corrida espero_programa(int pid, int segundos);

std::string leo_archivo(const std::string& ruta);
inline bool contiene(const std::string& texto, const std::string& parte) {
    return texto.find(parte) != std::string::npos;
}
void escribo_archivo(const std::string& ruta, const std::string& contenido);

// A fresh courier database and the settings of the headless program for it: the login in
// rezadavede.ini and one input and one temporary folder for every source kind.
class ProcesoTest : public CourierDbTest {
protected:
    void SetUp() override;
    std::string alias() const { return "/ALIAS=" + alias_for(engine()); }
    // Points a kind's section of IMPORTACION.INI at the folders with extension `ext`.
    void configuro(const char* seccion, const std::string& ext);
    std::string entrada, temporal;
};

} // namespace rez::test
