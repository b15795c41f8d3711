// The working state of the main window that the batches and the importers share: the
// settings of the kind last selected, the files of the last scan, the placeholder manifest
// ids, the entries being filled, the rate cache, the HTTP client and the operator's screen.
#pragma once

#include "importers/cambios.h"
#include "importers/objetos_proceso.h"
#include "util/text.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

typedef void CURL;

namespace rez {

struct ArchivoTomado;

// What the operator sees: the log pane and the guide list ("Guia", "Destino").
class Pantalla {
public:
    virtual ~Pantalla() = default;
    // Appends one line to the log pane and shows it at once.
    virtual void muestroDato(const std::string& texto) = 0;
    virtual void limpio_log() = 0;
    virtual void limpio_lista() = 0;
    virtual void agrego_fila(const std::string& guia, const std::string& destino) = 0;
    // How far a batch (files) or the save run (guides) has come; screens may show it.
    virtual void progreso(int /*hecho*/, int /*total*/) {}
    // What the work is at, in words: "archivo <k> de <n>: <nombre>" while a batch reads, "<n> de
    // <m> guías" while the save run writes.
    virtual void progreso_texto(const std::string& /*texto*/) {}
    // Whether the screen shows each guide's validation state; the checks cost a look-up per
    // guide, so screens without a list skip them.
    virtual bool muestra_estado() const { return false; }
    // The state of the rows of guide `guia` once its file is read: `estado` as the guide's
    // validation gives it (0 no finding, 1 errors, 2 warnings only), the findings' texts, and
    // whether the courier database already holds that number under the same manifest.
    virtual void marco_fila(const std::string& /*guia*/, int /*estado*/,
                            const std::vector<std::string>& /*mensajes*/, bool /*ya_existe*/) {}
};

struct Trabajo {
    Trabajo(DBConn& db, ObjetosProceso& objetos, Pantalla& pantalla);
    ~Trabajo();
    Trabajo(const Trabajo&) = delete;
    Trabajo& operator=(const Trabajo&) = delete;

    DBConn& dbCourier;
    ObjetosProceso& obj;
    Pantalla& pantalla;

    std::vector<std::string> archivos;
    // Lines "code=text" of the reference-document list, upper case.
    std::vector<std::string> ref_doc;
    std::string dir_in;
    std::string dir_temp;
    std::string extension;
    int idManifYumo = 0;
    int idManifViajes = 0;
    int idManifPreAlerta = 0;
    int idManifEshop = 0;
    ItemManif* ItemM = nullptr;
    ItemConoc* ItemC = nullptr;
    ItemConoc* ItemCAux = nullptr;
    TCambios cambios;
    // Currencies whose rate could not be had in this batch: not asked again until the next one.
    std::set<std::string> cambios_fallidos;
    TCambio* cam = nullptr;
    // The pieces a recorded guide had before a file now resumed took it over, by number as
    // stored: that file's packages are split against them again, as when it was first read.
    std::map<std::string, double> bultos_antes_de_retomar;
    // The HTTP client of the rate download, with the proxy applied at start.
    CURL* pag = nullptr;
    // The file the batch took for the importer about to run (importers/archivo_tomado.h): the
    // importer parses these bytes instead of opening the path again (an XML reader takes them
    // over: after the read they may be gone); null outside a batch.
    ArchivoTomado* tomado = nullptr;
    // The mark of the file being read (model/ConocCollection.h), given by the batch before the read.
    FichaArchivo ficha;

    // Every log line passes here: names and texts read from files may carry control
    // characters, which must not reach the log pane, a terminal or a log file.
    void muestroDato(const std::string& texto) { pantalla.muestroDato(limpio_linea_log(texto)); }
    // The text after "=" of the first reference-document line whose code equals `producto`
    // (letter case not significant; the code is not trimmed); "" when there is none.
    std::string valor_ref_doc(const std::string& producto) const;
};

// What an importer made of its file.
struct Lectura {
    enum class Fin {
        leido,    // read whole: what it brings is in the collection
        ilegible, // it cannot be read (malformed, cut short): nothing of it may be kept
        omitido,  // gone since the listing, or not a plain file: left where it is
    };
    Fin fin = Fin::leido;
    std::string motivo; // why, when it was not read

    static Lectura ilegible(std::string motivo) { return {Fin::ilegible, std::move(motivo)}; }
    static Lectura omitido(std::string motivo) { return {Fin::omitido, std::move(motivo)}; }
};

// The importer of one source kind: reads `dir_in`/`archivo` into the collection, marking every
// guide it adds to with `w.ficha`.
using Importador = Lectura (*)(Trabajo& w, const std::string& dir_in, const std::string& archivo);

} // namespace rez
