#include "app/core/consola.h"

#include "app/core/aplicacion.h"
#include "app/core/archivos_fuente.h"
#include "app/core/bloqueo_clase.h"
#include "app/core/linea_ordenes.h"
#include "app/core/resumen_corrida.h"
#include "app/core/senales.h"
#include "util/InifilesX.h"
#include "util/text.h"

#include <charconv>
#include <iostream>
#include <set>
#include <unistd.h>

namespace rez {

namespace {
// Standard error is read on a terminal or by a scheduler: no line carries a control character
// of a file's text (C1 included), and a line break inside a message makes no second line.
void escribo_error(const std::string& linea) {
    std::cerr << limpio_linea_log(linea) << std::endl;
}

class PantallaConsola : public Pantalla {
public:
    void muestroDato(const std::string& texto) override {
        std::cout << texto << std::endl;
        if (es_linea_de_error(texto)) escribo_error(texto);
    }
    void limpio_log() override {}
    void limpio_lista() override {}
    void agrego_fila(const std::string&, const std::string&) override {}
};

// One field of a tab-separated line: its own tabs and line breaks become blanks.
std::string campo_de_linea(const std::string& texto) {
    return limpio_linea_log(en_una_linea(texto));
}
} // namespace

bool es_linea_de_error(const std::string& linea) {
    // The lines of the log that say something failed. A lost database and a failed start-up
    // step are said by the error box, which goes to standard error by itself.
    static const char* const kPrefijos[] = {
        "No se conecto a base de datos Courier",
        "Archivo rechazado: ",
        "No se pudo mover el archivo ",
        "No se pudo leer la carpeta de entrada ",
        "No se pudo obtener el archivo: ",
        "No se puede procesar: ",
        "No se puede grabar: ",
        "Corrida detenida",
        "Se genero un error al conectar con: ",
        "Sin tipo de cambio para ",
        "El tipo de cambio recibido para ",
        "La estructura del XML no es correcta.",
    };
    for (const char* p : kPrefijos)
        if (linea.rfind(p, 0) == 0) return true;
    return false;
}

bool nada_que_hacer(const std::vector<PasoConsola>& pasos, std::string& linea) {
    std::set<ClaseArchivo> clases;
    for (const PasoConsola& paso : pasos)
        if (!paso.importar) clases.insert(paso.clase);
    if (clases.empty()) return false;
    std::string claves;
    for (ClaseArchivo clase : clases) {
        const DefinicionClase& d = definicion(clase);
        if (!motivo_carpetas(d.seccion).empty()) return false;
        const ArchivosFuente entrada = listo_archivos(get_ini("IMPORTACION.INI", d.seccion, "IN"),
                                                      get_ini("IMPORTACION.INI", d.seccion, "EXT"));
        if (!entrada.nombres.empty() || !entrada.motivo.empty()) return false;
        if (pid_en_curso(ruta_bloqueo(clase)) == 0 &&
            !archivos_pendientes(get_ini("IMPORTACION.INI", d.seccion, "TEMP"), d.clave).empty())
            return false;
        claves += (claves.empty() ? "" : ", ") + std::string(d.clave);
    }
    linea = "Nada que hacer en " + claves + ": no hay archivos en la entrada ni en Pendientes";
    return true;
}

bool pasos_de_linea(const std::vector<std::string>& argumentos, std::vector<PasoConsola>& pasos,
                    std::string& mensaje) {
    pasos.clear();
    for (const std::string& arg : argumentos) {
        if (arg == "--importar") {
            pasos.push_back({true, ClaseArchivo::JRX});
        } else if (arg.rfind("--lote=", 0) == 0) {
            PasoConsola paso;
            if (!clase_por_nombre(arg.substr(7), paso.clase)) {
                mensaje = "Clase de archivo desconocida: '" + arg.substr(7) +
                          "' (use jrx, yumo, viajes, preAlerta o eShop)";
                return false;
            }
            pasos.push_back(paso);
        }
    }
    return true;
}

bool sin_guias_descartadas(const std::vector<PasoConsola>& pasos, std::string& mensaje) {
    // The kinds whose batches filled the collection since the last save run.
    std::vector<ClaseArchivo> sin_grabar;
    for (const PasoConsola& paso : pasos) {
        if (paso.importar) {
            sin_grabar.clear();
            continue;
        }
        const DefinicionClase& d = definicion(paso.clase);
        if (d.vacia_coleccion && !sin_grabar.empty()) {
            mensaje = "El lote de " + std::string(d.clave) +
                      " descartaria sin grabar las guias del lote de " + definicion(sin_grabar.back()).clave +
                      ": ponga --importar antes de --lote=" + d.clave;
            return false;
        }
        sin_grabar.push_back(paso.clase);
    }
    return true;
}

bool reposo_de_linea(const std::vector<std::string>& argumentos, int& segundos, std::string& mensaje) {
    segundos = 0;
    for (const std::string& arg : argumentos) {
        if (arg.rfind("--reposo=", 0) != 0) continue;
        const std::string valor = arg.substr(9);
        const auto [fin, ec] = std::from_chars(valor.data(), valor.data() + valor.size(), segundos);
        if (valor.empty() || valor[0] == '-' || ec != std::errc() || fin != valor.data() + valor.size()) {
            mensaje = "Valor de --reposo incorrecto: '" + valor + "' (use una cantidad de segundos)";
            return false;
        }
    }
    return true;
}

std::string linea_no_grabada(const GuiaNoGrabada& g) {
    return campo_de_linea(g.numero) + "\t" + campo_de_linea(g.motivo);
}

std::string texto_resumen(const ResumenGrabacion& r) {
    return "Guías grabadas: " + std::to_string(r.grabadas) +
           " - no grabadas: " + std::to_string(r.no_grabadas);
}

int corro_en_consola(const std::vector<std::string>& argumentos,
                     std::map<ClaseArchivo, Importador> importadores) {
    std::vector<PasoConsola> pasos;
    std::string mensaje;
    int reposo = 0;
    if (!pasos_de_linea(argumentos, pasos, mensaje) || !sin_guias_descartadas(pasos, mensaje) ||
        !reposo_de_linea(argumentos, reposo, mensaje)) {
        escribo_error(mensaje);
        std::cerr << "\n" << texto_uso() << std::flush;
        // A scheduler's line that never runs is said in the day's file too.
        RegistroDiario registro;
        registro.escribo(limpio_linea_log(mensaje));
        return kArgumentosMalos;
    }
    // A timer's run with nothing to read: one line, no connection, and no summary that would
    // hide the last run that had work.
    std::string nada;
    if (nada_que_hacer(pasos, nada)) {
        std::cout << nada << std::endl;
        RegistroDiario registro;
        for (const PasoConsola& paso : pasos)
            if (!paso.importar) {
                registro.clase(definicion(paso.clase).clave);
                break;
            }
        registro.escribo(nada);
        return kTodoBien;
    }
    PantallaConsola pantalla;
    Aplicacion app(pantalla, std::move(importadores));
    // Standard output is the log itself: a scheduler's journal keeps standard error apart.
    app.principal().registro().al_fallar(escribo_error);
    atiendo_senales();
    // Every kind of the line, before the database is reached: held to the end, so that no other
    // run reads these files while their guides are only in this one's memory.
    std::set<ClaseArchivo> clases;
    for (const PasoConsola& paso : pasos)
        if (!paso.importar) clases.insert(paso.clase);
    try {
        if (!app.principal().reservo(clases)) return kTodoBien;
    } catch (const std::exception& e) {
        escribo_error(e.what());
        return kLoteConError;
    }
    if (!app.inicio(argumentos)) {
        // The database down shows as each kind's last run, where monitoring looks.
        for (ClaseArchivo clase : clases)
            app.principal().registro().escribo_como(definicion(clase).clave,
                                                    texto_resumen_corrida(::getpid(), kSinConexion, 0, 0, 0));
        return kSinConexion;
    }
    app.principal().rechazo_archivos_no_grabados(true);
    app.principal().estado_de_corrida(app.inicio_con_error() ? kLoteConError : kTodoBien);
    app.principal().reposo(reposo);
    int salida = app.inicio_con_error() ? kLoteConError : kTodoBien;
    bool sin_grabar = false;
    for (const PasoConsola& paso : pasos) {
        bool bien = paso.importar ? app.principal().importar_guias() : app.principal().lote(paso.clase);
        if (!app.principal().ocupada().empty()) break;
        if (paso.importar) {
            const ResumenGrabacion& r = app.principal().ultimo_resumen();
            escribo_error(texto_resumen(r));
            for (const GuiaNoGrabada& g : r.sin_grabar)
                escribo_error(linea_no_grabada(g));
            sin_grabar = sin_grabar || r.no_grabadas > 0;
        }
        if (!bien) salida = kLoteConError;
        if (app.principal().detenida()) break;
    }
    if (salida == kTodoBien && sin_grabar) salida = kGuiasSinGrabar;
    return salida;
}

} // namespace rez
