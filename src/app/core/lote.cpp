#include "app/core/principal.h"

#include "app/core/archivos_fuente.h"
#include "app/core/consola.h"
#include "app/core/estado_filas.h"
#include "app/core/resumen_corrida.h"
#include "app/core/senales.h"
#include "db/clase_falla.h"
#include "importers/archivo_tomado.h"
#include "util/corte_prueba.h"
#include "util/parada.h"
#include "util/InifilesX.h"
#include "util/avance_lectura.h"
#include "util/dialogs.h"
#include "util/funcionesX.h"
#include "util/text.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <set>
#include <stdexcept>
#include <sys/stat.h>
#include <thread>
#include <time.h>
#include <unistd.h>

namespace rez {

namespace {

// The largest source file a batch takes, from ARCHIVOS/MAXIMO_MB of the program's settings
// (1024 by default): a movement file holds about 3 KB of memory a guide while it is read, and a
// larger file would not fit an office machine.
std::size_t maximo_de_archivo() {
    long long mb = 0;
    if (!TryStrToInt(get_ini("", "ARCHIVOS", "MAXIMO_MB"), mb) || mb <= 0 || mb > (1LL << 40)) mb = 1024;
    return static_cast<std::size_t>(mb) * 1024 * 1024;
}

// Steps of one file in the batch's progress: the part of it read so far counts too, so that a
// large file does not look stuck.
constexpr int kPasosPorArchivo = 1000;

// The batch's progress while a file is read: the files before it, plus the part of it read.
class AvanceDelLote : public OyenteAvance {
public:
    AvanceDelLote(Pantalla& pantalla, int archivo, int archivos)
        : pantalla_(pantalla), desde_(archivo * kPasosPorArchivo), total_(archivos * kPasosPorArchivo),
          ultimo_(desde_) {
        pantalla_.progreso(desde_, total_);
        escucho_avance(this);
    }
    ~AvanceDelLote() override { escucho_avance(nullptr); }
    AvanceDelLote(const AvanceDelLote&) = delete;
    AvanceDelLote& operator=(const AvanceDelLote&) = delete;

    void avance(double fraccion) override {
        const int hecho = desde_ + static_cast<int>(fraccion * kPasosPorArchivo);
        // Only forward, and only when it moved: readers report every value they read.
        if (hecho <= ultimo_) return;
        ultimo_ = hecho;
        pantalla_.progreso(hecho, total_);
    }

private:
    Pantalla& pantalla_;
    const int desde_, total_;
    int ultimo_;
};

// What ended a batch, already told in the operator's words: shown as it is.
class LoteCortado : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// `texto` with every `de` replaced by `a`.
std::string reemplazo(std::string texto, const std::string& de, const std::string& a) {
    if (de.empty()) return texto;
    for (std::size_t p = texto.find(de); p != std::string::npos; p = texto.find(de, p + a.size()))
        texto.replace(p, de.size(), a);
    return texto;
}

// What a box of a batch an error ended adds, when no file of it was refused.
const char kNadaSeMovio[] =
    "\n\nLo leído antes en este lote sigue en la lista, sin grabar, y los archivos que faltaban leer siguen "
    "donde estaban. Corrija la causa y vuelva a leer la clase.";
} // namespace

std::string Principal::caja_de_lote_cortado(const std::string& nombre, const std::string& ruta,
                                            const std::string& destino, const std::string& motivo) const {
    // The reason may name the file where it was read; it is not there any more.
    std::string texto = reemplazo(motivo, ruta, nombre) + "\n\n";
    if (!destino.empty())
        texto += "El archivo " + StrQuoted(nombre) + " pasó a Rechazados (" + destino +
                 ") y ninguna de sus guías quedó en la lista.";
    else
        texto += "El archivo " + StrQuoted(nombre) + " no se pudo mover a Rechazados y sigue en " + ruta +
                 "; ninguna de sus guías quedó en la lista.";
    texto += " Lo leído antes en este lote sigue en la lista, sin grabar, y los archivos que faltaban leer "
             "siguen en la carpeta de entrada.\n\nQué hacer: corrija el archivo o pida uno nuevo al remitente y "
             "use «Reintentar» en Archivo > Rechazados; el próximo lote lo lee con los que faltaban.";
    return texto;
}

bool Principal::lote(ClaseArchivo clase) {
    camino_.olvido_rechazados();
    const bool bien = lote_paso(clase) && !camino_.alguno_sin_mover();
    anoto_resumenes({clase}, bien ? kTodoBien : kLoteConError, false);
    return bien;
}

bool Principal::lote_paso(ClaseArchivo clase) {
    const DefinicionClase& d = definicion(clase);
    registro_.clase(d.clave);
    ocupada_.clear();
    archivo_ilegible_ = false;
    detenida_ = false;
    const catalogo::VigenciaTablas tablas; // the batch reads the reference tables as they stand now
    std::string faltan = objetos_faltantes(clase);
    if (!faltan.empty()) {
        w_.muestroDato("No se puede procesar: al iniciar no se crearon " + faltan);
        return false;
    }
    if (parada_pedida()) {
        me_detengo();
        return false;
    }
    bool hecho = false;
    try {
        if (!tomo({clase})) return false;
        preparo_diario();
        if (carpetas_validas(d)) {
            if (bloqueos_.tomo_pendientes(clase, carpeta_pendientes(w_.dir_temp, d.clave)) ==
                BloqueoClases::Tomado) {
                lote_sin_proteccion(clase);
                hecho = !detenida_ && !archivo_ilegible_;
            } else {
                ocupada_ = "Otra ejecucion de " + std::string(d.clave) + " en curso";
                w_.muestroDato(ocupada_);
            }
        }
    } catch (const DBError& e) {
        // Reading the journal or a pending file's record: a database lost or kept waiting stops
        // the run with every file where it is.
        if (clasifico(w_.dbCourier, e) == ClaseFalla::rechazo)
            error(explico_ ? std::string(e.what()) + kNadaSeMovio : e.what());
        else
            detengo_por_base(e);
    } catch (const LoteCortado& e) {
        error(e.what());
    } catch (const std::exception& e) {
        error(explico_ ? std::string(e.what()) + kNadaSeMovio : e.what());
    }
    suelto_libres();
    return hecho;
}

bool Principal::carpetas_validas(const DefinicionClase& d) {
    // Checked before anything changes: an input folder of "" would scan the root, and a
    // temporary folder of "", an input folder (its own or another kind's) or the home folder
    // would have its files emptied or moved.
    const std::string motivo = motivo_carpetas(d.seccion);
    if (motivo.empty()) {
        cargoDatosConfig(d.clave);
        return true;
    }
    error(explico_ ? motivo + "\n\nNo se leyó ni se movió ningún archivo y lo leído antes sigue en la lista. "
                              "Corrija las carpetas en Archivo > Configuración (F4) y vuelva a intentarlo."
                   : motivo);
    return false;
}

int Principal::vacio_coleccion() {
    const int n = guias_en_coleccion();
    w_.obj.ManifImp->Clear();
    w_.ItemM = nullptr;
    w_.ItemC = nullptr;
    w_.ItemCAux = nullptr;
    camino_.olvido();
    clases_en_coleccion_.clear();
    tomas_reanudadas_.clear();
    w_.bultos_antes_de_retomar.clear();
    return n;
}

void Principal::lote_sin_proteccion(ClaseArchivo clase) {
    const DefinicionClase& d = definicion(clase);
    const int descartadas = d.vacia_coleccion ? vacio_coleccion() : 0;
    clases_en_coleccion_.insert(clase);
    // A save run since the last batch may have taken blanks out of numbers the look-ups know.
    w_.obj.ManifImp->reviso_numeros();
    w_.muestroDato("Limpiando temporales");
    std::vector<std::string> borrados;
    limpio_directorio(w_.dir_temp, &borrados);
    for (const std::string& nombre : borrados)
        w_.muestroDato("Se borro de la carpeta temporal " + StrQuoted(nombre));
    w_.archivos.clear();
    w_.cambios_fallidos.clear();
    w_.pantalla.limpio_lista();
    w_.pantalla.limpio_log();
    if (descartadas > 0)
        w_.muestroDato("Se descartan " + std::to_string(descartadas) +
                       " guias leidas sin grabar: sus archivos quedan pendientes");
    // Files a run that ended left waiting, not those whose guides this program holds.
    const std::string pendientes = carpeta_pendientes(w_.dir_temp, d.clave);
    std::vector<std::string> rutas_pendientes;
    for (const std::string& nombre : archivos_pendientes(w_.dir_temp, d.clave))
        if (!camino_.es_propio(pendientes + "/" + nombre)) rutas_pendientes.push_back(pendientes + "/" + nombre);
    // In the order they were first taken, as the run that left them read them: a guide two of
    // them add to is then resumed as that run saved it.
    std::vector<std::string> retomados;
    for (const std::string& ruta : diario_.en_orden_de_toma(rutas_pendientes))
        retomados.push_back(ruta.substr(pendientes.size() + 1));
    w_.muestroDato("Buscando archivos en " + w_.dir_in);
    std::vector<std::string> listados = archivos_de_entrada();
    // A file whose move to the pending folder failed is still this program's: not read twice.
    listados.erase(std::remove_if(listados.begin(), listados.end(),
                                  [&](const std::string& n) { return camino_.es_propio(w_.dir_in + "/" + n); }),
                   listados.end());
    w_.archivos = reposo_ > 0 ? asentados(listados) : listados;
    const int cantidad = static_cast<int>(w_.archivos.size());
    w_.muestroDato("Se encontraron " + std::to_string(cantidad) + " de archivos");
    if (d.id_placeholder) w_.*(d.id_placeholder) = d.valor_placeholder;
    Importador importador = importadores_.at(clase);
    const int total = static_cast<int>(retomados.size()) + cantidad;
    int leidos = 0;
    auto en_curso = [&](const std::string& nombre) {
        w_.pantalla.progreso_texto("archivo " + std::to_string(leidos) + " de " +
                                   std::to_string(std::max(total, leidos)) + ": " + nombre);
    };
    for (const std::string& nombre : retomados) {
        AvanceDelLote avance(w_.pantalla, leidos++, total);
        en_curso(nombre);
        // Read where it waits: moved back to the input folder it would start a watching unit again.
        w_.muestroDato("Se retoma el archivo pendiente " + nombre);
        if (!leo_archivo(importador, pendientes, nombre, clase)) return;
    }
    for (const std::string& nombre : std::vector<std::string>(w_.archivos)) {
        AvanceDelLote avance(w_.pantalla, leidos++, total);
        en_curso(nombre);
        w_.muestroDato("Procesando archivo: " + nombre);
        if (!leo_archivo(importador, w_.dir_in, nombre, clase)) return;
    }
    // Nothing watches the folder while an unattended run works: what arrived meanwhile is
    // taken too, within the run's bound.
    std::set<std::string> vistos(listados.begin(), listados.end());
    while (reposo_ > 0 && espera_restante_ > 0) {
        std::vector<std::string> nuevos;
        for (const std::string& nombre : archivos_de_entrada())
            if (vistos.insert(nombre).second) nuevos.push_back(nombre);
        if (nuevos.empty()) break;
        for (const std::string& nombre : asentados(nuevos)) {
            w_.archivos.push_back(nombre);
            ++leidos;
            en_curso(nombre);
            w_.muestroDato("Procesando archivo: " + nombre);
            if (!leo_archivo(importador, w_.dir_in, nombre, clase)) return;
        }
    }
    w_.pantalla.progreso(total * kPasosPorArchivo, total * kPasosPorArchivo);
}

std::vector<std::string> Principal::archivos_de_entrada() {
    ArchivosFuente encontrados = listo_archivos(w_.dir_in, w_.extension);
    if (!encontrados.motivo.empty())
        w_.muestroDato("No se pudo leer la carpeta de entrada " + StrQuoted(w_.dir_in) + ": " +
                       encontrados.motivo);
    for (const std::string& enlace : encontrados.enlaces)
        w_.muestroDato("Se omite el enlace simbolico " + StrQuoted(enlace));
    return std::move(encontrados.nombres);
}

std::vector<std::string> Principal::asentados(const std::vector<std::string>& nombres) {
    // Why each file is not settled yet ("" when it is); a file gone meanwhile has nothing to wait for.
    std::vector<std::string> motivos(nombres.size());
    for (;;) {
        timespec ahora{};
        ::clock_gettime(CLOCK_REALTIME, &ahora);
        double falta = 0;
        for (std::size_t i = 0; i < nombres.size(); ++i) {
            struct stat st {};
            motivos[i].clear();
            if (::lstat((w_.dir_in + "/" + nombres[i]).c_str(), &st) != 0) continue;
            motivos[i] = sin_asentar(st, reposo_, ahora);
            if (!motivos[i].empty()) falta = std::max(falta, falta_asentar(st, reposo_, ahora));
        }
        if (falta <= 0 || espera_restante_ <= 0 || parada_pedida()) break;
        // A little at a time: a signal stops the wait, and a file still being written shows.
        const double paso = std::min({falta, espera_restante_, 0.25});
        const auto antes = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::duration<double>(paso));
        espera_restante_ -= std::chrono::duration<double>(std::chrono::steady_clock::now() - antes).count();
    }
    std::vector<std::string> quedan;
    for (std::size_t i = 0; i < nombres.size(); ++i) {
        // Still being copied or uploaded, maybe: the next run takes it whole.
        if (!motivos[i].empty())
            w_.muestroDato("Se deja para la proxima corrida " + StrQuoted(nombres[i]) + ": " + motivos[i]);
        else
            quedan.push_back(nombres[i]);
    }
    return quedan;
}

bool Principal::leo_archivo(Importador importador, const std::string& carpeta, const std::string& nombre,
                            ClaseArchivo clase) {
    const std::string ruta = carpeta + "/" + nombre;
    clase_de_archivo_[nombre] = clase;
    std::optional<ArchivoTomado> tomado;
    try {
        tomado = tomo_archivo(carpeta, nombre, maximo_de_archivo());
    } catch (const ArchivoIlegible& e) {
        if (e.causa() == ArchivoIlegible::Causa::demasiado_grande) {
            w_.muestroDato(e.what());
            camino_.rechazo(ruta, w_.dir_temp, nombre, e.motivo(), 0);
            archivo_ilegible_ = true;
            return true;
        }
        // Gone since the listing, unreadable, or something else put in its place (a link, a
        // pipe, which are neither followed nor waited on): its importer meets the same and says
        // so in its own words, and the file goes the way of any file it cannot read.
    } catch (const LecturaDetenida&) {
        me_detengo();
        return false;
    }
    TomaDiario toma;
    if (tomado) {
        toma = diario_.tomo(definicion(clase).clave, nombre, ruta, tomado->sha256, tomado->tamano);
        punto_de_corte("toma", nombre);
        for (const std::string& aviso : toma.avisos)
            w_.muestroDato(aviso);
    }
    switch (toma.caso) {
    case TomaDiario::Caso::igual:
        w_.muestroDato("Archivo " + nombre + ": igual a " + toma.otro_nombre + " (leido el " + toma.otro_tomado +
                       "): no se vuelve a leer");
        camino_.a_procesados(ruta, w_.dir_temp, nombre, 0);
        return true;
    case TomaDiario::Caso::procesado:
        camino_.a_procesados(ruta, w_.dir_temp, nombre, toma.id, true);
        return true;
    case TomaDiario::Caso::rechazado:
        // Refused by a run that could not move it: moved now, or left where it is again.
        camino_.rechazo(ruta, w_.dir_temp, nombre, toma.motivo, 0);
        return true;
    case TomaDiario::Caso::nuevo:
        if (!toma.otro_nombre.empty())
            w_.muestroDato("Archivo " + nombre + ": ya se importo como " + toma.otro_nombre + " el " +
                           toma.otro_tomado + "; se lee de nuevo");
        break;
    case TomaDiario::Caso::reanudado:
        for (const auto& [numero, tomada] : diario_.tomadas(toma.id)) {
            tomas_reanudadas_.emplace(numero, tomada);
            w_.bultos_antes_de_retomar.emplace(numero, tomada.bultos);
        }
        break;
    }
    w_.ficha = camino_.empiezo_lectura();
    w_.tomado = tomado ? &*tomado : nullptr;
    Lectura leida;
    try {
        leida = importador(w_, carpeta, nombre);
        w_.tomado = nullptr;
    } catch (const LecturaDetenida&) {
        // Its guides go with the run; the file stays where it was, for the next one.
        w_.tomado = nullptr;
        camino_.deshago_lectura();
        me_detengo();
        return false;
    } catch (const DBError& e) {
        w_.tomado = nullptr;
        camino_.deshago_lectura();
        // The database's fault, not the file's: it stays where it was, for the next run.
        if (clasifico(w_.dbCourier, e) != ClaseFalla::rechazo) return detengo_por_base(e);
        const std::string destino = camino_.rechazo(ruta, w_.dir_temp, nombre, e.what(), toma.id);
        if (explico_) throw LoteCortado(caja_de_lote_cortado(nombre, ruta, destino, e.what()));
        throw;
    } catch (const std::exception& e) {
        // All or nothing. Files are taken in name order: left in place, it would end every later
        // batch before the files after it are read.
        w_.tomado = nullptr;
        camino_.deshago_lectura();
        const std::string destino = camino_.rechazo(ruta, w_.dir_temp, nombre, e.what(), toma.id);
        if (explico_) throw LoteCortado(caja_de_lote_cortado(nombre, ruta, destino, e.what()));
        throw;
    }
    switch (leida.fin) {
    case Lectura::Fin::leido:
        break;
    case Lectura::Fin::ilegible:
        // Cut short or still being written: nothing of it is kept, and it is not marked done.
        camino_.deshago_lectura();
        camino_.rechazo(ruta, w_.dir_temp, nombre, leida.motivo, toma.id);
        archivo_ilegible_ = true;
        return true;
    case Lectura::Fin::omitido:
        // Gone, or something that is not a file in its place: nothing to keep or to move.
        camino_.deshago_lectura();
        return true;
    }
    if (parada_pedida()) {
        camino_.deshago_lectura();
        me_detengo();
        return false;
    }
    try {
        camino_.termino_lectura(carpeta, nombre, clase, w_.dir_temp, toma);
    } catch (const DBError&) {
        throw;
    } catch (...) {
        // Its folder could not be made: the file stays in place, and nothing of it is kept.
        camino_.deshago_lectura();
        throw;
    }
    marco_filas_del_archivo(w_, nombre);
    return true;
}

} // namespace rez
