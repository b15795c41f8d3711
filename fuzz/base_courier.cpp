#include "base_courier.h"

#include "soporte/sql_script.h"
#include "util/InifilesX.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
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

struct Estado {
    std::string carpeta;
    DBConn db;
    ObjetosProceso obj;
    SinPantalla pantalla;
    std::unique_ptr<Trabajo> w;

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
        w = std::make_unique<Trabajo>(db, obj, pantalla);
        w->idManifYumo = 999999;
        w->idManifViajes = 999998;
    }
};

Estado& estado() {
    static Estado* e = new Estado; // lives until the process ends, as the program's objects do
    return *e;
}
} // namespace

Trabajo& trabajo() {
    return *estado().w;
}

const std::string& carpeta() {
    return estado().carpeta;
}

std::string archivo_de(const uint8_t* datos, std::size_t tam, const std::string& nombre) {
    std::ofstream out(carpeta() + "/entrada/" + nombre, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(datos), static_cast<std::streamsize>(tam));
    return nombre;
}

void limpio() {
    Trabajo& w = trabajo();
    w.obj.ManifImp->Clear();
    w.ItemM = nullptr;
    w.ItemC = nullptr;
    w.ItemCAux = nullptr;
}

} // namespace rez::fuzz
