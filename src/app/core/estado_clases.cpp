#include "app/core/estado_clases.h"

#include "app/core/archivos_fuente.h"
#include "app/core/bloqueo_clase.h"
#include "app/core/consola.h"
#include "app/core/principal.h"
#include "app/core/registro_diario.h"
#include "util/InifilesX.h"
#include "util/archivo_regular.h"
#include "util/carpetas.h"
#include "util/digitos.h"

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <optional>
#include <sys/stat.h>

namespace rez {

namespace {

// When a file got where it is: its status changes when it is written, or moved in.
std::time_t llegada(const struct stat& st) {
    return st.st_ctim.tv_sec;
}

// Plain files of `carpeta`, hidden ones (the Pendientes lock) left out, with when each got
// there; none when it is missing.
std::vector<std::time_t> archivos_en(const std::string& carpeta) {
    std::vector<std::time_t> cuando;
    DIR* d = ::opendir(carpeta.c_str());
    if (!d) return cuando;
    while (const dirent* e = ::readdir(d)) {
        if (e->d_name[0] == '.') continue;
        struct stat st {};
        if (::lstat((carpeta + "/" + e->d_name).c_str(), &st) == 0 && S_ISREG(st.st_mode))
            cuando.push_back(llegada(st));
    }
    ::closedir(d);
    return cuando;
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

std::time_t mas_antiguo(const std::vector<std::time_t>& cuando) {
    std::time_t t = 0;
    for (std::time_t c : cuando)
        if (t == 0 || c < t) t = c;
    return t;
}

// Fills, for every kind, its last run and its last run with work, each from the newest daily
// file that has one (lines are appended in time order, so within a file the last counts).
void ultimas_corridas(std::vector<EstadoClase>& estados) {
    const std::string carpeta = state_folder_path() + "/registro";
    auto completa = [&] {
        for (const EstadoClase& e : estados)
            if (!e.hay_corrida || !e.hay_con_trabajo) return false;
        return true;
    };
    for (const std::string& archivo : archivos_de_registro(carpeta)) {
        if (completa()) break;
        const std::string fecha = archivo.substr(0, 10);
        std::vector<std::optional<ResumenCorrida>> ultima(estados.size()), trabajo(estados.size());
        ResumenCorrida r;
        por_linea(carpeta + "/" + archivo, [&](const std::string& linea) {
            if (!leo_resumen_corrida(linea, r)) return;
            for (std::size_t i = 0; i < estados.size(); ++i) {
                if (r.clase != definicion(estados[i].clase).clave) continue;
                ultima[i] = r;
                if (con_trabajo(r)) trabajo[i] = r;
            }
        });
        for (std::size_t i = 0; i < estados.size(); ++i) {
            EstadoClase& e = estados[i];
            if (!e.hay_corrida && ultima[i]) {
                e.hay_corrida = true;
                e.ultima = *ultima[i];
                e.fecha = fecha;
                e.ultima_instante = instante_local(fecha, e.ultima.hora);
            }
            if (!e.hay_con_trabajo && trabajo[i]) {
                e.hay_con_trabajo = true;
                e.con_trabajo = *trabajo[i];
                e.fecha_con_trabajo = fecha;
                e.con_trabajo_instante = instante_local(fecha, e.con_trabajo.hora);
            }
        }
    }
}

// "1 rechazado", "2 rechazados".
std::string cuenta(int n, const std::string& singular, const std::string& plural) {
    return std::to_string(n) + " " + (n == 1 ? singular : plural);
}

// A folder key of the kind's section; "" when not configured, or the root: nothing of the kind
// to count there (never the working folder).
std::string carpeta_de(const DefinicionClase& d, const char* clave) {
    const std::string carpeta = sin_barra_final(get_ini("IMPORTACION.INI", d.seccion, clave));
    return carpeta.size() > 1 && carpeta[0] == '/' ? carpeta : "";
}

} // namespace

std::time_t instante_local(const std::string& fecha, const std::string& hora) {
    int anio = 0, mes = 0, dia = 0, h = 0, m = 0, s = 0;
    if (fecha.size() != 10 || hora.size() != 8 || !digitos(fecha, 0, 4, anio) || !digitos(fecha, 5, 2, mes) ||
        !digitos(fecha, 8, 2, dia) || !digitos(hora, 0, 2, h) || !digitos(hora, 3, 2, m) ||
        !digitos(hora, 6, 2, s))
        return 0;
    std::tm tm{};
    tm.tm_year = anio - 1900;
    tm.tm_mon = mes - 1;
    tm.tm_mday = dia;
    tm.tm_hour = h;
    tm.tm_min = m;
    tm.tm_sec = s;
    tm.tm_isdst = -1;
    const std::time_t t = std::mktime(&tm);
    return t < 0 ? 0 : t;
}

bool con_trabajo(const ResumenCorrida& r) {
    return r.grabadas > 0 || r.no_grabadas > 0 || r.rechazados > 0;
}

std::vector<EstadoClase> estado_de_clases() {
    std::vector<EstadoClase> estados;
    for (ClaseArchivo clase : {ClaseArchivo::JRX, ClaseArchivo::YUMO, ClaseArchivo::VIAJES,
                               ClaseArchivo::PREALERTA, ClaseArchivo::ESHOP}) {
        const DefinicionClase& d = definicion(clase);
        EstadoClase e;
        e.clase = clase;
        e.titular = titular_en_curso(state_folder_path() + "/" + d.clave + ".bloqueo");
        e.en_curso = e.titular.pid;
        const std::string temp = carpeta_de(d, "TEMP");
        if (!temp.empty()) {
            e.configurada = true;
            const std::vector<std::time_t> pendientes = archivos_en(temp + "/Pendientes/" + d.clave);
            e.en_pendientes = static_cast<int>(pendientes.size());
            e.pendientes = e.en_curso ? -1 : e.en_pendientes;
            if (!e.en_curso) e.pendientes_desde = mas_antiguo(pendientes);
            e.rechazados_cuando = archivos_en(temp + "/Rechazados");
            e.rechazados = static_cast<int>(e.rechazados_cuando.size());
        }
        if (const std::string in = carpeta_de(d, "IN"); !in.empty()) {
            const std::string ext = get_ini("IMPORTACION.INI", d.seccion, "EXT");
            std::vector<std::time_t> cuando;
            for (const std::string& nombre : listo_archivos(in, ext).nombres) {
                struct stat st {};
                if (::lstat((in + "/" + nombre).c_str(), &st) == 0) cuando.push_back(llegada(st));
            }
            e.en_entrada = static_cast<int>(cuando.size());
            e.entrada_desde = mas_antiguo(cuando);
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
        // A window that keeps unsaved guides is not a run at work.
        if (e.en_curso && e.titular.rol == "ventana" && e.titular.guias > 0)
            partes.push_back("ventana con " + cuenta(e.titular.guias, "guía", "guías") + " sin grabar");
        else if (e.en_curso)
            partes.push_back("corrida en curso");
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
        std::string linea = std::string(definicion(e.clase).nombre) + ":";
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
