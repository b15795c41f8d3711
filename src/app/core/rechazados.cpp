/*
 * Lists the files in a kind's TEMP/Rechazados folder, together with what the import journal says
 * of each, and moves one back to the input folder. rechazados_de asks DiarioImportacion for the
 * refusal recorded at each path. When there is no record, it dates the file by its status-change
 * time, then sorts the list newest first. reintento_rechazado first checks the kind's folders as a
 * batch would, then moves the file without overwriting anything, under the name it arrived with
 * when that name is usable.
 */
#include "app/core/rechazados.h"

#include "app/core/archivos_fuente.h"
#include "app/core/definicion_clases.h"
#include "model/diario_importacion.h"
#include "util/InifilesX.h"
#include "util/carpetas.h"
#include "util/funcionesX.h"
#include "util/hora_local.h"
#include "util/text.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <stdexcept>
#include <sys/stat.h>

namespace rez {

namespace {
// The trailing slash is dropped, so "x/" and "x" both give "x/Rechazados". An empty TEMP gives "",
// which callers take to mean there is no folder.
std::string carpeta_rechazados(const DefinicionClase& d) {
    const std::string temp = sin_barra_final(get_ini("IMPORTACION.INI", d.seccion, "TEMP"));
    return temp.empty() ? "" : temp + "/Rechazados";
}

// The moment it was put in the folder: a move changes its status, not its modification time.
std::string fecha_de(const std::string& ruta) {
    struct stat st {};
    // lstat dates a link by itself. On failure "" is returned, which sorts after every real time.
    if (::lstat(ruta.c_str(), &st) != 0) return "";
    return con_formato(st.st_ctime, "%Y-%m-%d %H:%M:%S");
}

bool nombre_simple(const std::string& nombre) {
    // Refuses names that would point outside the folder they are joined to, or name the folder
    // itself.
    return !nombre.empty() && nombre != "." && nombre != ".." && nombre.find('/') == std::string::npos;
}
} // namespace

RechazadosDeClase rechazados_de(ClaseArchivo clase, DBConn& db) {
    RechazadosDeClase r;
    r.carpeta = carpeta_rechazados(definicion(clase));
    if (r.carpeta.empty()) return r;
    struct stat st {};
    if (::stat(r.carpeta.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return r;
    DiarioImportacion diario(db);
    for (const std::string& nombre : listo_archivos(r.carpeta, "*").nombres) {
        ArchivoRechazado a;
        a.nombre = nombre;
        a.original = nombre;
        const std::string ruta = r.carpeta + "/" + nombre;
        // After the first journal failure no more lookups are made. The remaining files are dated
        // from the file system and have no reason.
        if (r.aviso.empty()) {
            try {
                const DiarioImportacion::Rechazo rechazo = diario.rechazo_en(ruta);
                // An empty terminado means there is no record, so the name and reason stay at
                // their defaults.
                if (!rechazo.terminado.empty()) {
                    a.cuando = rechazo.terminado;
                    a.motivo = rechazo.motivo;
                    if (nombre_simple(rechazo.nombre)) a.original = rechazo.nombre;
                }
            } catch (const std::exception& e) {
                // The files are still listed: only their reasons are missing.
                r.aviso = std::string("No se pudo leer el diario de importacion: ") + e.what();
            }
        }
        if (a.cuando.empty()) a.cuando = fecha_de(ruta);
        r.archivos.push_back(std::move(a));
    }
    // Times in "%Y-%m-%d %H:%M:%S" form compare in date order as text. The stable sort keeps the
    // folder's listing order among equal times.
    std::stable_sort(r.archivos.begin(), r.archivos.end(),
                     [](const ArchivoRechazado& x, const ArchivoRechazado& y) { return x.cuando > y.cuando; });
    return r;
}

std::string reintento_rechazado(ClaseArchivo clase, const ArchivoRechazado& archivo) {
    const DefinicionClase& d = definicion(clase);
    // The same folders a batch would refuse to work on: nothing is put where no batch reads.
    const std::string motivo = motivo_carpetas(d.seccion);
    if (!motivo.empty()) throw std::runtime_error(motivo);
    const std::string carpeta = carpeta_rechazados(d);
    const std::string entrada = sin_barra_final(get_ini("IMPORTACION.INI", d.seccion, "IN"));
    int error = 0;
    // On failure the returned path is empty and `error` holds the errno value used in the message.
    const std::string destino =
        muevo_sin_pisar(carpeta + "/" + archivo.nombre, entrada, nombre_simple(archivo.original) ? archivo.original
                                                                                                 : archivo.nombre,
                        error);
    if (destino.empty())
        throw std::runtime_error("No se pudo devolver " + StrQuoted(archivo.nombre) + " a la carpeta de entrada " +
                                 StrQuoted(entrada + "/") + ": " + std::strerror(error));
    return destino;
}

} // namespace rez
