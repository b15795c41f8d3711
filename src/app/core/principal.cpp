#include "app/core/principal.h"

#include "app/core/archivos_fuente.h"
#include "app/core/consola.h"
#include "app/core/estado_filas.h"
#include "app/core/resumen_corrida.h"
#include "app/core/senales.h"
#include "util/InifilesX.h"
#include "util/avance_lectura.h"
#include "util/dialogs.h"
#include "util/funcionesX.h"
#include "util/text.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <set>
#include <stdexcept>
#include <sys/stat.h>
#include <thread>
#include <time.h>
#include <unistd.h>

namespace rez {

namespace {
const DefinicionClase kClases[] = {
    {ClaseArchivo::JRX, " Archivo JRX", "jrx", "JRX", false, nullptr, 0},
    {ClaseArchivo::YUMO, " Archivo Yumo", "yumo", "YUMO", true, &Trabajo::idManifYumo, 999999},
    {ClaseArchivo::VIAJES, " Archivo Viajes", "viajes", "VIAJES", true, &Trabajo::idManifViajes, 999998},
    {ClaseArchivo::PREALERTA, " Archivo Pre alertas", "preAlerta", "PREALERTA", true,
     &Trabajo::idManifPreAlerta, 999997},
    {ClaseArchivo::ESHOP, " Archivo eShop", "eShop", "ESHOP", true, &Trabajo::idManifEshop, 999996},
};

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

// Why a guide save was not made: the database kept it waiting past its limit (the guide is only
// left for later) rather than refusing it.
bool es_espera(const std::string& motivo) {
    static const std::string prefijo = motivo_espera_agotada(DBError("", 0, ""));
    return motivo.rfind(prefijo, 0) == 0;
}
} // namespace

const DefinicionClase& definicion(ClaseArchivo clase) {
    for (const DefinicionClase& d : kClases)
        if (d.clase == clase) return d;
    throw std::logic_error("clase de archivo desconocida");
}

std::string en_una_linea(std::string texto) {
    for (char& c : texto)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    return texto;
}

bool clase_por_nombre(const std::string& nombre, ClaseArchivo& clase) {
    for (const DefinicionClase& d : kClases) {
        if (SameText(nombre, d.clave)) {
            clase = d.clase;
            return true;
        }
    }
    return false;
}

Principal::Principal(DBConn& db, ObjetosProceso& objetos, Pantalla& pantalla,
                     std::map<ClaseArchivo, Importador> importadores)
    : pantalla_(pantalla, registro_), w_(db, objetos, pantalla_), importadores_(std::move(importadores)),
      camino_(w_) {
    // Said on the screen itself: the line cannot go to the file that failed.
    registro_.al_fallar([&pantalla](const std::string& aviso) { pantalla.muestroDato(aviso); });
}

void Principal::cargoDatosConfig(const std::string& empresa) {
    for (const DefinicionClase& d : kClases) {
        if (empresa != d.clave) continue;
        w_.dir_in = get_ini("IMPORTACION.INI", d.seccion, "IN");
        w_.dir_temp = get_ini("IMPORTACION.INI", d.seccion, "TEMP");
        w_.extension = get_ini("IMPORTACION.INI", d.seccion, "EXT");
    }
}

std::string Principal::objetos_faltantes(ClaseArchivo clase) const {
    const ObjetosProceso& o = w_.obj;
    std::vector<std::pair<const char*, bool>> necesarios = {{"ManifImp", o.ManifImp != nullptr},
                                                            {"_configuracion", o._configuracion != nullptr},
                                                            {"_conoc", o._conoc != nullptr}};
    if (clase == ClaseArchivo::JRX) {
        necesarios.insert(necesarios.end(), {{"_lugares", o._lugares != nullptr},
                                             {"_monedas", o._monedas != nullptr},
                                             {"_tipo_envio", o._tipo_envio != nullptr}});
    } else {
        necesarios.push_back({"_manifiesto", o._manifiesto != nullptr});
        if (clase == ClaseArchivo::YUMO || clase == ClaseArchivo::VIAJES)
            necesarios.insert(necesarios.end(), {{"_lugares", o._lugares != nullptr},
                                                 {"_tipo_envio", o._tipo_envio != nullptr}});
    }
    std::string faltan;
    for (const auto& [nombre, hay] : necesarios)
        if (!hay) faltan += (faltan.empty() ? "" : ", ") + std::string(nombre);
    return faltan;
}

bool Principal::tomo(const std::set<ClaseArchivo>& clases) {
    ClaseArchivo otra = ClaseArchivo::JRX;
    if (bloqueos_.tomo(clases, otra) == BloqueoClases::Tomado) return true;
    ocupada_ = "Otra ejecucion de " + std::string(definicion(otra).clave) + " en curso";
    w_.muestroDato(ocupada_);
    return false;
}

bool Principal::reservo(const std::set<ClaseArchivo>& clases) {
    reservados_ = true;
    ocupada_.clear();
    if (!tomo(clases)) return false;
    for (ClaseArchivo clase : clases) {
        const DefinicionClase& d = definicion(clase);
        const std::string temp = get_ini("IMPORTACION.INI", d.seccion, "TEMP");
        // Folders a batch must not work on refuse it later, with their own message.
        if (!carpeta_invalida(get_ini("IMPORTACION.INI", d.seccion, "IN"), temp).empty()) continue;
        if (bloqueos_.tomo_pendientes(clase, carpeta_pendientes(temp, d.clave)) == BloqueoClases::Tomado)
            continue;
        bloqueos_.suelto();
        ocupada_ = "Otra ejecucion de " + std::string(d.clave) + " en curso";
        w_.muestroDato(ocupada_);
        return false;
    }
    return true;
}

void Principal::suelto_libres() {
    if (reservados_) return;
    for (ClaseArchivo clase : bloqueos_.tomadas())
        if (!camino_.esperan(clase)) bloqueos_.suelto(clase);
}

bool Principal::lote(ClaseArchivo clase) {
    camino_.olvido_rechazados();
    const bool bien = lote_paso(clase);
    anoto_resumenes({clase}, bien ? kTodoBien : kLoteConError, false);
    return bien;
}

bool Principal::lote_paso(ClaseArchivo clase) {
    const DefinicionClase& d = definicion(clase);
    registro_.clase(d.clave);
    ocupada_.clear();
    xml_con_error_ = false;
    detenida_ = false;
    std::string faltan = objetos_faltantes(clase);
    if (!faltan.empty()) {
        w_.muestroDato("No se puede procesar: al iniciar no se crearon " + faltan);
        return false;
    }
    if (senal_recibida()) {
        me_detengo();
        return false;
    }
    bool hecho = false;
    try {
        if (!tomo({clase})) return false;
        if (carpetas_validas(d)) {
            if (bloqueos_.tomo_pendientes(clase, carpeta_pendientes(w_.dir_temp, d.clave)) ==
                BloqueoClases::Tomado) {
                lote_sin_proteccion(clase);
                hecho = !detenida_ && !xml_con_error_;
            } else {
                ocupada_ = "Otra ejecucion de " + std::string(d.clave) + " en curso";
                w_.muestroDato(ocupada_);
            }
        }
    } catch (const std::exception& e) {
        error(e.what());
    }
    suelto_libres();
    return hecho;
}

bool Principal::carpetas_validas(const DefinicionClase& d) {
    // Checked before anything changes: an input folder of "" would scan the root, and a
    // temporary folder of "" or the input folder itself would have its files emptied or moved.
    const std::string dir_in = get_ini("IMPORTACION.INI", d.seccion, "IN");
    const std::string dir_temp = get_ini("IMPORTACION.INI", d.seccion, "TEMP");
    const std::string clave = carpeta_invalida(dir_in, dir_temp);
    if (clave.empty()) {
        cargoDatosConfig(d.clave);
        return true;
    }
    error("Configuracion incompleta: " + std::string(d.seccion) + " " + clave + " no es una carpeta valida");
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
    return n;
}

void Principal::lote_sin_proteccion(ClaseArchivo clase) {
    const DefinicionClase& d = definicion(clase);
    const int descartadas = d.vacia_coleccion ? vacio_coleccion() : 0;
    clases_en_coleccion_.insert(clase);
    // A save run since the last batch may have taken blanks out of numbers the look-ups know.
    w_.obj.ManifImp->reviso_numeros();
    w_.muestroDato("Limpiando temporales");
    limpio_directorio(w_.dir_temp);
    w_.archivos.clear();
    w_.pantalla.limpio_lista();
    w_.pantalla.limpio_log();
    if (descartadas > 0)
        w_.muestroDato("Se descartan " + std::to_string(descartadas) +
                       " guias leidas sin grabar: sus archivos quedan pendientes");
    // Files a run that ended left waiting, not those whose guides this program holds.
    const std::string pendientes = carpeta_pendientes(w_.dir_temp, d.clave);
    std::vector<std::string> retomados;
    for (const std::string& nombre : archivos_pendientes(w_.dir_temp, d.clave))
        if (!camino_.es_propio(pendientes + "/" + nombre)) retomados.push_back(nombre);
    w_.muestroDato("Buscando archivos en " + w_.dir_in);
    const std::vector<std::string> listados = archivos_de_entrada();
    w_.archivos = reposo_ > 0 ? asentados(listados) : listados;
    const int cantidad = static_cast<int>(w_.archivos.size());
    w_.muestroDato("Se encontraron " + std::to_string(cantidad) + " de archivos");
    if (d.id_placeholder) w_.*(d.id_placeholder) = d.valor_placeholder;
    Importador importador = importadores_.at(clase);
    const int total = static_cast<int>(retomados.size()) + cantidad;
    int leidos = 0;
    for (const std::string& nombre : retomados) {
        AvanceDelLote avance(w_.pantalla, leidos++, total);
        // Read where it waits: moved back to the input folder it would start a watching unit again.
        w_.muestroDato("Se retoma el archivo pendiente " + nombre);
        if (!leo_archivo(importador, pendientes, nombre, clase)) return;
    }
    for (const std::string& nombre : std::vector<std::string>(w_.archivos)) {
        AvanceDelLote avance(w_.pantalla, leidos++, total);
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
        if (falta <= 0 || espera_restante_ <= 0 || senal_recibida()) break;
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

int Principal::guias_en_coleccion() const {
    int total = 0;
    if (!w_.obj.ManifImp) return 0;
    for (int i = 0; i < w_.obj.ManifImp->Count(); ++i) {
        const Conocs& conocs = *w_.obj.ManifImp->getitem(i)->conocs;
        for (int j = 0; j < conocs.Count(); ++j)
            if (conocs.getitem(j)) ++total;
    }
    return total;
}

bool Principal::leo_archivo(Importador importador, const std::string& carpeta, const std::string& nombre,
                            ClaseArchivo clase) {
    clase_de_archivo_[nombre] = clase;
    camino_.empiezo_lectura();
    pantalla_.vigilo("Error al leer el XML");
    try {
        importador(w_, carpeta, nombre);
    } catch (const std::exception& e) {
        // All or nothing. Files are taken in name order: left in place, it would end every later
        // batch before the files after it are read.
        camino_.deshago_lectura(nombre);
        camino_.rechazo(carpeta + "/" + nombre, w_.dir_temp, nombre, e.what());
        throw;
    }
    if (pantalla_.vista() > 0) {
        // Cut short or still being written: nothing of it is kept, and it is not marked done.
        camino_.deshago_lectura(nombre);
        camino_.rechazo(carpeta + "/" + nombre, w_.dir_temp, nombre, "Error al leer el XML");
        xml_con_error_ = true;
        return true;
    }
    if (senal_recibida()) {
        // Its guides go with the run; the file stays where it was, for the next one.
        camino_.deshago_lectura(nombre);
        me_detengo();
        return false;
    }
    marco_filas_del_archivo(w_, nombre);
    try {
        camino_.termino_lectura(carpeta, nombre, clase, w_.dir_temp);
    } catch (...) {
        // Its folder could not be made: the file stays in place, and nothing of it is kept.
        camino_.deshago_lectura(nombre);
        throw;
    }
    return true;
}

void Principal::me_detengo() {
    detenida_ = true;
    w_.muestroDato("Corrida detenida por " + std::string(nombre_senal(senal_recibida())) + ": " +
                   std::to_string(guias_en_coleccion()) +
                   " guias sin grabar; sus archivos quedan pendientes");
}

std::set<ClaseArchivo> Principal::clases_leidas() const {
    std::set<ClaseArchivo> clases;
    for (const ArchivoLeido& a : camino_.leidos())
        clases.insert(a.clase);
    return clases;
}

bool Principal::importar_guias() {
    camino_.olvido_rechazados();
    // The kinds whose batches filled the collection, also those that found nothing to read.
    const std::set<ClaseArchivo> clases = clases_en_coleccion_;
    const bool bien = importar_paso();
    const int estado = !bien ? kLoteConError : resumen_.no_grabadas > 0 ? kGuiasSinGrabar : kTodoBien;
    anoto_resumenes(clases, estado, true);
    return bien;
}

void Principal::anoto_resumenes(const std::set<ClaseArchivo>& clases, int estado, bool grabacion) {
    if (!ocupada_.empty()) return;
    // A guide or file of a kind the step did not take (none known) counts for its only kind.
    auto clase_de = [&](const std::string& archivo, ClaseArchivo& clase) {
        if (auto c = clase_de_archivo_.find(archivo);
            c != clase_de_archivo_.end() && clases.count(c->second)) {
            clase = c->second;
            return true;
        }
        if (clases.size() != 1) return false;
        clase = *clases.begin();
        return true;
    };
    struct Cuenta {
        int grabadas = 0, no_grabadas = 0, rechazados = 0;
    };
    std::map<ClaseArchivo, Cuenta> cuentas;
    ClaseArchivo c = ClaseArchivo::JRX;
    if (grabacion) {
        for (const auto& [archivo, n] : grabadas_por_archivo_)
            if (clase_de(archivo, c)) cuentas[c].grabadas += n;
        for (const GuiaNoGrabada& g : resumen_.sin_grabar)
            if (clase_de(g.archivo, c)) ++cuentas[c].no_grabadas;
    }
    for (const std::string& archivo : camino_.rechazados())
        if (clase_de(archivo, c)) ++cuentas[c].rechazados;
    if (estado_corrida_) {
        // An error outweighs unsaved guides, as in the exit status.
        if (*estado_corrida_ == kLoteConError || estado == kLoteConError)
            estado = kLoteConError;
        else if (*estado_corrida_ == kGuiasSinGrabar)
            estado = kGuiasSinGrabar;
        estado_corrida_ = estado;
    }
    for (ClaseArchivo clase : clases) {
        const Cuenta& n = cuentas[clase];
        registro_.escribo_como(definicion(clase).clave, texto_resumen_corrida(::getpid(), estado, n.grabadas,
                                                                              n.no_grabadas, n.rechazados));
    }
}

bool Principal::importar_paso() {
    resumen_ = {};
    grabadas_por_archivo_.clear();
    registro_.clase("importar");
    ocupada_.clear();
    detenida_ = false;
    if (!w_.obj.ManifImp) {
        w_.muestroDato("No se puede grabar: al iniciar no se crearon ManifImp");
        return false;
    }
    if (senal_recibida()) {
        me_detengo();
        return false;
    }
    bool bien = false;
    try {
        // The kinds whose files wait for the guides it saves (already held unless the
        // collection was emptied meanwhile).
        if (!tomo(clases_leidas())) return false;
        grabo_sin_proteccion();
        bien = !detenida_;
    } catch (const std::exception& e) {
        error(e.what());
    }
    suelto_libres();
    return bien;
}

void Principal::grabo_sin_proteccion() {
    Manifs& manifs = *w_.obj.ManifImp;
    const int total = guias_en_coleccion();
    int hechas = 0;
    std::string perdida;
    // Saved guides leave the collection: nothing can reach a released record afterwards,
    // and a guide that could not be saved stays for another try.
    w_.ItemC = nullptr;
    for (int i = 0; i < manifs.Count() && perdida.empty() && !detenida_; ++i) {
        ItemManif& item = *manifs.getitem(i);
        if (camino_.descartado(&item)) continue;
        w_.ItemM = &item;
        manifiesto& m = *item.manif;
        try {
            if (m.id == 0 && !Trim(m.numero_manif).empty()) {
                m.estado = 2;
                if (!grabo_manifiesto(item, hechas)) continue;
            }
            Conocs& conocs = *item.conocs;
            for (int j = 0; j < conocs.Count();) {
                ItemConoc* c = conocs.getitem(j);
                if (!c) {
                    ++j;
                    continue;
                }
                // Between two guides: the one before is whole in the database.
                if (senal_recibida()) {
                    detenida_ = true;
                    break;
                }
                conocImport& guia = *c->conoc;
                if (guia.manifiesto == 0) guia.manifiesto = m.id;
                w_.pantalla.progreso(hechas++, total);
                if (grabo_guia(*c))
                    conocs.quito(j);
                else
                    ++j;
            }
        } catch (const DBError& e) {
            if (!base_perdida(w_.dbCourier, e)) throw;
            perdida = en_una_linea(e.what());
        }
    }
    w_.pantalla.progreso(total, total);
    resumen_.no_grabadas = guias_en_coleccion();
    if (!perdida.empty())
        w_.muestroDato("Se perdio la base de datos: " + perdida);
    else if (detenida_)
        me_detengo();
    else
        w_.muestroDato("Proceso finalizado");
    camino_.cierro(resumen_.sin_grabar, rechaza_no_grabados_);
    if (!perdida.empty()) {
        detenida_ = true;
        throw std::runtime_error("Se perdio la base de datos: " + perdida +
                                 ". Las guias sin grabar quedan pendientes: cierre el programa y vuelva a "
                                 "iniciarlo cuando la base este disponible.");
    }
}

bool Principal::grabo_guia(ItemConoc& c) {
    conocImport& guia = *c.conoc;
    // Any refusal is this guide's alone (3); only a lost database comes out of it.
    const int resultado = guia.salvo();
    if (guia.tomada_al_grabar) w_.muestroDato("Guia: " + guia.numero + " ya estaba grabada: se actualiza");
    if (guia.numeracion_conservada)
        w_.muestroDato("Guia: " + guia.numero + " ya numerada: se conservan su numeracion y su estado");
    if (resultado == 2) {
        w_.muestroDato("Guia: " + guia.numero + " ingresada correctamente");
        ++resumen_.grabadas;
        ++grabadas_por_archivo_[c.archivo];
        return true;
    }
    anoto_no_grabada(c, !es_espera(guia.motivo_no_grabada));
    return false;
}

bool Principal::grabo_manifiesto(ItemManif& item, int& hechas) {
    manifiesto& m = *item.manif;
    try {
        m.salvo();
        return true;
    } catch (const DBError& e) {
        if (base_perdida(w_.dbCourier, e)) throw;
        // Its guides stay in the collection, unsaved, for another try.
        const bool espera = e.es_espera_agotada();
        const std::string motivo = "no se grabo su manifiesto " + m.numero_manif + ": " +
                                   (espera ? motivo_espera_agotada(e) : std::string(e.what()));
        Conocs& conocs = *item.conocs;
        for (int j = 0; j < conocs.Count(); ++j) {
            ItemConoc* c = conocs.getitem(j);
            if (!c) continue;
            c->conoc->motivo_no_grabada = motivo;
            anoto_no_grabada(*c, !espera);
            ++hechas;
        }
        return false;
    }
}

void Principal::anoto_no_grabada(const ItemConoc& item, bool rechazada) {
    const conocImport& guia = *item.conoc;
    resumen_.sin_grabar.push_back(
        {guia.numero, guia.motivo_no_grabada, item.archivo, item.archivos, rechazada});
    w_.muestroDato("Guia: " + guia.numero + " no se grabo: " + en_una_linea(guia.motivo_no_grabada));
}

} // namespace rez
