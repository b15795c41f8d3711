// The passwords the program holds (the database login, the proxy login and the customs
// password of the configuration) never reach the log, an error message or the statement files.
#include "proceso.h"

#include "util/InifilesX.h"

#include <filesystem>

namespace fs = std::filesystem;
using namespace rez;
using namespace rez::test;

namespace {
const std::string kClaveBase = "ClaveBase-3344";
const std::string kClaveProxy = "ClaveProxy-5566";
const std::string kClaveDna = "ClaveDna-7788";

// Every file the program writes for itself: the state folder with the statement files.
std::string archivos_de_estado() {
    std::string todo;
    const fs::path estado = scratch_folder() + "/state";
    if (!fs::exists(estado)) return todo;
    for (const auto& f : fs::recursive_directory_iterator(estado))
        if (f.is_regular_file()) todo += f.path().string() + "\n" + leo_archivo(f.path().string());
    return todo;
}
} // namespace

class SecretosTest : public ProcesoTest {
protected:
    void SetUp() override {
        ProcesoTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        fs::remove_all(scratch_folder() + "/state");
        ASSERT_TRUE(db.Connect(parameters_for(engine()), ""));
        exec(db, "update CONFIGURACION set userdna = 'USUARIODNA', passdna = '" + kClaveDna + "'");
        db.DeConnect();
        // A proxy that does not answer, with a login, in front of a rate service that does not
        // either: the rate download fails and says so.
        set_ini("", "PROXY", "HOST", "127.0.0.1");
        set_ini("", "PROXY", "PORT", "9");
        set_ini("", "PROXY", "USER", "usuarioproxy");
        set_ini("", "PROXY", "PASS", kClaveProxy);
        set_ini("", "CAMBIO", "URL", "http://127.0.0.1:9");
    }
    void TearDown() override {
        for (const char* k : {"HOST", "PORT", "USER", "PASS"})
            set_ini("", "PROXY", k, "");
        set_ini("", "CAMBIO", "URL", "");
        ProcesoTest::TearDown();
    }

    void sin_secretos(const Corrida& r, const std::string& clave_base) {
        const std::string todo = r.salida_std + "\n" + r.errores + "\n" + archivos_de_estado();
        for (const std::string& s : {clave_base, kClaveProxy, kClaveDna})
            EXPECT_EQ(todo.find(s), std::string::npos) << s << " en:\n" << todo;
    }
};

TEST_P(SecretosTest, NiElRegistroNiLosMensajesNiLosArchivosDeSentencias) {
    // A run that saves guides of every XML kind, with a rate download that fails through the proxy.
    // The SQLite driver takes any password; the server takes only its own.
    if (engine() == Engine::SQLite) set_ini("", "BASE", "PASS", kClaveBase);
    fs::copy_file(source_path("samples/jrx/movimiento_entrada_madrid.xml"), entrada + "/madrid.xml");
    fs::copy_file(source_path("samples/jrx/movimiento_entrada_miami.xml"), entrada + "/miami.xml");
    const Corrida bien = corro_programa({alias(), "--lote=jrx", "--importar"}, 300);
    ASSERT_TRUE(bien.termino_bien()) << bien.errores;
    // The guide in euros waits for a rate (status 4); the others are saved.
    EXPECT_EQ(bien.salida, 4) << bien.salida_std << bien.errores;
    EXPECT_NE(bien.salida_std.find("Se genero un error al conectar con"), std::string::npos)
        << bien.salida_std;
    EXPECT_NE(bien.salida_std.find("ingresada correctamente"), std::string::npos) << bien.salida_std;
    EXPECT_NE(archivos_de_estado().find("consulta.txt"), std::string::npos);
    sin_secretos(bien, kClaveBase);

    // A login the server refuses, and a data source that does not exist: runs with work (the
    // movement in euros waits in Pendientes), so that they do try to connect.
    set_ini("", "BASE", "PASS", kClaveBase);
    const Corrida rechazada = corro_programa({alias(), "--lote=jrx"}, 120);
    if (engine() == Engine::PostgreSQL) {
        EXPECT_EQ(rechazada.salida, 1) << rechazada.salida_std;
    }
    sin_secretos(rechazada, kClaveBase);
    const Corrida sin_origen = corro_programa({"/ALIAS=NO_EXISTE", "--lote=jrx"}, 120);
    EXPECT_EQ(sin_origen.salida, 1);
    sin_secretos(sin_origen, kClaveBase);

    // A save run whose every guide fails inside a statement: each is named with the database's
    // message, which names the statement (status 4).
    set_ini("", "BASE", "PASS", parameters_for(engine()).Password);
    ASSERT_TRUE(db.Connect(parameters_for(engine()), ""));
    exec(db, "drop table CONOC_PAGOS");
    db.DeConnect();
    fs::copy_file(source_path("samples/yumo/yumo_20240311.xml"), entrada + "/yumo.xml");
    const Corrida falla = corro_programa({alias(), "--lote=yumo", "--importar"}, 300);
    EXPECT_EQ(falla.salida, 4) << falla.salida_std << falla.errores;
    EXPECT_FALSE(falla.errores.empty());
    sin_secretos(falla, kClaveBase);
}

REZ_ON_BOTH_ENGINES(SecretosTest);
