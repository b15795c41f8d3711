/*
 * Turns the program's arguments into one LineaOrdenes before anything else starts, and builds the
 * usage and version texts. leo_linea_ordenes reads every argument once, noting the flags, the
 * --estado form and the monitoring limits, and keeps only the first refusal and the first unknown
 * option. Afterwards it picks the mode in a fixed order: a refusal first, then help, version,
 * status and a headless run, else the window default. texto_uso shows the defaults of a fresh
 * LimitesMonitoreo, so the help follows them.
 */
#include "app/core/linea_ordenes.h"

#include "app/core/definicion_clases.h"
#include "util/digitos.h"
#include "util/version.h"

namespace rez {

namespace {

// The limit options of --estado=monitoreo, with the largest value each takes (a year).
struct OpcionLimite {
    const char* prefijo;
    // The field of LimitesMonitoreo that the option's value is written to.
    int LimitesMonitoreo::*campo;
    long long maximo;
};
// The largest values work out to 24*366 = 8784 hours and 60*24*366 = 527040 minutes.
const OpcionLimite kLimites[] = {
    {"--rechazos-horas=", &LimitesMonitoreo::rechazos_horas, 24LL * 366},
    {"--espera-minutos=", &LimitesMonitoreo::espera_minutos, 60LL * 24 * 366},
    {"--ventana-minutos=", &LimitesMonitoreo::ventana_minutos, 60LL * 24 * 366},
    {"--sin-trabajo-dias=", &LimitesMonitoreo::sin_trabajo_dias, 366},
};

// rfind from position 0 can only match at the start, so this is a prefix test.
bool empieza(const std::string& texto, const char* prefijo) {
    return texto.rfind(prefijo, 0) == 0;
}

} // namespace

LineaOrdenes leo_linea_ordenes(const std::vector<std::string>& argumentos) {
    LineaOrdenes linea;
    bool ayuda = false, version = false, estado = false, consola = false, limites = false;
    std::string desconocida, rechazo;
    for (const std::string& a : argumentos) {
        if (a == "--help") {
            ayuda = true;
        } else if (a == "--version") {
            version = true;
        } else if (a == "--estado" || empieza(a, "--estado=")) {
            estado = true;
            // "--estado=" is 9 characters, so "--estado=monitoreo" gives "monitoreo". A bare
            // "--estado=" gives "", which falls through to an unknown-form refusal.
            const std::string forma = a.size() > 9 ? a.substr(9) : "";
            // When --estado appears more than once, the last one sets the form.
            if (a == "--estado")
                linea.forma = FormaEstado::lineas;
            else if (forma == "monitoreo")
                linea.forma = FormaEstado::monitoreo;
            else if (forma == "prometheus")
                linea.forma = FormaEstado::prometheus;
            else if (rechazo.empty())
                rechazo = "Forma de --estado desconocida: '" + forma + "' (use --estado, --estado=monitoreo o "
                          "--estado=prometheus)";
        } else if (a == "--importar") {
            // This only marks a run without a window; the kind named by --lote= is not checked
            // here.
            consola = true;
        } else if (a == "--lote" || a == "--lote=") {
            // Meant as a run without a window, whatever else the line holds.
            if (rechazo.empty()) rechazo = "Falta la clase en '" + a + "' (use --lote=CLASE)";
        } else if (empieza(a, "--lote=")) {
            consola = true;
        } else if (empieza(a, "--reposo=")) {
            // Its value is checked by the run that uses it.
        } else if (a.size() > 2 && empieza(a, "--")) {
            bool es_limite = false;
            for (const OpcionLimite& o : kLimites) {
                if (!empieza(a, o.prefijo)) continue;
                es_limite = limites = true;
                const std::string valor = a.substr(std::string(o.prefijo).size());
                long long n = 0;
                // The value must be a whole number from 1 to the option's largest value. For
                // example, --sin-trabajo-dias=367 or =0 is refused with "de 1 a 366".
                if (entero_acotado(valor, o.maximo + 1, n) && n >= 1 && n <= o.maximo)
                    linea.limites.*o.campo = static_cast<int>(n);
                else if (rechazo.empty())
                    rechazo = "Valor incorrecto en '" + a + "' (use un numero entero de 1 a " +
                              std::to_string(o.maximo) + ")";
            }
            // An unknown option is only remembered here; it is refused below only when the line
            // runs without a window.
            if (!es_limite && desconocida.empty()) desconocida = a;
        }
    }
    const bool sin_ventana = ayuda || version || estado || consola;
    // In a window start, unknown options pass on to the start-up.
    if (rechazo.empty() && sin_ventana && !desconocida.empty())
        rechazo = "Opcion desconocida: '" + desconocida + "'";
    // Limits are also refused when a plain --estado or another form ends up as the chosen form.
    if (rechazo.empty() && limites && !(estado && linea.forma == FormaEstado::monitoreo))
        rechazo = "Los limites (--rechazos-horas, --espera-minutos, --ventana-minutos, --sin-trabajo-dias) "
                  "solo valen con --estado=monitoreo";
    // A refusal outweighs every other request, and help outweighs the version. With none of these,
    // the mode stays the window.
    if (!rechazo.empty()) {
        linea.modo = ModoLinea::rechazo;
        linea.motivo = rechazo;
    } else if (ayuda) {
        linea.modo = ModoLinea::ayuda;
    } else if (version) {
        linea.modo = ModoLinea::version;
    } else if (estado) {
        linea.modo = ModoLinea::estado;
    } else if (consola) {
        linea.modo = ModoLinea::consola;
    }
    return linea;
}

std::string texto_uso() {
    // A default-constructed LimitesMonitoreo supplies the defaults printed in brackets.
    const LimitesMonitoreo d;
    return "Uso:\n"
           "  rezadavede [/ALIAS=NOMBRE]\n"
           "      abre la ventana\n"
           "  rezadavede [/ALIAS=NOMBRE] [--lote=CLASE]... [--importar] [--reposo=SEGUNDOS]\n"
           "      lee y graba sin ventana, en el orden dado (CLASE: jrx, yumo, viajes, preAlerta o eShop)\n"
           "  rezadavede --estado[=monitoreo|=prometheus] [LIMITES]\n"
           "      lo que dejaron las corridas, sin conectarse a la base ni cambiar nada\n"
           "  rezadavede --help | --version\n"
           "\n"
           "LIMITES de --estado=monitoreo:\n"
           "  --rechazos-horas=N     archivos rechazados hace menos de N horas: CRITICO (" +
           std::to_string(d.rechazos_horas) +
           ")\n"
           "  --espera-minutos=N     archivos que esperan en la entrada o en Pendientes hace mas de N minutos:\n"
           "                         ATENCION (" +
           std::to_string(d.espera_minutos) +
           ")\n"
           "  --ventana-minutos=N    una ventana con guias sin grabar hace mas de N minutos: ATENCION (" +
           std::to_string(d.ventana_minutos) +
           ")\n"
           "  --sin-trabajo-dias=N   la ultima corrida con trabajo de una clase tiene mas de N dias: ATENCION (" +
           std::to_string(d.sin_trabajo_dias) +
           ")\n"
           "\n"
           "Estado de salida sin ventana: 0 todo bien, 1 sin conexion a la base, 2 argumentos incorrectos,\n"
           "3 un error detuvo un paso, 4 alguna guia no se grabo. --estado: 0 o 4; --estado=monitoreo:\n"
           "0 OK, 1 ATENCION, 2 CRITICO, 3 DESCONOCIDO.\n";
}

std::string texto_version() {
    return "rezadavede " + doy_version(4);
}

} // namespace rez
