/*
 * Runs program start-up without widgets: it takes the alias from the arguments, connects with the
 * login from the settings file, then loads the reference-document list, builds the process-wide
 * objects, prepares and purges the import journal and sets the proxy. Only a failed connection
 * makes `inicio` return false. An exception in any later step sets `error_al_iniciar_`, shows the
 * error box and skips the remaining steps. The destructor resets the objects first so their
 * queries go before the connection.
 */
#include "app/core/aplicacion.h"

#include "app/core/objetos.h"
#include "app/core/ref_documentos.h"
#include "catalogs/diario_tablas.h"
#include "importers/archivo_tomado.h"
#include "util/InifilesX.h"
#include "util/dialogs.h"
#include "util/funcionesX.h"
#include "util/text.h"

#include <algorithm>
#include <ctime>
#include <fstream>
#include <sstream>

namespace rez {

namespace {
// 1 MiB, the largest size `tomo_archivo` is asked to take for ref_documentos.txt.
constexpr std::size_t kMaximoRefDoc = 1024 * 1024;
} // namespace

// Each argument is upper-cased before it is split on '=', so "/alias=test" gives "TEST"; a later
// match replaces an earlier one.
std::string alias_de_linea(const std::vector<std::string>& argumentos) {
    std::string alias = "DBCOURIER";
    for (const std::string& argumento : argumentos) {
        const std::string arg = UpperCase(argumento);
        if (saco_campo(arg, 1, '=', false) == "/ALIAS") alias = saco_campo(arg, 2, '=', false);
    }
    return alias;
}

Aplicacion::Aplicacion(Pantalla& pantalla, std::map<ClaseArchivo, Importador> importadores)
    : principal_(db_, obj_, pantalla, std::move(importadores)) {}

Aplicacion::~Aplicacion() {
    // The catalogs' query objects go before the connection closes.
    obj_ = ObjetosProceso();
}

bool Aplicacion::inicio(const std::vector<std::string>& argumentos) {
    Trabajo& w = principal_.trabajo();
    principal_.registro().clase("inicio");
    principal_.registro().limpio_viejos(std::time(nullptr));
    w.pantalla.limpio_log();
    alias_ = alias_de_linea(argumentos);
    TDBParameters parametros;
    parametros.Alias = alias_;
    // The login lives in the settings file, not in the program.
    parametros.Username = get_ini("", "BASE", "USER");
    parametros.Password = get_ini("", "BASE", "PASS");
    // What the connection has to tell the operator goes to the log.
    db_.aviso = [&w](const std::string& texto) { w.muestroDato(texto); };
    const bool conectado = db_.Connect(parametros, "");
    // The password is wiped right after the attempt, whether or not it connected.
    borro_clave(parametros.Password);
    if (!conectado) {
        w.muestroDato("No se conecto a base de datos Courier, alias:" + alias_);
        return false;
    }
    try {
        w.muestroDato("Conectado a la base de datos");
        w.archivos.clear();
        w.muestroDato("Cargando archivo de " + StrQuoted("Referencia de Documentos ...", true, true));
        cargo_ref_doc();
        w.muestroDato("Inicializando Objetos");
        inicializar_objetos(db_, obj_);
        principal_.preparo_diario();
        purgo_diario_viejo();
        w.muestroDato("Prontos para procesar e importar Guías!");
        set_http_proxy(w.pag);
    } catch (const std::exception& e) {
        // `inicio` still returns true; callers check `inicio_con_error` to know the steps were
        // skipped.
        error_al_iniciar_ = true;
        error(explica_inicio_ ? std::string(e.what()) +
                                    "\n\nEl arranque no terminó: la ventana abre igual, pero las clases que "
                                    "necesitan lo que faltó no se pueden leer ni grabar. Cierre el programa, "
                                    "corrija la causa (o avise al responsable de la base) y vuelva a abrirlo."
                              : e.what());
    }
    return true;
}

void Aplicacion::purgo_diario_viejo() {
    const std::string valor = get_ini("", "DIARIO", "DIAS");
    // An empty key and a value `StrToIntDef` cannot read both fall back to 90.
    const long long dias = valor.empty() ? kDiasDelDiario : StrToIntDef(valor, kDiasDelDiario);
    // 0 or less keeps everything.
    if (dias <= 0) return;
    // Capped at 100000 days so the cast to int cannot overflow; with DIAS=5000000 the purge uses
    // 100000 while the message still says 5000000.
    const int purgados = purgo_diario(db_, static_cast<int>(std::min(dias, 100000LL)));
    if (purgados > 0)
        principal_.trabajo().muestroDato("Se borraron del diario de importacion " + std::to_string(purgados) +
                                         " archivos terminados hace mas de " + std::to_string(dias) +
                                         " dias");
}

void Aplicacion::cargo_ref_doc() {
    Trabajo& w = principal_.trabajo();
    // Cleared first, so a missing file leaves an empty list rather than an old one.
    w.ref_doc.clear();
    const std::string carpeta = carpeta_ref_doc();
    const std::string ruta = carpeta + "/ref_documentos.txt";
    ArchivoTomado archivo;
    try {
        // A few lines of codes: anything larger, or anything but a plain file (a pipe, a link, a
        // device), is a mistake to be told, not read.
        archivo = tomo_archivo(carpeta, "ref_documentos.txt", kMaximoRefDoc);
    } catch (const ArchivoIlegible& e) {
        // Only a missing file is tolerated; any other unreadable case reaches the catch in
        // `inicio`, which skips the rest of start-up.
        if (!e.no_esta()) throw;
        w.muestroDato("No se encontro el archivo de referencia de documentos: " + ruta);
        return;
    }
    w.ref_doc = lineas_ref_doc(archivo.bytes);
    w.muestroDato("Archivo cargado!");
}

} // namespace rez
