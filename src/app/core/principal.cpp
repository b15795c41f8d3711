#include "app/core/principal.h"

#include "app/core/archivos_fuente.h"
#include "app/core/bloqueo_clase.h"
#include "app/core/consola.h"
#include "app/core/estado_filas.h"
#include "app/core/resumen_corrida.h"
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

std::string nombre_de_archivo(const std::string& ruta) {
    std::size_t barra = ruta.find_last_of('/');
    return barra == std::string::npos ? ruta : ruta.substr(barra + 1);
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

// A file copied to another file system whose original stayed: both copies exist now.
void informo_no_borrado(Trabajo& w, const std::string& origen, const std::string& destino, int e) {
    w.muestroDato("Se copio el archivo " + StrQuoted(origen) + " a " + StrQuoted(destino) +
                  " pero no se pudo borrar el original: " + std::strerror(e));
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
    : pantalla_(pantalla, registro_), w_(db, objetos, pantalla_), importadores_(std::move(importadores)) {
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

bool Principal::lote(ClaseArchivo clase) {
    rechazados_paso_.clear();
    const bool bien = lote_paso(clase);
    anoto_resumenes({clase}, bien ? kTodoBien : kLoteConError, false);
    return bien;
}

bool Principal::lote_paso(ClaseArchivo clase) {
    registro_.clase(definicion(clase).clave);
    ocupada_.clear();
    std::string faltan = objetos_faltantes(clase);
    if (!faltan.empty()) {
        w_.muestroDato("No se puede procesar: al iniciar no se crearon " + faltan);
        return false;
    }
    try {
        BloqueoClases bloqueo;
        if (!tomo(bloqueo, {clase})) return false;
        if (!carpetas_validas(definicion(clase))) return false;
        lote_sin_proteccion(clase);
        return true;
    } catch (const std::exception& e) {
        error(e.what());
        return false;
    }
}

bool Principal::tomo(BloqueoClases& bloqueo, const std::set<ClaseArchivo>& clases) {
    ocupada_.clear();
    ClaseArchivo otra = ClaseArchivo::JRX;
    if (bloqueo.tomo(clases, otra) == BloqueoClases::Tomado) return true;
    ocupada_ = "Otra ejecucion de " + std::string(definicion(otra).clave) + " en curso";
    w_.muestroDato(ocupada_);
    return false;
}

bool Principal::carpetas_validas(const DefinicionClase& d) {
    // Read before anything changes: an input folder of "" would scan the root, and a temporary
    // folder of "" or the input folder itself would have its files emptied or moved.
    cargoDatosConfig(d.clave);
    const std::string clave = carpeta_invalida(w_.dir_in, w_.dir_temp);
    if (clave.empty()) return true;
    error("Configuracion incompleta: " + std::string(d.seccion) + " " + clave + " no es una carpeta valida");
    return false;
}

void Principal::lote_sin_proteccion(ClaseArchivo clase) {
    const DefinicionClase& d = definicion(clase);
    if (d.vacia_coleccion) {
        w_.obj.ManifImp->Clear();
        w_.ItemM = nullptr;
        w_.ItemC = nullptr;
        w_.ItemCAux = nullptr;
        ubicaciones_.clear();
        clases_en_coleccion_.clear();
    }
    clases_en_coleccion_.insert(clase);
    // A save run since the last batch may have taken blanks out of numbers the look-ups know.
    w_.obj.ManifImp->reviso_numeros();
    w_.muestroDato("Limpiando temporales");
    limpio_directorio(w_.dir_temp);
    w_.archivos.clear();
    terminados_.clear();
    w_.pantalla.limpio_lista();
    w_.pantalla.limpio_log();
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
    for (int i = 0; i < cantidad; ++i) {
        const std::string nombre = w_.archivos[static_cast<std::size_t>(i)];
        AvanceDelLote avance(w_.pantalla, i, cantidad);
        w_.muestroDato("Procesando archivo: " + nombre);
        clase_de_archivo_[nombre] = clase;
        leo_archivo(importador, nombre);
        // Read whole: its guides are collected, so the save run moves it even if this batch
        // cannot.
        terminados_.push_back(nombre);
        ubicaciones_[nombre] = {w_.dir_in + "/" + nombre, w_.dir_temp};
        marco_filas_del_archivo(w_, nombre);
        reNombrar(w_.dir_in + "/" + nombre);
    }
    w_.pantalla.progreso(cantidad * kPasosPorArchivo, cantidad * kPasosPorArchivo);
}

void Principal::dejo_los_recientes() {
    timespec ahora{};
    ::clock_gettime(CLOCK_REALTIME, &ahora);
    std::vector<std::string> quedan;
    for (const std::string& nombre : w_.archivos) {
        struct stat st {};
        const bool leido = ::lstat((w_.dir_in + "/" + nombre).c_str(), &st) == 0;
        const double edad = static_cast<double>(ahora.tv_sec - st.st_mtim.tv_sec) +
                            static_cast<double>(ahora.tv_nsec - st.st_mtim.tv_nsec) / 1e9;
        // Still being copied or uploaded, maybe: the next run takes it whole.
        if (leido && edad < reposo_) {
            w_.muestroDato("Se deja para la proxima corrida " + StrQuoted(nombre) +
                           ": modificado hace menos de " + std::to_string(reposo_) + " segundos");
            continue;
        }
        quedan.push_back(nombre);
    }
    w_.archivos = std::move(quedan);
}

int Principal::guias_en_coleccion() const {
    int total = 0;
    for (int i = 0; i < w_.obj.ManifImp->Count(); ++i)
        total += w_.obj.ManifImp->getitem(i)->conocs->Count();
    return total;
}

void Principal::leo_archivo(Importador importador, const std::string& nombre) {
    try {
        importador(w_, w_.dir_in, nombre);
    } catch (const std::exception& e) {
        // Files are taken in name order: left in the input folder, it would end every later
        // batch before the files after it are read.
        rechazo(w_.dir_in + "/" + nombre, w_.dir_temp, nombre, e.what());
        throw;
    }
}

void Principal::rechazo(const std::string& origen, const std::string& dir_temp, const std::string& nombre,
                        const std::string& motivo) {
    const std::string carpeta = dir_temp + "/Rechazados";
    int e = 0;
    int no_borrado = 0;
    const std::string destino = muevo_sin_pisar(origen, carpeta, nombre, e, &no_borrado);
    if (destino.empty()) {
        w_.muestroDato("No se pudo mover el archivo " + StrQuoted(origen) + " a " + StrQuoted(carpeta + "/") +
                       ": " + std::strerror(e));
        return;
    }
    w_.muestroDato("Archivo rechazado: " + nombre + ": " + motivo);
    rechazados_paso_.push_back(nombre);
    if (no_borrado) informo_no_borrado(w_, origen, destino, no_borrado);
}

void Principal::reNombrar(const std::string& archivo) {
    const std::string nombre = nombre_de_archivo(w_.dir_in + "/" + archivo);
    const std::string destino = w_.dir_temp + "/Procesados/";
    struct stat st {};
    if (::stat(destino.c_str(), &st) != 0 && ::mkdir(destino.c_str(), 0755) != 0)
        throw std::runtime_error("No se pudo crear la carpeta " + StrQuoted(destino) + ": " +
                                 std::strerror(errno));
    const std::string origen = w_.dir_in + "/" + nombre;
    const std::string procesado = destino + nombre + ".pro";
    // A file of that name already processed, or one gone meanwhile, stays as it is, unreported.
    int no_borrado = 0;
    const int e = muevo_sin_reemplazar(origen, procesado, &no_borrado);
    if (e == 0) {
        if (auto u = ubicaciones_.find(nombre); u != ubicaciones_.end()) u->second.ruta = procesado;
        if (no_borrado) informo_no_borrado(w_, origen, procesado, no_borrado);
    } else if (e != EEXIST && e != ENOENT) {
        w_.muestroDato("No se pudo mover el archivo " + StrQuoted(origen) + " a " + StrQuoted(destino) +
                       ": " + std::strerror(e));
    }
    // A bare name comes from the save run: a file whose move failed leaves the input folder now,
    // but only when the processed folder keeps a file of its name; otherwise it would be lost.
    if (archivo.find('/') == std::string::npos && ::lstat(origen.c_str(), &st) == 0 &&
        ::stat(procesado.c_str(), &st) == 0)
        ::unlink(origen.c_str());
}

bool Principal::importar_guias() {
    rechazados_paso_.clear();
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
    for (const std::string& archivo : rechazados_paso_)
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
    if (!w_.obj.ManifImp) {
        w_.muestroDato("No se puede grabar: al iniciar no se crearon ManifImp");
        return false;
    }
    try {
        // The kinds whose batches filled the collection: it saves their guides and moves
        // their files.
        BloqueoClases bloqueo;
        if (!tomo(bloqueo, clases_en_coleccion_)) return false;
        grabo_sin_proteccion();
        return true;
    } catch (const std::exception& e) {
        error(e.what());
        return false;
    }
}

void Principal::grabo_sin_proteccion() {
    Manifs& manifs = *w_.obj.ManifImp;
    const int total = guias_en_coleccion();
    int hechas = 0;
    // Saved guides leave the collection: nothing can reach a released record afterwards,
    // and a guide that could not be saved stays for another try.
    w_.ItemC = nullptr;
    for (int i = 0; i < manifs.Count(); ++i) {
        ItemManif& item = *manifs.getitem(i);
        w_.ItemM = &item;
        manifiesto& m = *item.manif;
        bool manifiesto_nuevo = false;
        if (m.id == 0 && !Trim(m.numero_manif).empty()) {
            m.estado = 2;
            if (!grabo_manifiesto(item, hechas)) continue;
            manifiesto_nuevo = true;
        }
        Conocs& conocs = *item.conocs;
        for (int j = 0; j < conocs.Count();) {
            ItemConoc* c = conocs.getitem(j);
            if (!c) {
                ++j;
                continue;
            }
            conocImport& guia = *c->conoc;
            if (guia.manifiesto == 0) {
                guia.manifiesto = m.id;
                guia.manifiesto_de_esta_grabacion = manifiesto_nuevo;
            }
            w_.pantalla.progreso(hechas++, total);
            const int resultado = guia.salvo();
            if (guia.numeracion_conservada)
                w_.muestroDato("Guia: " + guia.numero +
                               " ya numerada: se conservan su numeracion y su estado");
            if (resultado == 2) {
                w_.muestroDato("Guia: " + guia.numero + " ingresada correctamente");
                ++resumen_.grabadas;
                ++grabadas_por_archivo_[c->archivo];
                conocs.quito(j);
            } else {
                anoto_no_grabada(*c);
                ++j;
            }
        }
    }
    w_.pantalla.progreso(total, total);
    w_.muestroDato("Proceso finalizado");
    const std::set<std::string> rechazados =
        rechaza_no_grabados_ ? rechazo_no_grabados() : std::set<std::string>{};
    for (const std::string& nombre : terminados_)
        if (!rechazados.count(nombre)) reNombrar(nombre);
}

bool Principal::grabo_manifiesto(ItemManif& item, int& hechas) {
    manifiesto& m = *item.manif;
    try {
        m.salvo();
        return true;
    } catch (const DBError& e) {
        if (!e.es_espera_agotada()) throw;
        // Its guides stay in the collection, unsaved, for another try.
        const std::string motivo =
            "no se grabo su manifiesto " + m.numero_manif + ": " + motivo_espera_agotada(e);
        Conocs& conocs = *item.conocs;
        for (int j = 0; j < conocs.Count(); ++j) {
            ItemConoc* c = conocs.getitem(j);
            if (!c) continue;
            c->conoc->motivo_no_grabada = motivo;
            anoto_no_grabada(*c);
            ++hechas;
        }
        return false;
    }
}

void Principal::anoto_no_grabada(const ItemConoc& item) {
    const conocImport& guia = *item.conoc;
    ++resumen_.no_grabadas;
    resumen_.sin_grabar.push_back({guia.numero, guia.motivo_no_grabada, item.archivo});
    w_.muestroDato("Guia: " + guia.numero + " no se grabo: " + en_una_linea(guia.motivo_no_grabada));
}

std::set<std::string> Principal::rechazo_no_grabados() {
    std::map<std::string, std::vector<std::string>> por_archivo;
    for (const GuiaNoGrabada& g : resumen_.sin_grabar)
        if (ubicaciones_.count(g.archivo)) por_archivo[g.archivo].push_back(g.numero);
    std::set<std::string> rechazados;
    for (const auto& [nombre, numeros] : por_archivo) {
        const Ubicacion u = ubicaciones_.at(nombre);
        ubicaciones_.erase(nombre);
        rechazados.insert(nombre);
        struct stat st {};
        if (::lstat(u.ruta.c_str(), &st) != 0) continue;
        std::string lista;
        for (const std::string& n : numeros)
            lista += (lista.empty() ? "" : ", ") + n;
        rechazo(u.ruta, u.dir_temp, nombre,
                (numeros.size() == 1 ? "no se grabo la guia " : "no se grabaron las guias ") + lista);
    }
    return rechazados;
}

} // namespace rez
