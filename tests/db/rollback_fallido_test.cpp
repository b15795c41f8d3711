// A rollback the database does not confirm drops the connection: the transaction may still be
// open there, and neither committing it nor going on inside it is safe.
//
// How each engine is made to refuse the ROLLBACK of a transaction:
// - PostgreSQL: the session reaches the server through a relay of the test, which answers the
//   ROLLBACK with an error and never passes it on; the server's session still holds the
//   transaction and its writes, as when the answer is lost on the way.
// - SQLite: a ROLLBACK of an open transaction does not fail there (a statement still reading no
//   longer stops it); it fails when the engine already ended the transaction itself, as it does
//   after a full disk, an I/O error or a conflict whose clause says ROLLBACK.
#include "courier_db.h"
#include "db/ImpQuery.h"
#include "db/Transaccion.h"
#include "db/clase_falla.h"
#include "relevo_pg.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>

using namespace rez;
using namespace rez::test;
namespace fs = std::filesystem;

namespace {

// Descriptors of this process open on `ruta`: what SQLite holds while a connection to the file
// is open.
int descriptores_de(const std::string& ruta) {
    const fs::path buscado = fs::canonical(ruta);
    int n = 0;
    std::error_code ec;
    for (const auto& fd : fs::directory_iterator("/proc/self/fd", ec)) {
        const fs::path destino = fs::read_symlink(fd.path(), ec);
        if (!ec && destino == buscado) ++n;
    }
    return n;
}

// A data source of the test database reached through `relevo`.
std::string origen_por_relevo(DBConn& db, const RelevoPg& relevo) {
    const std::string nombre = "REZTEST_RELEVO_" + std::to_string(relevo.puerto());
    std::ofstream ini(std::getenv("ODBCINI"), std::ios::app);
    ini << "\n[" << nombre << "]\nDriver=PostgreSQL Unicode\nServername=127.0.0.1\nPort=" << relevo.puerto()
        << "\nDatabase=" << value(db, "select current_database()") << "\n\n";
    return nombre;
}

const char* const kPorque = "no se pudo deshacer una transaccion";

} // namespace

class RollbackFallidoTest : public CourierDbTest {
protected:
    void SetUp() override {
        CourierDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        exec(db, "create table res_probe (id integer primary key, dato varchar(20))");
    }

    // `paso` fails with an error of a lost database that says why the connection went.
    void falla_como_perdida(DBConn& b, const char* que, const std::function<void()>& paso) {
        SCOPED_TRACE(que);
        try {
            paso();
            ADD_FAILURE() << "la conexion abandonada siguio aceptando sentencias";
        } catch (const DBError& e) {
            EXPECT_EQ(clasifico(b, e), ClaseFalla::perdida) << e.sqlstate() << " " << e.what();
            // Also for the callers that look at the codes alone.
            EXPECT_EQ(clase_de_codigos(e.sqlstate(), e.native()), ClaseFalla::perdida) << e.sqlstate();
            EXPECT_NE(std::string(e.what()).find(kPorque), std::string::npos) << e.what();
        }
    }
};

TEST_P(RollbackFallidoTest, LaConexionSeCierraSinConfirmarNadaYTodoLoQueSigueEsBasePerdida) {
    const bool pg = engine() == Engine::PostgreSQL;
    std::unique_ptr<RelevoPg> relevo;
    TDBParameters p = parameters_for(engine());
    if (pg) {
        relevo = std::make_unique<RelevoPg>(std::getenv("REZ_TEST_PG_HOST"),
                                            std::atoi(std::getenv("REZ_TEST_PG_PORT")));
        p.Alias = origen_por_relevo(db, *relevo);
    }
    DBConn b;
    ASSERT_TRUE(b.Connect(p, "")) << "no conecta a " << p.Alias;
    // A statement kept for the whole run, as each catalog keeps its own: it must not keep the
    // session alive.
    TImpQuery catalogo(b);
    catalogo.SQL().Add("select count(*) as n from MONEDAS");
    catalogo.Open();
    const std::string pid = pg ? value(b, "select pg_backend_pid()") : "";
    int abiertos = 0;
    if (!pg) {
        // Only the connection under test has the file open.
        db.DeConnect();
        abiertos = descriptores_de(sqlite_file());
        ASSERT_GT(abiertos, 0);
    }

    std::optional<DBError> del_rechazo;
    {
        Transaccion tx(b);
        exec(b, "insert into res_probe (id, dato) values (1, 'abandonada')");
        if (pg) {
            relevo->rechazo_rollbacks();
        } else {
            try {
                exec(b, "insert or rollback into res_probe (id, dato) values (1, 'repetida')");
                ADD_FAILURE() << "clave repetida aceptada";
            } catch (const DBError& e) {
                del_rechazo = e;
            }
        }
    } // the ROLLBACK of Transaccion's destructor fails, and throws nothing
    if (pg) {
        EXPECT_EQ(relevo->rollbacks_rechazados(), 1);
    }
    EXPECT_TRUE(b.conexion_perdida());
    EXPECT_FALSE(b.IsConnected());
    EXPECT_FALSE(b.InTransaction());
    // The error that led to the rollback is a lost database too, whatever its codes said.
    if (del_rechazo) {
        EXPECT_EQ(clasifico(b, *del_rechazo), ClaseFalla::perdida);
    }

    falla_como_perdida(b, "sentencia suelta",
                       [&] { exec(b, "insert into res_probe (id, dato) values (2, 'suelta')"); });
    falla_como_perdida(b, "consulta del catalogo", [&] {
        catalogo.Close();
        catalogo.Open();
    });
    falla_como_perdida(b, "transaccion", [&] { b.BeginTransaction(); });
    // The next save, as the program makes it: in the old way on PostgreSQL it ran inside the
    // transaction left open, and its commit committed that one's writes too.
    falla_como_perdida(b, "grabacion", [&] {
        Transaccion tx(b);
        exec(b, "insert into res_probe (id, dato) values (3, 'siguiente')");
        tx.confirmar();
    });

    if (pg) {
        // The server's session ended: its process is gone, not left idle in a transaction.
        const bool termino = relevo->espero_fin_de_sesion(std::chrono::seconds(30));
        EXPECT_TRUE(termino) << "la sesion " << pid << " sigue abierta";
        if (termino) {
            EXPECT_EQ(count(db, "pg_stat_activity", "pid = " + pid), 0);
        }
    } else {
        // SQLite closed the file: nothing of this process holds it.
        EXPECT_EQ(descriptores_de(sqlite_file()), 0);
        ASSERT_TRUE(db.Connect(parameters_for(engine()), ""));
    }
    EXPECT_EQ(count(db, "res_probe"), 0) << "se confirmo algo de la transaccion abandonada";

    // A new connection is a fresh start.
    ASSERT_TRUE(b.Connect(parameters_for(engine()), ""));
    EXPECT_FALSE(b.conexion_perdida());
    exec(b, "insert into res_probe (id, dato) values (4, 'nueva')");
    EXPECT_EQ(count(db, "res_probe"), 1);
    catalogo.Close();
    catalogo.Open();
    EXPECT_GT(catalogo.FieldByName("n").AsInteger(), 0);
}

// An ordinary disconnection ends the session too, while a catalog's statement still lives.
TEST_P(RollbackFallidoTest, DesconectarCierraLaSesionAunqueUnaConsultaSigaViva) {
    const bool pg = engine() == Engine::PostgreSQL;
    std::unique_ptr<RelevoPg> relevo;
    TDBParameters p = parameters_for(engine());
    if (pg) {
        relevo = std::make_unique<RelevoPg>(std::getenv("REZ_TEST_PG_HOST"),
                                            std::atoi(std::getenv("REZ_TEST_PG_PORT")));
        p.Alias = origen_por_relevo(db, *relevo);
    }
    DBConn b;
    ASSERT_TRUE(b.Connect(p, "")) << "no conecta a " << p.Alias;
    TImpQuery catalogo(b);
    catalogo.SQL().Add("select count(*) as n from MONEDAS");
    catalogo.Open();
    if (pg) {
        const std::string pid = value(b, "select pg_backend_pid()");
        b.DeConnect();
        ASSERT_TRUE(relevo->espero_fin_de_sesion(std::chrono::seconds(30)))
            << "la sesion " << pid << " sigue abierta";
        EXPECT_EQ(count(db, "pg_stat_activity", "pid = " + pid), 0);
    } else {
        db.DeConnect();
        ASSERT_GT(descriptores_de(sqlite_file()), 0);
        b.DeConnect();
        EXPECT_EQ(descriptores_de(sqlite_file()), 0);
    }
    // Closed by the program's will: not a lost database, yet nothing runs on it.
    EXPECT_FALSE(b.conexion_perdida());
    catalogo.Close();
    try {
        catalogo.Open();
        ADD_FAILURE() << "una conexion cerrada ejecuto una consulta";
    } catch (const DBError& e) {
        EXPECT_EQ(clasifico(b, e), ClaseFalla::perdida) << e.what();
        EXPECT_EQ(std::string(e.what()).find(kPorque), std::string::npos) << e.what();
    }
}

REZ_ON_BOTH_ENGINES(RollbackFallidoTest);
