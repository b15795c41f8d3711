#include "hijo_en_curso.h"

#include "lote_yumo.h"
#include "proceso.h"

#include <sys/wait.h>

namespace rez::test {

bool termino(int pid) {
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == pid;
}

int grabadas_hasta_ahora(int pid) {
    return cuento_apariciones(leo_archivo(scratch_folder() + "/hijo-" + std::to_string(pid) + ".out"),
                              "ingresada correctamente");
}

std::string errores_mostrados(const std::string& errores) {
    std::string out;
    std::size_t desde = 0;
    while (desde < errores.size()) {
        std::size_t fin = errores.find('\n', desde);
        if (fin == std::string::npos) fin = errores.size();
        const std::string linea = errores.substr(desde, fin - desde);
        if (linea.rfind("Guías grabadas: ", 0) != 0) out += linea + "\n";
        desde = fin + 1;
    }
    return out;
}

} // namespace rez::test
