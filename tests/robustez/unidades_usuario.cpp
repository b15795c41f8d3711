/*
 * Supports the tests of the systemd user units. It rebuilds the operator's unit folder under
 * XDG_CONFIG_HOME with the three unit files from the build tree. It runs shell commands and
 * captures their output through a file in the scratch folder. It derives an odbc.ini that adds a
 * DBCOURIER section, copied from the engine's test section. preparo_unidades also gives each of
 * the five kinds a fresh input folder and writes that folder into IMPORTACION.INI.
 */
#include "unidades_usuario.h"

#include "proceso.h"
#include "util/InifilesX.h"

#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace rez::test {

// Index i matches secciones[i] in preparo_unidades, so both lists must keep the same order and
// length.
const char* const kClasesUnidades[5] = {"jrx", "yumo", "viajes", "preAlerta", "eShop"};

std::string carpeta_unidades() {
    return std::string(std::getenv("XDG_CONFIG_HOME")) + "/systemd/user";
}

int corro_shell(const std::string& orden, std::string& salida) {
    const std::string archivo = scratch_folder() + "/shell_salida.txt";
    // Both output streams go to one file, so salida holds them interleaved; each call overwrites
    // the file.
    const int r = std::system((orden + " >'" + archivo + "' 2>&1").c_str());
    salida = leo_archivo(archivo);
    // A shell ended by a signal gives -1 instead of an exit status.
    return WIFEXITED(r) ? WEXITSTATUS(r) : -1;
}

int corro_ayudante(std::string& salida) {
    return corro_shell("bash '" + source_path("packaging/rezadavede-unidades") + "'", salida);
}

std::string odbc_con_dbcourier(Engine motor) {
    const std::string todas = leo_archivo(std::getenv("ODBCINI"));
    const std::string seccion = "[" + alias_for(motor) + "]\n";
    const std::size_t desde = todas.find(seccion);
    if (desde == std::string::npos) return "";
    // Searching from desde+1 finds the next section header; npos means the section runs to the end
    // of the file. Example: with the header at 10, a header length of 16 and the next "\n[" at 60,
    // the copy is 60+1-10-16 = 35 characters, the body up to and including that newline.
    const std::size_t hasta = todas.find("\n[", desde + 1);
    const std::string ruta = scratch_folder() + "/odbc_dbcourier.ini";
    escribo_archivo(ruta, todas + "\n[DBCOURIER]\n" +
                              todas.substr(desde + seccion.size(), hasta == std::string::npos
                                                                       ? std::string::npos
                                                                       : hasta + 1 - desde - seccion.size()));
    return ruta;
}

void preparo_unidades(const std::string& entrada) {
    fs::remove_all(carpeta_unidades());
    fs::create_directories(carpeta_unidades());
    for (const char* u : {"rezadavede@.service", "rezadavede@.timer", "rezadavede-aviso@.service"})
        fs::copy_file(std::string(REZ_BINARY_DIR) + "/systemd/" + u, carpeta_unidades() + "/" + u);
    const char* const secciones[] = {"JRX", "YUMO", "VIAJES", "PREALERTA", "ESHOP"};
    for (int i = 0; i < 5; ++i) {
        const std::string carpeta = entrada + "_" + kClasesUnidades[i];
        fs::remove_all(carpeta);
        fs::create_directories(carpeta);
        set_ini("IMPORTACION.INI", secciones[i], "IN", carpeta);
    }
}

} // namespace rez::test
