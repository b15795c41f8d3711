// What a database error means for the work that met it: refused, a wait, or a lost database.
// The codes as each driver reports them, then real errors of both engines.
#include "courier_db.h"
#include "db/ImpQuery.h"
#include "db/Transaccion.h"
#include "db/clase_falla.h"

#include <future>
#include <optional>

using namespace rez;
using namespace rez::test;

namespace {

struct CasoCodigo {
    const char* sqlstate;
    long native;
    ClaseFalla clase;
};

// PostgreSQL gives its own SQLSTATE; SQLite's driver gives HY000 and the engine's code.
const CasoCodigo kCasos[] = {
    // Refused: the statement alone.
    {"23505", 0, ClaseFalla::rechazo},    // duplicate key
    {"HY000", 19, ClaseFalla::rechazo},   // SQLite constraint
    {"HY000", 2067, ClaseFalla::rechazo}, // SQLite constraint, unique (extended)
    {"42P01", 0, ClaseFalla::rechazo},    // no such table
    {"22001", 0, ClaseFalla::rechazo},    // value too long
    {"XX000", 0, ClaseFalla::rechazo},    // internal error of the statement
    {"57000", 0, ClaseFalla::rechazo},    // operator intervention, none of the lost ones
    {"58000", 0, ClaseFalla::rechazo},    // system error other than an I/O one
    {"40002", 0, ClaseFalla::rechazo},    // integrity violation at commit
    {"HY000", 0, ClaseFalla::rechazo},    // the driver's own complaint
    {"HY000", 1, ClaseFalla::rechazo},    // SQLite generic error
    {"25001", 0, ClaseFalla::rechazo},    // a second transaction
    // A wait: another transaction was in the way.
    {"55P03", 0, ClaseFalla::espera},   // lock_timeout, also on an advisory lock
    {"40P01", 0, ClaseFalla::espera},   // deadlock
    {"40001", 0, ClaseFalla::espera},   // serialization failure
    {"57014", 0, ClaseFalla::espera},   // statement_timeout or a cancel
    {"HY000", 5, ClaseFalla::espera},   // SQLite busy
    {"HY000", 6, ClaseFalla::espera},   // SQLite locked
    {"HY000", 517, ClaseFalla::espera}, // SQLite busy, snapshot (extended)
    {"HY000", 262, ClaseFalla::espera}, // SQLite locked, shared cache (extended)
    // Lost: the connection, the server or the file.
    {"08S01", 0, ClaseFalla::perdida}, // link failure
    {"08003", 0, ClaseFalla::perdida}, // no connection
    {"08006", 0, ClaseFalla::perdida},
    {"57P01", 0, ClaseFalla::perdida},    // administrator ended the session
    {"57P02", 0, ClaseFalla::perdida},    // crash shutdown
    {"57P03", 0, ClaseFalla::perdida},    // cannot connect now
    {"53100", 0, ClaseFalla::perdida},    // disk full
    {"53200", 0, ClaseFalla::perdida},    // out of memory
    {"58030", 0, ClaseFalla::perdida},    // I/O error
    {"HY000", 8, ClaseFalla::perdida},    // SQLite read-only
    {"HY000", 10, ClaseFalla::perdida},   // SQLite I/O error
    {"HY000", 3338, ClaseFalla::perdida}, // SQLite I/O error, fsync (extended)
    {"HY000", 11, ClaseFalla::perdida},   // SQLite corrupt
    {"HY000", 13, ClaseFalla::perdida},   // SQLite full
    {"HY000", 14, ClaseFalla::perdida},   // SQLite cannot open
    {"HY000", 26, ClaseFalla::perdida},   // SQLite not a database
};

std::string caso(const DBError& e) {
    return e.sqlstate() + "/" + std::to_string(e.native()) + " " + e.what();
}

} // namespace

TEST(ClaseFalla, CadaCodigoTieneSuClaseYLosPredicadosViejosDicenLoMismo) {
    DBConn nunca_conectada;
    for (const CasoCodigo& c : kCasos) {
        const DBError e(c.sqlstate, c.native, "texto del controlador");
        SCOPED_TRACE(caso(e));
        EXPECT_STREQ(nombre_clase(clase_de_codigos(c.sqlstate, c.native)), nombre_clase(c.clase));
        EXPECT_EQ(e.es_espera_agotada(), c.clase == ClaseFalla::espera);
        EXPECT_EQ(e.es_base_perdida(), c.clase == ClaseFalla::perdida);
        // Without a connection nothing can be saved, whatever the error said.
        EXPECT_EQ(clasifico(nunca_conectada, e), ClaseFalla::perdida);
        EXPECT_TRUE(base_perdida(nunca_conectada, e));
    }
}

TEST(ClaseFalla, ElMotivoDeUnaEsperaDiceQuePasoYConservaElDeLaEsperaDeBloqueo) {
    const std::string de_bloqueo = "base de datos ocupada por otra grabacion, se agoto la espera: ";
    struct Caso {
        const char* sqlstate;
        long native;
        std::string comienzo;
    } casos[] = {
        {"55P03", 0, de_bloqueo},
        {"HY000", 5, de_bloqueo},
        {"HY000", 6, de_bloqueo},
        {"40P01", 0, "la base interrumpio la grabacion (bloqueo mutuo con otra grabacion): "},
        {"40001", 0, "la base interrumpio la grabacion (choco con otra grabacion simultanea): "},
        {"57014", 0, "la base cancelo la sentencia (tiempo maximo agotado o cancelacion pedida): "},
    };
    for (const Caso& c : casos) {
        const DBError e(c.sqlstate, c.native, "detalle del controlador");
        SCOPED_TRACE(caso(e));
        EXPECT_EQ(motivo_espera(e), c.comienzo + "detalle del controlador");
        // The old text stays what it was, for every error.
        EXPECT_EQ(motivo_espera_agotada(e), de_bloqueo + "detalle del controlador");
    }
}

class ClaseFallaTest : public CourierDbTest {
protected:
    void SetUp() override {
        CourierDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        exec(db, "create table res_probe (id integer primary key, dato varchar(20))");
        exec(db, "insert into res_probe (id, dato) values (1, 'uno')");
        exec(db, "insert into res_probe (id, dato) values (2, 'dos')");
    }
    void conecto(DBConn& b, const std::string& alias) {
        TDBParameters p = parameters_for(engine());
        p.Alias = alias;
        ASSERT_TRUE(b.Connect(p, "")) << "no conecta a " << alias;
    }
};

TEST_P(ClaseFallaTest, UnaClaveRepetidaEsRechazoYLaConexionSigue) {
    try {
        exec(db, "insert into res_probe (id, dato) values (1, 'otra vez')");
        FAIL() << "clave repetida aceptada";
    } catch (const DBError& e) {
        EXPECT_EQ(clasifico(db, e), ClaseFalla::rechazo) << caso(e);
        EXPECT_FALSE(base_perdida(db, e));
    }
    EXPECT_EQ(count(db, "res_probe"), 2);
}

// SQLite: the write lock another transaction holds, past the data source's short Timeout.
// PostgreSQL: a row another transaction holds, past the data source's short lock_timeout.
TEST_P(ClaseFallaTest, UnaEsperaDeBloqueoAgotadaEsEspera) {
    DBConn b;
    ASSERT_NO_FATAL_FAILURE(conecto(b, alias_espera_corta(engine())));
    db.BeginTransaction();
    exec(db, "update res_probe set dato = 'retenida' where id = 1");
    try {
        Transaccion tx(b);
        exec(b, "update res_probe set dato = 'esperando' where id = 1");
        FAIL() << "no espero";
    } catch (const DBError& e) {
        EXPECT_EQ(clasifico(b, e), ClaseFalla::espera) << caso(e);
        EXPECT_EQ(motivo_espera(e).rfind("base de datos ocupada por otra grabacion, se agoto la espera: ", 0),
                  0u)
            << motivo_espera(e);
    }
    db.Rollback();
    // The wait took nothing from the connection that waited.
    EXPECT_FALSE(b.conexion_perdida());
    EXPECT_EQ(value(b, "select dato from res_probe where id = 1"), "uno");
}

// Each connection holds one row and then asks for the other's: whichever order the two requests
// reach the server in, both wait on each other, and the server ends exactly one of the waits.
TEST_P(ClaseFallaTest, UnBloqueoMutuoEsEsperaDeUnaDeLasDos) {
    if (engine() != Engine::PostgreSQL) GTEST_SKIP() << "en SQLite una grabacion toma la base entera";
    DBConn b;
    ASSERT_NO_FATAL_FAILURE(conecto(b, alias_for(engine())));
    for (DBConn* c : {&db, &b})
        exec(*c, "SET deadlock_timeout = '50ms'");
    db.BeginTransaction();
    b.BeginTransaction();
    exec(db, "update res_probe set dato = 'a' where id = 1");
    exec(b, "update res_probe set dato = 'b' where id = 2");
    // The connection whose wait the server ends rolls back, which lets the other go on.
    auto pido = [](DBConn& c, int id) -> std::optional<DBError> {
        try {
            exec(c, "update res_probe set dato = 'cruzada' where id = " + std::to_string(id));
            return std::nullopt;
        } catch (const DBError& e) {
            c.Rollback();
            return e;
        }
    };
    auto de_b = std::async(std::launch::async, pido, std::ref(b), 1);
    const std::optional<DBError> de_db = pido(db, 2);
    const std::optional<DBError> de_la_otra = de_b.get();
    db.Rollback();
    b.Rollback();
    ASSERT_NE(de_db.has_value(), de_la_otra.has_value()) << "una sola de las dos espera se corta";
    const DBError& e = de_db ? *de_db : *de_la_otra;
    EXPECT_EQ(e.sqlstate(), "40P01") << caso(e);
    EXPECT_EQ(clasifico(de_db ? db : b, e), ClaseFalla::espera) << caso(e);
    EXPECT_NE(motivo_espera(e).find("bloqueo mutuo"), std::string::npos) << motivo_espera(e);
}

TEST_P(ClaseFallaTest, UnaSesionTerminadaPorElServidorEsPerdida) {
    if (engine() != Engine::PostgreSQL) GTEST_SKIP() << "SQLite no tiene sesiones de servidor";
    DBConn b;
    ASSERT_NO_FATAL_FAILURE(conecto(b, alias_for(engine())));
    const std::string pid = value(b, "select pg_backend_pid()");
    // Returns once the session's process has ended.
    EXPECT_NE(value(db, "select pg_terminate_backend(" + pid + ", 30000)"), "0");
    try {
        exec(b, "update res_probe set dato = 'tarde' where id = 1");
        FAIL() << "una sesion terminada siguio grabando";
    } catch (const DBError& e) {
        EXPECT_EQ(clasifico(b, e), ClaseFalla::perdida) << caso(e);
        EXPECT_EQ(clase_de_codigos(e.sqlstate(), e.native()), ClaseFalla::perdida) << caso(e);
    }
}

REZ_ON_BOTH_ENGINES(ClaseFallaTest);
