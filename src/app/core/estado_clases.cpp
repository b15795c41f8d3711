#include "app/core/estado_clases.h"

#include "app/core/bloqueo_clase.h"
#include "app/core/consola.h"
#include "app/core/principal.h"
#include "app/core/registro_diario.h"
#include "util/InifilesX.h"
#include "util/archivo_regular.h"
#include "util/carpetas.h"

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>

namespace rez {

namespace {

// Plain files of `carpeta`, hidden ones (the Pendientes lock) left out; 0 when it is missing.
int archivos_en(const std::string& carpeta) {
    DIR* d = ::opendir(carpeta.c_str());
    if (!d) return 0;
    int n = 0;
    while (const dirent* e = ::readdir(d)) {
        if (e->d_name[0] == '.') continue;
        struct stat st {};
        if (::lstat((carpeta + "/" + e->d_name).c_str(), &st) == 0 && S_ISREG(st.st_mode)) ++n;
    }
    ::closedir(d);
    return n;
}

// Each line of a plain file of the log folder, read as it streams: a day's log can be long, and
// a link or a FIFO under a log's name is neither followed nor waited on (it is skipped).
template <typename F>
void por_linea(const std::string& ruta, F&& f) {
    std::FILE* archivo = nullptr;
    try {
        DescriptorLectura d = abro_archivo_regular(ruta);
        archivo = ::fdopen(d.fd(), "r");
        if (archivo) d.suelto();
    } catch (const ArchivoIlegible&) {
        return;
    }
    if (!archivo) return;
    char* linea = nullptr;
    std::size_t capacidad = 0;
    ssize_t largo;
    while ((largo = ::getline(&linea, &capacidad, archivo)) >= 0) {
        std::string texto(linea, static_cast<std::size_t>(largo));
        if (!texto.empty() && texto.back() == '\n') texto.pop_back();
        f(texto);
    }
    std::free(linea);
    std::fclose(archivo);
}

// Fills the last run of every kind from the newest file that has one.
void ultimas_corridas(std::vector<EstadoClase>& estados) {
    const std::string carpeta = state_folder_path() + "/registro";
    std::size_t faltan = estados.size();
    for (const std::string& archivo : archivos_de_registro(carpeta)) {
        if (faltan == 0) break;
        std::vector<bool> de_este(estados.size(), false);
        ResumenCorrida r;
        // The last summary of the file counts: the lines are appended in time order.
        por_linea(carpeta + "/" + archivo, [&](const std::string& linea) {
            if (!leo_resumen_corrida(linea, r)) return;
            for (std::size_t i = 0; i < estados.size(); ++i) {
                EstadoClase& e = estados[i];
                if (r.clase != definicion(e.clase).clave || (e.hay_corrida && !de_este[i])) continue;
                e.hay_corrida = true;
                e.ultima = r;
                e.fecha = archivo.substr(0, 10);
                if (!de_este[i]) --faltan;
                de_este[i] = true;
            }
        });
    }
}

// "1 rechazado", "2 rechazados".
std::string cuenta(int n, const std::string& singular, const std::string& plural) {
    return std::to_string(n) + " " + (n == 1 ? singular : plural);
}

std::string carpeta_temporal(const DefinicionClase& d) {
    const std::string temp = sin_barra_final(get_ini("IMPORTACION.INI", d.seccion, "TEMP"));
    // Not configured, or the root: nothing of the kind to count (never the working folder).
    return temp.size() > 1 && temp[0] == '/' ? temp : "";
}

} // namespace

std::vector<EstadoClase> estado_de_clases() {
    std::vector<EstadoClase> estados;
    for (ClaseArchivo clase : {ClaseArchivo::JRX, ClaseArchivo::YUMO, ClaseArchivo::VIAJES,
                               ClaseArchivo::PREALERTA, ClaseArchivo::ESHOP}) {
        const DefinicionClase& d = definicion(clase);
        EstadoClase e;
        e.clase = clase;
        e.en_curso = pid_en_curso(state_folder_path() + "/" + d.clave + ".bloqueo");
        const std::string temp = carpeta_temporal(d);
        if (!temp.empty()) {
            e.pendientes = e.en_curso ? -1 : archivos_en(temp + "/Pendientes/" + d.clave);
            e.rechazados = archivos_en(temp + "/Rechazados");
        }
        estados.push_back(e);
    }
    ultimas_corridas(estados);
    return estados;
}

std::string linea_estado(const EstadoClase& e) {
    const auto o_guion = [](bool hay, const std::string& valor) { return hay ? valor : std::string("-"); };
    return std::string(definicion(e.clase).clave) + "\t" +
           o_guion(e.pendientes >= 0, std::to_string(e.pendientes)) + "\t" + std::to_string(e.rechazados) +
           "\t" + o_guion(e.hay_corrida, e.fecha + " " + e.ultima.hora) + "\t" +
           o_guion(e.hay_corrida, std::to_string(e.ultima.estado)) + "\t" +
           o_guion(e.en_curso != 0, std::to_string(e.en_curso));
}

bool necesita_atencion(const EstadoClase& e) {
    return e.rechazados > 0 || (e.en_curso == 0 && e.pendientes > 0) ||
           (e.hay_corrida && e.ultima.estado != 0);
}

std::string texto_estado(const std::vector<EstadoClase>& estados, const std::string& hoy) {
    // What needs someone first: a long line is cut at the window's edge.
    std::vector<EstadoClase> orden;
    for (bool atencion : {true, false})
        for (const EstadoClase& e : estados)
            if (necesita_atencion(e) == atencion) orden.push_back(e);
    std::string texto;
    for (const EstadoClase& e : orden) {
        std::vector<std::string> partes;
        if (e.pendientes > 0) partes.push_back(cuenta(e.pendientes, "pendiente", "pendientes"));
        if (e.rechazados > 0) partes.push_back(cuenta(e.rechazados, "rechazado", "rechazados"));
        if (e.en_curso) partes.push_back("corrida en curso");
        const bool de_hoy = e.hay_corrida && e.fecha == hoy;
        // Only a run of today is news by itself; an older one is said beside what needs someone.
        if (partes.empty() && !de_hoy && !(e.hay_corrida && e.ultima.estado != 0)) continue;
        if (e.hay_corrida) {
            const ResumenCorrida& r = e.ultima;
            std::string corrida =
                "última corrida " + (de_hoy ? "" : e.fecha.substr(8, 2) + "/" + e.fecha.substr(5, 2) + " ") +
                r.hora.substr(0, 5) + ", " + cuenta(r.grabadas, "guía grabada", "guías grabadas");
            if (r.no_grabadas > 0) corrida += ", " + std::to_string(r.no_grabadas) + " sin grabar";
            if (r.estado == 3) corrida += ", terminó con error";
            partes.push_back(corrida);
        }
        std::string linea = std::string(definicion(e.clase).seccion) + ":";
        for (std::size_t i = 0; i < partes.size(); ++i)
            linea += (i == 0 ? " " : " · ") + partes[i];
        texto += (texto.empty() ? "" : "   |   ") + linea;
    }
    return texto;
}

int corro_estado(std::ostream& out) {
    bool atencion = false;
    for (const EstadoClase& e : estado_de_clases()) {
        out << linea_estado(e) << "\n";
        atencion = atencion || necesita_atencion(e);
    }
    out.flush();
    return atencion ? kGuiasSinGrabar : kTodoBien;
}

} // namespace rez
