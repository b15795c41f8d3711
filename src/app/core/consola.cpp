#include "app/core/consola.h"

#include "app/core/aplicacion.h"
#include "util/text.h"

#include <iostream>

namespace rez {

namespace {
class PantallaConsola : public Pantalla {
public:
    void muestroDato(const std::string& texto) override { std::cout << texto << std::endl; }
    void limpio_log() override {}
    void limpio_lista() override {}
    void agrego_fila(const std::string&, const std::string&) override {}
};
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

std::string linea_no_grabada(const GuiaNoGrabada& g) {
    return en_una_linea(g.numero) + "\t" + en_una_linea(g.motivo);
}

std::string texto_resumen(const ResumenGrabacion& r) {
    return "Guías grabadas: " + std::to_string(r.grabadas) +
           " - no grabadas: " + std::to_string(r.no_grabadas);
}

int corro_en_consola(const std::vector<std::string>& argumentos,
                     std::map<ClaseArchivo, Importador> importadores) {
    std::vector<PasoConsola> pasos;
    std::string mensaje;
    if (!pasos_de_linea(argumentos, pasos, mensaje)) {
        std::cerr << mensaje << std::endl;
        return kArgumentosMalos;
    }
    PantallaConsola pantalla;
    Aplicacion app(pantalla, std::move(importadores));
    // Standard output is the log itself: a scheduler's journal keeps standard error apart.
    app.principal().registro().al_fallar([](const std::string& aviso) { std::cerr << aviso << std::endl; });
    if (!app.inicio(argumentos)) return kSinConexion;
    app.principal().rechazo_archivos_no_grabados(true);
    int salida = app.inicio_con_error() ? kLoteConError : kTodoBien;
    bool sin_grabar = false;
    for (const PasoConsola& paso : pasos) {
        bool bien = paso.importar ? app.principal().importar_guias() : app.principal().lote(paso.clase);
        if (paso.importar) {
            const ResumenGrabacion& r = app.principal().ultimo_resumen();
            std::cerr << texto_resumen(r) << std::endl;
            for (const GuiaNoGrabada& g : r.sin_grabar)
                std::cerr << linea_no_grabada(g) << std::endl;
            sin_grabar = sin_grabar || r.no_grabadas > 0;
        }
        if (!bien) salida = kLoteConError;
    }
    if (salida == kTodoBien && sin_grabar) salida = kGuiasSinGrabar;
    return salida;
}

} // namespace rez
