#include "app/core/principal.h"

#include "app/core/archivos_fuente.h"
#include "app/core/estado_filas.h"
#include "util/InifilesX.h"
#include "util/dialogs.h"
#include "util/funcionesX.h"
#include "util/text.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <sys/stat.h>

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
} // namespace

const DefinicionClase& definicion(ClaseArchivo clase) {
    for (const DefinicionClase& d : kClases)
        if (d.clase == clase) return d;
    throw std::logic_error("clase de archivo desconocida");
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
    : w_(db, objetos, pantalla), importadores_(std::move(importadores)) {}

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
    std::string faltan = objetos_faltantes(clase);
    if (!faltan.empty()) {
        w_.muestroDato("No se puede procesar: al iniciar no se crearon " + faltan);
        return false;
    }
    try {
        lote_sin_proteccion(clase);
        return true;
    } catch (const std::exception& e) {
        error(e.what());
        return false;
    }
}

void Principal::lote_sin_proteccion(ClaseArchivo clase) {
    const DefinicionClase& d = definicion(clase);
    if (d.vacia_coleccion) {
        w_.obj.ManifImp->Clear();
        w_.ItemM = nullptr;
        w_.ItemC = nullptr;
        w_.ItemCAux = nullptr;
    }
    // A save run since the last batch may have taken blanks out of numbers the look-ups know.
    w_.obj.ManifImp->reviso_numeros();
    w_.muestroDato("Limpiando temporales");
    cargoDatosConfig(d.clave);
    limpio_directorio(w_.dir_temp);
    w_.archivos.clear();
    w_.pantalla.limpio_lista();
    w_.pantalla.limpio_log();
    w_.muestroDato("Buscando archivos en " + w_.dir_in);
    std::string motivo;
    w_.archivos = listo_archivos(w_.dir_in, w_.extension, &motivo);
    if (!motivo.empty())
        w_.muestroDato("No se pudo leer la carpeta de entrada " + StrQuoted(w_.dir_in) + ": " + motivo);
    const int cantidad = static_cast<int>(w_.archivos.size());
    w_.muestroDato("Se encontraron " + std::to_string(cantidad) + " de archivos");
    if (d.id_placeholder) w_.*(d.id_placeholder) = d.valor_placeholder;
    Importador importador = importadores_.at(clase);
    for (int i = 0; i < cantidad; ++i) {
        const std::string nombre = w_.archivos[static_cast<std::size_t>(i)];
        w_.pantalla.progreso(i, cantidad);
        w_.muestroDato("Procesando archivo: " + nombre);
        importador(w_, w_.dir_in, nombre);
        marco_filas_del_archivo(w_, nombre);
        reNombrar(w_.dir_in + "/" + nombre);
    }
    w_.pantalla.progreso(cantidad, cantidad);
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
    const int e = muevo_sin_reemplazar(origen, procesado);
    if (e != 0 && e != EEXIST && e != ENOENT)
        w_.muestroDato("No se pudo mover el archivo " + StrQuoted(origen) + " a " + StrQuoted(destino) +
                       ": " + std::strerror(e));
    // A bare name comes from the save run: a file whose move failed leaves the input folder now,
    // but only when the processed folder keeps a file of its name; otherwise it would be lost.
    if (archivo.find('/') == std::string::npos && ::stat(origen.c_str(), &st) == 0 &&
        ::stat(procesado.c_str(), &st) == 0)
        ::unlink(origen.c_str());
}

bool Principal::importar_guias() {
    resumen_ = {};
    if (!w_.obj.ManifImp) {
        w_.muestroDato("No se puede grabar: al iniciar no se crearon ManifImp");
        return false;
    }
    try {
        grabo_sin_proteccion();
        return true;
    } catch (const std::exception& e) {
        error(e.what());
        return false;
    }
}

void Principal::grabo_sin_proteccion() {
    Manifs& manifs = *w_.obj.ManifImp;
    int total = 0;
    for (int i = 0; i < manifs.Count(); ++i)
        total += manifs.getitem(i)->conocs->Count();
    int hechas = 0;
    // Saved guides leave the collection: nothing can reach a released record afterwards,
    // and a guide that could not be saved stays for another try.
    w_.ItemC = nullptr;
    for (int i = 0; i < manifs.Count(); ++i) {
        ItemManif& item = *manifs.getitem(i);
        w_.ItemM = &item;
        manifiesto& m = *item.manif;
        if (m.id == 0 && !Trim(m.numero_manif).empty()) {
            m.estado = 2;
            m.salvo();
        }
        Conocs& conocs = *item.conocs;
        for (int j = 0; j < conocs.Count();) {
            ItemConoc* c = conocs.getitem(j);
            if (!c) {
                ++j;
                continue;
            }
            conocImport& guia = *c->conoc;
            if (guia.manifiesto == 0) guia.manifiesto = m.id;
            w_.pantalla.progreso(hechas++, total);
            if (guia.salvo() == 2) {
                w_.muestroDato("Guia: " + guia.numero + " ingresada correctamente");
                ++resumen_.grabadas;
                conocs.quito(j);
            } else {
                ++resumen_.no_grabadas;
                ++j;
            }
        }
    }
    w_.pantalla.progreso(total, total);
    w_.muestroDato("Proceso finalizado");
    for (const std::string& nombre : w_.archivos)
        reNombrar(nombre);
}

} // namespace rez
