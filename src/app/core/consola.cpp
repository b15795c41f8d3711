#include "app/core/consola.h"

#include "app/core/aplicacion.h"
#include "app/core/senales.h"
#include "util/text.h"

#include <charconv>
#include <iostream>
#include <set>

namespace rez {

namespace {
class PantallaConsola : public Pantalla {
public:
    void muestroDato(const std::string& texto) override { std::cout << texto << std::endl; }
    void limpio_log() override {}
    void limpio_lista() override {}
    void agrego_fila(const std::string&, const std::string&) override {}
};
// Standard error is read on a terminal or by a scheduler: no line carries a control character
// of a file's text (C1 included), and a line break inside a message makes no second line.
void escribo_error(const std::string& linea) {
    std::cerr << limpio_linea_log(linea) << std::endl;
}

// One field of a tab-separated line: its own tabs and line breaks become blanks.
std::string campo_de_linea(const std::string& texto) {
    return limpio_linea_log(en_una_linea(texto));
}
} // namespace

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
        // A scheduler's line that never runs is said in the day's file too.
        RegistroDiario registro;
        registro.escribo(limpio_linea_log(mensaje));
        return kArgumentosMalos;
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
    if (!app.inicio(argumentos)) return kSinConexion;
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
