// Transactions of several connections on one database, as several operators' savers meet there:
// a write transaction waits for another's write lock instead of failing half-way, reservations
// of keys in open transactions do not wait for each other, and a wait that runs out is told apart.
#include "courier_db.h"
#include "db/ImpQuery.h"
#include "db/Transaccion.h"
#include "db/bloqueos.h"

#include <chrono>
#include <future>
#include <thread>

using namespace rez;
using namespace rez::test;

class TransaccionTest : public CourierDbTest {
protected:
    void SetUp() override {
        CourierDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        exec(db, "create table res_probe (id integer primary key, dato varchar(10))");
    }
};

// On SQLite a transaction that read before writing would have read a state that the other's
// commit then made stale, and be refused: it takes the write lock before its first read.
TEST_P(TransaccionTest, UnaGrabacionQueLeeAntesDeEscribirEsperaElCierreDeLaOtra) {
    db.BeginTransaction();
    exec(db, "insert into res_probe (id, dato) values (1, 'primera')");
    auto otra = std::async(std::launch::async, [&] {
        DBConn b;
        if (!b.Connect(parameters_for(engine()), "")) throw std::runtime_error("no conecta");
        Transaccion tx(b);
        TImpQuery q(b);
        const long long id = q.ProximoCodigo("res_probe", 0, "id");
        exec(b, "update res_probe set dato = 'segunda' where id = " + std::to_string(id));
        tx.confirmar();
        return id;
    });
    // Some time for the other to reach its wait; the outcome does not depend on it.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    db.EndTransaction();
    EXPECT_EQ(otra.get(), 2);
    EXPECT_EQ(rows(db, "select id, dato from res_probe order by id"),
              (std::vector<std::vector<std::string>>{{"1", "primera"}, {"2", "segunda"}}));
}

// On PostgreSQL a key reserved in an open transaction is invisible to others, yet taken: the
// next saver passes it by instead of waiting for that transaction to end.
TEST_P(TransaccionTest, ReservasEnTransaccionesAbiertasNoSeEsperan) {
    if (engine() != Engine::PostgreSQL) GTEST_SKIP() << "en SQLite una grabacion espera a la otra";
    DBConn b;
    ASSERT_TRUE(b.Connect(parameters_for(engine()), ""));
    // A wait would be a fault: bounded, so that it shows as a failure and not as a hang.
    exec(b, "SET lock_timeout = '200ms'");
    db.BeginTransaction();
    b.BeginTransaction();
    TImpQuery qa(db), qb(b);
    EXPECT_EQ(qa.ProximoCodigo("res_probe", 0, "id"), 1);
    EXPECT_EQ(qb.ProximoCodigo("res_probe", 0, "id"), 2);
    EXPECT_EQ(qa.ProximoCodigo("res_probe", 0, "id"), 3);
    b.EndTransaction();
    db.Rollback();
    EXPECT_EQ(rows(db, "select id from res_probe"), (std::vector<std::vector<std::string>>{{"2"}}));
}

// A lock held longer than the other connection waits ends that wait with an error that says so.
TEST_P(TransaccionTest, UnaEsperaAgotadaSeDistingue) {
    DBConn b;
    TDBParameters espera_corta = parameters_for(engine());
    espera_corta.Alias = alias_espera_corta(engine());
    ASSERT_TRUE(b.Connect(espera_corta, ""));
    db.BeginTransaction();
    TImpQuery qa(db), qb(b);
    bloqueo_nombre(qa, "prueba", "uno");
    exec(db, "insert into res_probe (id) values (1)");
    try {
        // SQLite: the write lock; PostgreSQL: the same named lock.
        Transaccion tx(b);
        bloqueo_nombre(qb, "prueba", "uno");
        exec(b, "insert into res_probe (id) values (2)");
        FAIL() << "no espero";
    } catch (const DBError& e) {
        EXPECT_TRUE(e.es_espera_agotada()) << e.sqlstate() << " " << e.native() << " " << e.what();
    }
    db.EndTransaction();
    try {
        exec(b, "insert into res_probe (id) values (1)");
        FAIL() << "clave repetida aceptada";
    } catch (const DBError& e) {
        EXPECT_FALSE(e.es_espera_agotada()) << e.what();
    }
}

REZ_ON_BOTH_ENGINES(TransaccionTest);
