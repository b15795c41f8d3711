#include "app/core/principal.h"

#include "app/core/archivos_fuente.h"
#include "app/core/estado_filas.h"
#include "app/core/senales.h"
#include "util/InifilesX.h"
#include "util/avance_lectura.h"
#include "util/dialogs.h"
#include "util/funcionesX.h"
#include "util/text.h"

#include <cerrno>
#include <cstring>
#include <set>
#include <stdexcept>
#include <sys/stat.h>
#include <time.h>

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
    return n;
}

void Principal::lote_sin_proteccion(ClaseArchivo clase) {
    const DefinicionClase& d = definicion(clase);
    const int descartadas = d.vacia_coleccion ? vacio_coleccion() : 0;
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
    ArchivosFuente encontrados = listo_archivos(w_.dir_in, w_.extension);
    if (!encontrados.motivo.empty())
        w_.muestroDato("No se pudo leer la carpeta de entrada " + StrQuoted(w_.dir_in) + ": " +
                       encontrados.motivo);
    for (const std::string& enlace : encontrados.enlaces)
        w_.muestroDato("Se omite el enlace simbolico " + StrQuoted(enlace));
    w_.archivos = std::move(encontrados.nombres);
    if (reposo_ > 0) dejo_los_recientes();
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
    w_.pantalla.progreso(total * kPasosPorArchivo, total * kPasosPorArchivo);
}

void Principal::dejo_los_recientes() {
    timespec ahora{};
    ::clock_gettime(CLOCK_REALTIME, &ahora);
    std::vector<std::string> quedan;
    for (const std::string& nombre : w_.archivos) {
        struct stat st {};
        const std::string motivo =
            ::lstat((w_.dir_in + "/" + nombre).c_str(), &st) == 0 ? sin_asentar(st, reposo_, ahora) : "";
        // Still being copied or uploaded, maybe: the next run takes it whole.
        if (!motivo.empty()) {
            w_.muestroDato("Se deja para la proxima corrida " + StrQuoted(nombre) + ": " + motivo);
            continue;
        }
        quedan.push_back(nombre);
    }
    w_.archivos = std::move(quedan);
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

bool Principal::importar_guias() {
    resumen_ = {};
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
        std::set<ClaseArchivo> clases;
        for (const ArchivoLeido& a : camino_.leidos())
            clases.insert(a.clase);
        if (!tomo(clases)) return false;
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
