#include "base_courier.h"

#include "app/core/objetos.h"
#include "app/importadores.h"
#include "oraculo_sql.h"
#include "soporte/sql_script.h"
#include "util/InifilesX.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <unistd.h>

namespace fs = std::filesystem;

namespace rez::fuzz {

namespace {
class SinPantalla : public Pantalla {
public:
    void muestroDato(const std::string&) override {}
    void limpio_log() override {}
    void limpio_lista() override {}
    void agrego_fila(const std::string&, const std::string&) override {}
};

// The statement with every byte outside printable ASCII written as \xNN, line breaks kept.
std::string visible(const std::string& s) {
    std::string out;
    for (unsigned char c : s) {
        if (c == '\n' || (c >= 0x20 && c < 0x7F)) {
            out += static_cast<char>(c);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        }
    }
    return out;
}

struct Estado {
    std::string carpeta;
    DBConn db;
    ObjetosProceso obj;
    SinPantalla pantalla;
    std::unique_ptr<Principal> principal;
    long sentencias = 0;

    Estado() {
        std::string base = (fs::temp_directory_path() / "rezfuzz-XXXXXX").string();
        if (!mkdtemp(base.data())) std::abort();
        carpeta = base;
        for (const char* d : {"/windows", "/config", "/state", "/entrada"})
            fs::create_directories(carpeta + d);
        std::ofstream(carpeta + "/odbc.ini")
            << "[REZFUZZ]\nDriver=SQLite3\nDatabase=" << carpeta << "/courier.db\nSyncPragma=OFF\n";
        setenv("ODBCINI", (carpeta + "/odbc.ini").c_str(), 1);
        setenv("WINDIR", (carpeta + "/windows").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (carpeta + "/config").c_str(), 1);
        setenv("XDG_STATE_HOME", (carpeta + "/state").c_str(), 1);
        // Rates are asked of a port where nothing listens: the download fails at once.
        set_ini("", "CAMBIO", "URL", "http://127.0.0.1:9");
        TDBParameters p;
        p.Alias = "REZFUZZ";
        if (!db.Connect(p, "")) std::abort();
        run_sql_file(db, std::string(REZ_SOURCE_DIR) + "/db/courier_schema.sql");
        run_sql_file(db, std::string(REZ_SOURCE_DIR) + "/db/reference_data.sql");
        inicializar_objetos(db, obj);
        principal = std::make_unique<Principal>(db, obj, pantalla, importadores_del_sistema());
        // From here on every statement comes from the program's work on an input.
        db.observer = [this](const StatementEvent& e) {
            ++sentencias;
            const std::string reparo = reparo_sentencia(e.text);
            if (reparo.empty()) return;
            std::fprintf(stderr, "Sentencia rechazada por el oraculo: %s\n%s\n", reparo.c_str(),
                         visible(e.text).c_str());
            std::abort(); // libFuzzer keeps the input that led here
        };
    }
};

Estado& estado() {
    static Estado* e = new Estado; // lives until the process ends, as the program's objects do
    return *e;
}

bool es_planilla(ClaseArchivo clase) {
    return clase == ClaseArchivo::PREALERTA || clase == ClaseArchivo::ESHOP;
}
} // namespace

const std::string& carpeta() {
    return estado().carpeta;
}

std::string archivo_de(const uint8_t* datos, std::size_t tam, const std::string& nombre) {
    std::ofstream out(carpeta() + "/entrada/" + nombre, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(datos), static_cast<std::streamsize>(tam));
    return nombre;
}

void importo_y_grabo(ClaseArchivo clase, const uint8_t* datos, std::size_t tam) {
    static const std::map<ClaseArchivo, Importador> importadores = importadores_del_sistema();
    static const bool verboso = std::getenv("REZ_FUZZ_VERBOSO") != nullptr;
    Estado& e = estado();
    Trabajo& w = e.principal->trabajo();
    const DefinicionClase& d = definicion(clase);
    if (d.id_placeholder) w.*(d.id_placeholder) = d.valor_placeholder;
    // The workbook readers tell the format by the content, not by the name.
    const std::string nombre = archivo_de(datos, tam, es_planilla(clase) ? "entrada.xlsx" : "entrada.xml");

    // Whatever the reading writes (catalog rows, the guides' keys) is undone with the save.
    e.db.BeginTransaction();
    e.sentencias = 0;
    try {
        importadores.at(clase)(w, e.carpeta + "/entrada", nombre);
    } catch (const std::exception&) {
        // A file that ends the batch with its message: an outcome, not a fault. What was read
        // until then stays in the collection for the save, as in the window.
    }
    const long de_lectura = e.sentencias;
    e.sentencias = 0;
    e.principal->importar_guias(); // reports its own errors, as the window does
    const long de_grabacion = e.sentencias;
    e.db.Rollback();

    if (verboso) {
        const ResumenGrabacion& r = e.principal->ultimo_resumen();
        std::fprintf(stderr,
                     "sentencias vistas por el oraculo: lectura %ld, grabacion %ld (%d guias grabadas, %d no "
                     "grabadas)\n",
                     de_lectura, de_grabacion, r.grabadas, r.no_grabadas);
    }
    // The collection emptied, as a batch of another file would leave it.
    w.obj.ManifImp->Clear();
    w.ItemM = nullptr;
    w.ItemC = nullptr;
    w.ItemCAux = nullptr;
}

} // namespace rez::fuzz
