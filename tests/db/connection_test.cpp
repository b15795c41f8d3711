/*
 * Tests DBConn on both engines. It covers how the engine is named, the per-session setting that
 * keeps backslashes literal, failed connects, transaction boundaries, error SQLSTATEs, and a query
 * object that outlives a disconnect. Tests without an engine then cover the connection kinds that
 * open no layer, the size limit of the statement log, and the in-place wiping of the password.
 */
#include "courier_db.h"
#include "db/DBobj.h"
#include "db/ImpQuery.h"

using namespace rez;
using namespace rez::test;

// Adds nothing: each test starts from the connected db of CourierDbTest.
class ConnectionTest : public CourierDbTest {};

TEST_P(ConnectionTest, EngineNameOfTheTestDriversIsEmpty) {
    // Neither the SQLite nor the PostgreSQL driver description names a known engine.
    EXPECT_EQ(db.TipoMotor(), "");
    EXPECT_TRUE(db.IsConnected());
    // The alias is the data-source name the base fixture connected with.
    EXPECT_EQ(db.Alias(), alias_for(engine()));
}

TEST_P(ConnectionTest, DriverNamesItsEngineAtConnect) {
    // Unlike TipoMotor, motor() names the engine of the test drivers. MotivoFallo is empty after a
    // successful connect.
    EXPECT_EQ(db.motor(), engine() == Engine::SQLite ? Motor::SQLite : Motor::PostgreSQL);
    EXPECT_EQ(db.MotivoFallo(), "");
}

// A server or database set to read backslashes as escapes would let a text ending in one run
// on into the next literal; every connection sets it back for its own session.
TEST_P(ConnectionTest, TextsEndingInABackslashStayLiteralWhateverTheDatabaseDefault) {
    if (engine() == Engine::PostgreSQL) {
        // In PostgreSQL, ALTER DATABASE ... SET changes the default only for sessions opened
        // later, which is why a second connection is opened below.
        exec(db, "ALTER DATABASE " + value(db, "select current_database()") +
                     " SET standard_conforming_strings = off");
    }
    DBConn otra;
    ASSERT_TRUE(otra.Connect(parameters_for(engine()), "")) << otra.MotivoFallo();
    if (engine() == Engine::PostgreSQL) {
        // The database default is now off, so reading on here shows that the connection set it
        // back itself.
        EXPECT_EQ(value(otra, "SHOW standard_conforming_strings"), "on");
    }
    TImpQuery q(otra);
    for (const std::string& texto : {std::string("C:\\temp\\"), std::string("\\"), std::string("a\\b")}) {
        SCOPED_TRACE(texto);
        // The query is closed before its SQL is replaced.
        q.SetActive(false);
        q.SQL().Clear();
        q.SQL().Add("select " + q.StrQuoted(texto) + " as uno,");
        // The second literal follows the first in the same statement. If a trailing backslash
        // escaped the closing quote, the two literals would merge, and the text of column dos
        // would change or the statement would fail.
        q.SQL().Add(q.StrQuoted("; select 1 --") + " as dos");
        q.Open();
        EXPECT_EQ(q.FieldByName("uno").AsString(), texto);
        EXPECT_EQ(q.FieldByName("dos").AsString(), "; select 1 --");
    }
}

TEST_P(ConnectionTest, UnknownDataSourceOrWrongPasswordGivesFalseWithoutThrowing) {
    DBConn other;
    TDBParameters p = parameters_for(engine());
    p.Alias = "NO_EXISTE_ESTE_ORIGEN";
    // The unknown alias must come back as false, not as a DBError.
    EXPECT_FALSE(other.Connect(p, ""));
    EXPECT_FALSE(other.IsConnected());
    // Only PostgreSQL checks a password, so the wrong-password case runs there alone.
    if (engine() == Engine::PostgreSQL) {
        TDBParameters bad = parameters_for(engine());
        bad.Password = "incorrecta";
        EXPECT_FALSE(other.Connect(bad, ""));
    }
}

TEST_P(ConnectionTest, CommittedTransactionStaysAndRolledBackOneLeavesNothing) {
    exec(db, "create table tx_probe (n integer)");
    db.BeginTransaction();
    EXPECT_TRUE(db.InTransaction());
    exec(db, "insert into tx_probe (n) values (1)");
    db.Rollback();
    EXPECT_FALSE(db.InTransaction());
    // After the rollback, the insert of 1 has left no row.
    EXPECT_EQ(count(db, "tx_probe"), 0);

    db.BeginTransaction();
    exec(db, "insert into tx_probe (n) values (2)");
    // EndTransaction commits, so row 2 stays.
    db.EndTransaction();
    EXPECT_EQ(count(db, "tx_probe"), 1);

    // Back in automatic commit: a second connection sees every later statement at once.
    exec(db, "insert into tx_probe (n) values (3)");
    DBConn other;
    ASSERT_TRUE(other.Connect(parameters_for(engine()), ""));
    // The second connection counts rows 2 and 3; the rolled-back 1 is not there.
    EXPECT_EQ(count(other, "tx_probe"), 2);
}

TEST_P(ConnectionTest, ErrorsCarrySqlStateAndTellDuplicateKeys) {
    exec(db, "create table dup_probe (k integer primary key)");
    exec(db, "insert into dup_probe (k) values (1)");
    try {
        exec(db, "insert into dup_probe (k) values (1)");
        FAIL() << "a duplicate key was accepted";
    } catch (const DBError& e) {
        EXPECT_TRUE(e.is_duplicate_key()) << e.sqlstate() << " " << e.what();
        EXPECT_FALSE(std::string(e.what()).empty());
    }
    // SQLite does not enforce the varchar length, so the check constraint makes the 15-character
    // text fail on both engines. Either way, the error is not a duplicate key.
    exec(db, "create table check_probe (t varchar(5) check (length(t) <= 5))");
    try {
        exec(db, "insert into check_probe (t) values ('demasiado largo')");
        FAIL() << "a value the column rejects was accepted";
    } catch (const DBError& e) {
        EXPECT_FALSE(e.is_duplicate_key()) << e.sqlstate() << " " << e.what();
    }
    try {
        exec(db, "select * from tabla_que_no_existe");
        FAIL() << "a missing table was accepted";
    } catch (const DBError& e) {
        EXPECT_FALSE(e.is_duplicate_key());
        // Both drivers report a five-character SQLSTATE.
        EXPECT_EQ(e.sqlstate().size(), 5u);
    }
}

TEST_P(ConnectionTest, QueryObjectOutlivingItsConnectionIsReleasedSafelyAndWorksAfterReconnecting) {
    auto q = std::make_unique<TImpQuery>(db);
    q->SQL().Add("select count(*) as n from MONEDAS");
    q->Open();
    // The connection closes while the query is still open.
    db.DeConnect();
    q->Close();
    // Reopening against the closed connection must throw rather than run.
    EXPECT_THROW(q->Open(), DBError) << "a closed connection runs nothing";
    ASSERT_TRUE(db.Connect(parameters_for(engine()), ""));
    // After reconnecting, the same query object is closed again and reopened, and it must work.
    q->Close();
    q->Open();
    EXPECT_GT(q->FieldByName("n").AsInteger(), 0);
    db.DeConnect();
    q.reset(); // its statement, freed when the connection closed, goes without touching it
}

REZ_ON_BOTH_ENGINES(ConnectionTest);

TEST(ConnectionKinds, KindsWithoutALayerOpenNothingAndReportSuccess) {
    // Connect returns true for each of these kinds, yet IsConnected stays false.
    for (TDBAccess kind :
         {TDBAccess::BDBDE, TDBAccess::BDUnDefined, TDBAccess::BDSqlConn, TDBAccess::BDFireDac}) {
        DBConn c;
        TDBParameters p;
        p.Alias = "REZTEST_SQLITE";
        p.Tipo = kind;
        EXPECT_TRUE(c.Connect(p, ""));
        EXPECT_FALSE(c.IsConnected());
    }
    DBConn paradox;
    TDBParameters p;
    p.Alias = "REZTEST_SQLITE";
    p.Tipo = TDBAccess::BDParadox;
    // The return value is not checked here; only the engine name it reports is.
    paradox.Connect(p, "");
    EXPECT_EQ(paradox.TipoMotor(), "PARADOX");
}

TEST(StatementLog, KeepsTheLastTwoHundredFiftyOneStatementsWithTheirTimeLines) {
    LogsQuerys.clear();
    // 600 statements go in. The log keeps 502 entries: 251 statements, each after a time line. So
    // index 1 is statement 600 - 251 = 349, and index 0 is that statement's time line.
    for (int i = 0; i < 600; ++i)
        add_log({"select " + std::to_string(i), "from t"});
    ASSERT_EQ(LogsQuerys.size(), 502u);
    EXPECT_EQ(LogsQuerys.back(), "select 599\nfrom t");
    EXPECT_EQ(LogsQuerys[1], "select 349\nfrom t");
    // dd/MM/yyyy - hh:nn:ss
    EXPECT_EQ(LogsQuerys[0].size(), 21u);
    // The date takes characters 0 to 9, and the separator follows it.
    EXPECT_EQ(LogsQuerys[0].substr(10, 3), " - ");
    // The log is cleared so later tests do not see these entries.
    LogsQuerys.clear();
}

// The program's copies of the database password are wiped once the connection is open: the
// characters are overwritten in place, not only let go to be reused later.
TEST(Clave, SeSobrescribeAntesDeVaciarse) {
    std::string clave(40, 'k'); // longer than a short text kept inside the object
    // The buffer address is kept, so the same bytes can be read after the wipe.
    const char* datos = clave.data();
    const std::size_t capacidad = clave.capacity();
    borro_clave(clave);
    EXPECT_TRUE(clave.empty());
    // An unchanged capacity means the string kept the same buffer, so reading through datos reads
    // the storage that was wiped.
    ASSERT_EQ(clave.capacity(), capacidad) << "the buffer went away before it could be checked";
    // All 40 characters must now be zero bytes.
    EXPECT_EQ(std::string(datos, 40), std::string(40, '\0'));
}
