#include "app/core/carpetas_lote.h"

#include "app/core/archivos_fuente.h"
#include "app/core/clases.h"
#include "app/core/definicion_clases.h"
#include "app/core/ref_documentos.h"
#include "util/InifilesX.h"
#include "util/carpetas.h"

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace rez {

namespace {

// Where a batch moves files inside its temporary folder.
const char* const kSubcarpetas[] = {"Pendientes", "Procesados", "Rechazados"};

// A folder as the comparisons see it: its resolved path and, when it exists, what it is on disk.
struct Carpeta {
    std::string ruta; // "" when the key is empty
    bool existe = false;
    dev_t dispositivo = 0;
    ino_t inodo = 0;
};

// `ruta` already resolved: only looked up on disk.
Carpeta en_disco(const std::string& ruta) {
    Carpeta c;
    c.ruta = ruta;
    struct stat st {};
    if (!ruta.empty() && ::stat(ruta.c_str(), &st) == 0) {
        c.existe = true;
        c.dispositivo = st.st_dev;
        c.inodo = st.st_ino;
    }
    return c;
}

Carpeta resuelvo(const std::string& ruta) {
    if (ruta.empty()) return {};
    // A relative key is taken from the working folder, as the batch would take it.
    std::error_code ec;
    fs::path absoluta = fs::absolute(fs::path(ruta), ec);
    return en_disco(carpeta_real(ec ? ruta : absoluta.string()));
}

bool misma(const Carpeta& a, const Carpeta& b) {
    if (a.ruta.empty() || b.ruta.empty()) return false;
    if (a.ruta == b.ruta) return true;
    // Two paths to one folder: a bind mount, or a link the resolution could not follow.
    return a.existe && b.existe && a.dispositivo == b.dispositivo && a.inodo == b.inodo;
}

// Whether `a` lies inside `b`, not being `b`: some folder above it is `b`. Compared by whole
// components, so "/a/bc" is not inside "/a/b".
bool dentro(const Carpeta& a, const Carpeta& b) {
    if (a.ruta.empty() || b.ruta.empty()) return false;
    fs::path p(a.ruta);
    while (p.has_relative_path()) { // up to the root, which has none
        p = p.parent_path();
        if (misma(en_disco(p.string()), b)) return true;
    }
    return false;
}

// A kind's folders resolved once for all the comparisons.
struct Resueltas {
    std::string seccion;
    Carpeta in, temp;
    Carpeta sub[std::size(kSubcarpetas)];
};

Resueltas resuelvo(const CarpetasDeClase& c) {
    Resueltas r;
    r.seccion = c.seccion;
    r.in = resuelvo(c.in);
    r.temp = resuelvo(c.temp);
    // Only a kind whose batch can run moves files into them.
    if (carpeta_invalida(c.in, c.temp).empty())
        for (std::size_t i = 0; i < std::size(kSubcarpetas); ++i)
            r.sub[i] = resuelvo(c.temp + "/" + kSubcarpetas[i]);
    return r;
}

std::string incompatible(const std::string& texto) {
    return "Configuracion incompatible: " + texto;
}

// "JRX IN esta dentro de YUMO TEMP/Pendientes" when `a` is `b` or lies inside it; "" otherwise.
std::string relacion(const Carpeta& a, const std::string& nombre_a, const Carpeta& b,
                     const std::string& nombre_b) {
    if (misma(a, b)) return nombre_a + " es la carpeta " + nombre_b;
    if (dentro(a, b)) return nombre_a + " esta dentro de " + nombre_b;
    return "";
}

} // namespace

std::string motivo_carpetas(const std::string& seccion, const std::vector<CarpetasDeClase>& clases,
                            const std::vector<CarpetaProtegida>& protegidas) {
    CarpetasDeClase suyas{seccion, "", ""};
    for (const CarpetasDeClase& c : clases)
        if (c.seccion == seccion) suyas = c;
    if (const std::string clave = carpeta_invalida(suyas.in, suyas.temp); !clave.empty())
        return "Configuracion incompleta: " + seccion + " " + clave + " no es una carpeta valida";

    const Resueltas yo = resuelvo(suyas);
    // What emptying TEMP would delete.
    for (const CarpetaProtegida& p : protegidas) {
        const Carpeta protegida = resuelvo(p.ruta);
        if (misma(yo.temp, protegida))
            return incompatible(seccion + " TEMP es " + p.nombre + " \"" + protegida.ruta + "\"");
    }
    std::vector<Resueltas> todas;
    for (const CarpetasDeClase& c : clases)
        todas.push_back(c.seccion == seccion ? yo : resuelvo(c));
    for (const Resueltas& otra : todas) {
        if (!misma(yo.temp, otra.in)) continue;
        // Its own input reached by another path (a bind mount) is the old case.
        if (otra.seccion == seccion)
            return "Configuracion incompleta: " + seccion + " TEMP no es una carpeta valida";
        return incompatible(seccion + " TEMP es la carpeta " + otra.seccion + " IN");
    }
    // Where a batch moves files: its own input would be read again, another kind's files taken.
    for (const Resueltas& otra : todas) {
        for (std::size_t i = 0; i < std::size(kSubcarpetas); ++i) {
            const std::string nombre_sub = otra.seccion + " TEMP/" + kSubcarpetas[i];
            std::string r = relacion(yo.in, seccion + " IN", otra.sub[i], nombre_sub);
            if (r.empty()) r = relacion(yo.temp, seccion + " TEMP", otra.sub[i], nombre_sub);
            if (otra.seccion != seccion && r.empty())
                r = relacion(otra.in, otra.seccion + " IN", yo.sub[i], seccion + " TEMP/" + kSubcarpetas[i]);
            if (!r.empty()) return incompatible(r);
        }
    }
    return "";
}

std::vector<CarpetasDeClase> carpetas_configuradas() {
    std::vector<CarpetasDeClase> clases;
    for (ClaseArchivo c : {ClaseArchivo::JRX, ClaseArchivo::YUMO, ClaseArchivo::VIAJES,
                           ClaseArchivo::PREALERTA, ClaseArchivo::ESHOP}) {
        const std::string seccion = definicion(c).seccion;
        clases.push_back({seccion, get_ini("IMPORTACION.INI", seccion, "IN"),
                          get_ini("IMPORTACION.INI", seccion, "TEMP")});
    }
    return clases;
}

std::vector<CarpetaProtegida> carpetas_protegidas() {
    std::vector<CarpetaProtegida> protegidas;
    if (const char* h = std::getenv("HOME"); h && *h) protegidas.push_back({"la carpeta personal", h});
    // The one unixODBC reads the user's data sources from, whatever HOME says.
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir)
        protegidas.push_back({"la carpeta personal de la cuenta", pw->pw_dir});
    protegidas.push_back({"la carpeta de configuracion", windows_folder()});
    protegidas.push_back({"la carpeta de estado", state_folder_path()});
    protegidas.push_back({"la carpeta GENERAL REF_DOC", carpeta_ref_doc()});
    return protegidas;
}

std::string motivo_carpetas(const std::string& seccion) {
    return motivo_carpetas(seccion, carpetas_configuradas(), carpetas_protegidas());
}

} // namespace rez
