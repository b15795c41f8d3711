/*
 * Turns each kind's state into a verdict and publishes the figures in two forms: a monitoring
 * check and a metrics text. evaluo_clase compares one kind's state at a given instant against the
 * limits and gathers reasons, each with its level. escribo_monitoreo runs that for every kind and
 * takes the worst level as the status. It writes a summary line, then one tab-separated row per
 * kind. texto_prometheus fills one gauge family per figure, with one sample per kind.
 * corro_monitoreo and corro_prometheus read the current state and clock, but only the check turns
 * an exception into status 3.
 */
#include "app/core/monitoreo.h"

#include "app/core/definicion_clases.h"
#include "util/carpetas.h"
#include "util/hora_local.h"

#include <algorithm>
#include <exception>
#include <sstream>

namespace rez {

namespace {

// "10:35" today, "11/03 10:35" another day.
std::string cuando(std::time_t t, std::time_t ahora) {
    // The check is for the same local calendar day, not for "within 24 hours": with t at 23:50 and
    // ahora at 00:10 the next day, the day and month are shown too.
    const std::tm a = hora_local(t), b = hora_local(ahora);
    const bool hoy = a.tm_year == b.tm_year && a.tm_yday == b.tm_yday;
    return con_formato(t, hoy ? "%H:%M" : "%d/%m %H:%M");
}

// Only exactly 1 takes the singular: cuenta(0, "guía", "guías") gives "0 guías".
std::string cuenta(int n, const std::string& singular, const std::string& plural) {
    return std::to_string(n) + " " + (n == 1 ? singular : plural);
}

// Keeps a reason's text with its level, so reasons can be sorted by level before only their texts
// are kept.
struct Motivo {
    int nivel;
    std::string texto;
};

} // namespace

// kMonitoreoDesconocido has no case of its own; it reaches the default, which gives the same word.
const char* nombre_nivel(int nivel) {
    switch (nivel) {
    case kMonitoreoOk:
        return "OK";
    case kMonitoreoAtencion:
        return "ATENCION";
    case kMonitoreoCritico:
        return "CRITICO";
    default:
        return "DESCONOCIDO";
    }
}

VeredictoClase evaluo_clase(const EstadoClase& e, const LimitesMonitoreo& limites, std::time_t ahora) {
    std::vector<Motivo> motivos;
    // Thresholds become absolute instants. With rechazos_horas 24, a refusal at exactly
    // ahora-86400 still counts as recent (>=). The waiting checks below use a strict <, so a file
    // waiting exactly espera_minutos is not yet flagged.
    const std::time_t rechazo_reciente = ahora - static_cast<std::time_t>(limites.rechazos_horas) * 3600;
    const std::time_t espera = ahora - static_cast<std::time_t>(limites.espera_minutos) * 60;
    // A run that could not connect: every file of the kind waits, and the next runs will too.
    if (e.hay_corrida && e.ultima.estado == 1)
        motivos.push_back({kMonitoreoCritico, "la última corrida (" + cuando(e.ultima_instante, ahora) +
                                                  ") no se pudo conectar a la base"});
    // Counts refusal instants at or after the threshold; those are critical, and the rest are only
    // reported as older.
    const int recientes = static_cast<int>(std::count_if(e.rechazados_cuando.begin(), e.rechazados_cuando.end(),
                                                         [&](std::time_t t) { return t >= rechazo_reciente; }));
    if (recientes > 0)
        motivos.push_back({kMonitoreoCritico, cuenta(recientes, "archivo rechazado", "archivos rechazados") +
                                                  " en las últimas " + std::to_string(limites.rechazos_horas) +
                                                  " horas"});
    // Refused longer ago and still there: nobody has dealt with them.
    if (e.rechazados > recientes)
        motivos.push_back({kMonitoreoAtencion, cuenta(e.rechazados - recientes, "archivo", "archivos") +
                                                   " en Rechazados desde antes"});
    // An instant of 0 means nothing is waiting there, so that case is skipped.
    if (e.entrada_desde != 0 && e.entrada_desde < espera)
        motivos.push_back({kMonitoreoAtencion, cuenta(e.en_entrada, "archivo espera", "archivos esperan") +
                                                   " en la entrada desde " + cuando(e.entrada_desde, ahora)});
    if (e.pendientes_desde != 0 && e.pendientes_desde < espera)
        motivos.push_back({kMonitoreoAtencion, cuenta(e.en_pendientes, "archivo espera", "archivos esperan") +
                                                   " en Pendientes desde " + cuando(e.pendientes_desde, ahora)});
    // A window that keeps a kind's unsaved guides holds every other run of the kind back.
    if (e.en_curso && e.titular.rol == "ventana" && e.titular.guias > 0 && e.titular.desde != 0 &&
        e.titular.desde < ahora - static_cast<std::time_t>(limites.ventana_minutos) * 60)
        motivos.push_back({kMonitoreoAtencion, "ventana con " + cuenta(e.titular.guias, "guía", "guías") +
                                                   " sin grabar desde " + cuando(e.titular.desde, ahora)});
    // Status 3 is a run ending with an error; status 4 is a run that left guides unsaved. Both are
    // attention, unlike status 1 above.
    if (e.hay_corrida && e.ultima.estado == 3)
        motivos.push_back({kMonitoreoAtencion,
                           "la última corrida (" + cuando(e.ultima_instante, ahora) + ") terminó con error"});
    if (e.hay_corrida && e.ultima.estado == 4)
        motivos.push_back({kMonitoreoAtencion, "la última corrida (" + cuando(e.ultima_instante, ahora) +
                                                   ") dejó " + cuenta(e.ultima.no_grabadas, "guía", "guías") +
                                                   " sin grabar"});
    // With sin_trabajo_dias 7, a last run with work older than ahora-604800 is reported with its
    // full date.
    if (e.hay_con_trabajo &&
        e.con_trabajo_instante < ahora - static_cast<std::time_t>(limites.sin_trabajo_dias) * 86400)
        motivos.push_back({kMonitoreoAtencion, "la última corrida con trabajo fue el " +
                                                   con_formato(e.con_trabajo_instante, "%d/%m/%Y")});
    // Stable and descending, so critical reasons come first and keep the order in which they were
    // checked within a level.
    std::stable_sort(motivos.begin(), motivos.end(), [](const Motivo& a, const Motivo& b) { return a.nivel > b.nivel; });
    // nivel starts at OK, so a kind with no reasons stays OK with an empty list.
    VeredictoClase v;
    for (const Motivo& m : motivos) {
        v.nivel = std::max(v.nivel, m.nivel);
        v.motivos.push_back(m.texto);
    }
    return v;
}

int escribo_monitoreo(std::ostream& out, const std::vector<EstadoClase>& estados, const LimitesMonitoreo& limites,
                      std::time_t ahora) {
    // With no configured kind, the check stops at status 3 before evaluating anything.
    const bool alguna = std::any_of(estados.begin(), estados.end(), [](const EstadoClase& e) { return e.configurada; });
    if (!alguna) {
        out << "DESCONOCIDO: ninguna clase tiene su carpeta temporal en " << windows_folder()
            << "/IMPORTACION.INI\n";
        out.flush();
        return kMonitoreoDesconocido;
    }
    // veredictos stays index-aligned with estados; the summary and the table below both rely on
    // that.
    std::vector<VeredictoClase> veredictos;
    int nivel = kMonitoreoOk;
    for (const EstadoClase& e : estados) {
        veredictos.push_back(evaluo_clase(e, limites, ahora));
        nivel = std::max(nivel, veredictos.back().nivel);
    }
    // The verdict: the kinds that need someone, the worst first, each with its reasons.
    std::string resumen;
    // Only the critical and attention levels are walked, worst first, each listing kinds in input
    // order. Example: A critical and B attention give "A: r1, r2; B: r3".
    for (int n = kMonitoreoCritico; n > kMonitoreoOk; --n) {
        for (std::size_t i = 0; i < estados.size(); ++i) {
            if (veredictos[i].nivel != n) continue;
            std::string motivos;
            for (const std::string& m : veredictos[i].motivos)
                motivos += (motivos.empty() ? "" : ", ") + m;
            resumen += (resumen.empty() ? "" : "; ") + std::string(definicion(estados[i].clase).clave) + ": " + motivos;
        }
    }
    // When every kind is OK the summary is replaced by the count of configured kinds, e.g. "3
    // clases en orden".
    if (nivel == kMonitoreoOk) {
        const auto n = std::count_if(estados.begin(), estados.end(), [](const EstadoClase& e) { return e.configurada; });
        resumen = cuenta(static_cast<int>(n), "clase", "clases") + " en orden";
    }
    out << nombre_nivel(nivel) << ": " << resumen << "\n";
    out << "clase\tveredicto\tentrada\tpendientes\trechazados\tultima corrida\testado\tultima con trabajo\ten "
           "curso\tmotivos\n";
    for (std::size_t i = 0; i < estados.size(); ++i) {
        const EstadoClase& e = estados[i];
        // Absent values print as "-" so every row keeps the header's ten columns.
        const auto o_guion = [](bool hay, const std::string& valor) { return hay ? valor : std::string("-"); };
        std::string en_curso = "-";
        if (e.en_curso) {
            // An empty role is shown as "corrida", followed by the en_curso value and, if known,
            // since when.
            en_curso = (e.titular.rol.empty() ? std::string("corrida") : e.titular.rol) + " " + std::to_string(e.en_curso);
            if (e.titular.desde != 0) en_curso += " desde " + cuando(e.titular.desde, ahora);
            // A window's guide count shows even when zero; a negative count is left out.
            if (e.titular.rol == "ventana" && e.titular.guias >= 0)
                en_curso += " (" + cuenta(e.titular.guias, "guía", "guías") + " sin grabar)";
        }
        std::string motivos;
        for (const std::string& m : veredictos[i].motivos)
            motivos += (motivos.empty() ? "" : ", ") + m;
        // An unconfigured kind shows "-" for its verdict and folder counts, while its run columns
        // still depend on hay_corrida. Pendientes also shows "-" when negative.
        out << definicion(e.clase).clave << "\t" << (e.configurada ? nombre_nivel(veredictos[i].nivel) : "-") << "\t"
            << o_guion(e.configurada, std::to_string(e.en_entrada)) << "\t"
            << o_guion(e.configurada && e.pendientes >= 0, std::to_string(e.pendientes)) << "\t"
            << o_guion(e.configurada, std::to_string(e.rechazados)) << "\t"
            << o_guion(e.hay_corrida, e.fecha + " " + e.ultima.hora) << "\t"
            << o_guion(e.hay_corrida, std::to_string(e.ultima.estado)) << "\t"
            << o_guion(e.hay_con_trabajo, e.fecha_con_trabajo + " " + e.con_trabajo.hora) << "\t" << en_curso
            << "\t" << o_guion(!motivos.empty(), motivos) << "\n";
    }
    // Flushed before returning, so the whole text is out before the status is used. The status is
    // the worst level, 0 to 2 here.
    out.flush();
    return nivel;
}

namespace {

// One metric family: its help, its type and a sample per kind that has a value.
struct Familia {
    const char* nombre;
    const char* ayuda;
    std::vector<std::pair<std::string, long long>> muestras; // kind, value
};

} // namespace

std::string texto_prometheus(const std::vector<EstadoClase>& estados) {
    // agrego addresses these families by position 0–13, so inserting or reordering an entry here
    // shifts which figure lands in which metric.
    std::vector<Familia> familias = {
        {"rezadavede_archivos_entrada", "Archivos de la clase que esperan en su carpeta de entrada.", {}},
        {"rezadavede_archivos_pendientes",
         "Archivos leidos que esperan en TEMP/Pendientes/<clase> a que se graben sus guias.", {}},
        {"rezadavede_archivos_rechazados", "Archivos en TEMP/Rechazados de la clase.", {}},
        {"rezadavede_archivo_mas_antiguo_timestamp_seconds",
         "Cuando llego el archivo que espera hace mas tiempo (entrada o Pendientes, sin corrida que los tenga).", {}},
        {"rezadavede_ultimo_rechazo_timestamp_seconds", "Cuando llego a Rechazados el ultimo archivo.", {}},
        {"rezadavede_ultima_corrida_timestamp_seconds", "Cuando termino la ultima corrida de la clase.", {}},
        {"rezadavede_ultima_corrida_estado",
         "Estado de salida de la ultima corrida: 0 bien, 1 sin conexion a la base, 3 error, 4 guias sin grabar.", {}},
        {"rezadavede_ultima_corrida_guias_grabadas", "Guias grabadas por la ultima corrida.", {}},
        {"rezadavede_ultima_corrida_guias_no_grabadas", "Guias que la ultima corrida no pudo grabar.", {}},
        {"rezadavede_ultima_corrida_archivos_rechazados", "Archivos que la ultima corrida paso a Rechazados.", {}},
        {"rezadavede_ultima_corrida_con_trabajo_timestamp_seconds",
         "Cuando termino la ultima corrida que grabo, dejo sin grabar o rechazo algo.", {}},
        {"rezadavede_en_curso", "1 si una corrida o una ventana tiene la clase ahora.", {}},
        {"rezadavede_en_curso_desde_timestamp_seconds", "Desde cuando la tiene.", {}},
        {"rezadavede_ventana_guias_sin_grabar", "Guias de la clase que una ventana tiene leidas sin grabar.", {}},
    };
    // Appends a (kind key, value) sample; the samples keep the order in which kinds appear in
    // estados.
    auto agrego = [&](std::size_t familia, const EstadoClase& e, long long valor) {
        familias[familia].muestras.push_back({definicion(e.clase).clave, valor});
    };
    for (const EstadoClase& e : estados) {
        // Folder figures exist only for configured kinds; run and in-course figures are added
        // regardless.
        if (e.configurada) {
            agrego(0, e, e.en_entrada);
            agrego(1, e, e.en_pendientes);
            agrego(2, e, e.rechazados);
            // Takes the earlier nonzero instant of the two. Example: entrada_desde 0 and
            // pendientes_desde 1000 give 1000. With both 0, no sample is added.
            std::time_t antiguo = e.entrada_desde;
            if (e.pendientes_desde != 0 && (antiguo == 0 || e.pendientes_desde < antiguo)) antiguo = e.pendientes_desde;
            if (antiguo != 0) agrego(3, e, antiguo);
            // The last refusal is the latest of the recorded instants.
            if (!e.rechazados_cuando.empty())
                agrego(4, e, *std::max_element(e.rechazados_cuando.begin(), e.rechazados_cuando.end()));
        }
        if (e.hay_corrida) {
            agrego(5, e, e.ultima_instante);
            agrego(6, e, e.ultima.estado);
            agrego(7, e, e.ultima.grabadas);
            agrego(8, e, e.ultima.no_grabadas);
            agrego(9, e, e.ultima.rechazados);
        }
        if (e.hay_con_trabajo) agrego(10, e, e.con_trabajo_instante);
        // Emitted for every kind as 0 or 1, so the family never disappears.
        agrego(11, e, e.en_curso ? 1 : 0);
        if (e.en_curso && e.titular.desde != 0) agrego(12, e, e.titular.desde);
        // Always emitted: 0 when nothing is in course or the holder is not a window, and a
        // negative count is clamped to 0.
        agrego(13, e, e.en_curso && e.titular.rol == "ventana" ? std::max(e.titular.guias, 0) : 0);
    }
    std::ostringstream out;
    for (const Familia& f : familias) {
        // A family with no samples is left out entirely, including its HELP and TYPE lines.
        if (f.muestras.empty()) continue;
        out << "# HELP " << f.nombre << " " << f.ayuda << "\n# TYPE " << f.nombre << " gauge\n";
        for (const auto& [clase, valor] : f.muestras)
            out << f.nombre << "{clase=\"" << clase << "\"} " << valor << "\n";
    }
    return out.str();
}

int corro_monitoreo(std::ostream& out, const LimitesMonitoreo& limites) {
    // An exception from reading the state or from writing ends in a "DESCONOCIDO" line and status
    // 3.
    try {
        return escribo_monitoreo(out, estado_de_clases(), limites, std::time(nullptr));
    } catch (const std::exception& e) {
        out << "DESCONOCIDO: " << e.what() << "\n";
        out.flush();
        return kMonitoreoDesconocido;
    }
}

// No catch here, so an exception from reading the state reaches the caller. When it returns, it
// returns 0.
int corro_prometheus(std::ostream& out) {
    out << texto_prometheus(estado_de_clases());
    out.flush();
    return 0;
}

} // namespace rez
