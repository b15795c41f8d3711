/*
 * Exercises TImpQuery on a live connection and, in the QueryLiterals tests, on an unconnected
 * DBConn. It covers opening and walking results, field lookup, parameter substitution, key
 * reservation with ProximoCodigo, exact reading of doubles, adding columns, rejection of
 * non-finite values, and the literals written for texts, dates and booleans under each driver name
 * given to SetDriver. The fixture's probe table supplies the rows that the reading tests walk, and
 * tests that need other tables create them.
 */
#include "courier_db.h"
#include "db/ImpQuery.h"
#include "util/carpetas.h"
#include "util/text.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

using namespace rez;
using namespace rez::test;

class QueryTest : public CourierDbTest {
protected:
    void SetUp() override {
        CourierDbTest::SetUp();
        if (IsSkipped()) return;
        // Row 2 leaves valor and descripcion_larga NULL, which the NULL reads below rely on.
        exec(db, "create table probe (codigo integer, Nombre varchar(40), valor double precision, "
                 "descripcion_larga varchar(40))");
        exec(db, "insert into probe values (1, 'Ñandú', 12.5, 'uno')");
        exec(db, "insert into probe values (2, 'B', NULL, NULL)");
    }
};

TEST_P(QueryTest, OpensReadsForwardAndFindsFieldsInAnyLetterCase) {
    TImpQuery q(db);
    q.SQL().Add("select codigo, Nombre, valor");
    q.SQL().Add("from probe order by codigo");
    q.SetActive(true);
    EXPECT_TRUE(q.Active());
    EXPECT_EQ(q.RecordCount(), 2);
    ASSERT_FALSE(q.Eof());
    // Field names match in any letter case, and a double reads as text in its short form, 12.5.
    EXPECT_EQ(q.FieldByName("CODIGO").AsInteger(), 1);
    EXPECT_EQ(q.FieldByName("nombre").AsString(), "Ñandú");
    EXPECT_DOUBLE_EQ(q.FieldByName("Valor").AsFloat(), 12.5);
    EXPECT_EQ(q.FieldByName("valor").AsString(), "12.5");
    EXPECT_EQ(q.Fields()[0].AsInteger(), 1);
    q.Next();
    // A NULL field reads as 0 and as an empty string rather than throwing.
    EXPECT_TRUE(q.FieldByName("valor").IsNull());
    EXPECT_EQ(q.FieldByName("valor").AsFloat(), 0);
    EXPECT_EQ(q.FieldByName("valor").AsString(), "");
    q.Next();
    EXPECT_TRUE(q.Eof());
    EXPECT_THROW(q.FieldByName("no_such_column"), DBError);
}

TEST_P(QueryTest, EmptyResultIsAtEofAtOnce) {
    TImpQuery q(db);
    q.SQL().Add("select * from probe where codigo = 99");
    q.Open();
    EXPECT_TRUE(q.Eof());
    EXPECT_EQ(q.RecordCount(), 0);
}

TEST_P(QueryTest, AssigningTheSameTextKeepsTheCursorOpenAndAnotherTextClosesIt) {
    TImpQuery q(db);
    q.SQL().Add("select * from probe order by codigo");
    q.Open();
    q.Next();
    TStrings same;
    same.Add("select * from probe order by codigo");
    // After Next the cursor is on row 2, and SetQuery with identical text keeps that position
    // instead of reopening at row 1.
    q.SetQuery(same);
    EXPECT_TRUE(q.Active());
    EXPECT_EQ(q.FieldByName("codigo").AsInteger(), 2);
    TStrings other;
    other.Add("select * from probe");
    q.SetQuery(other);
    EXPECT_FALSE(q.Active());
}

TEST_P(QueryTest, ParametersAreSubstitutedOnOpenInListOrderButNotOnExec) {
    TImpQuery q(db);
    // "cod" listed first also rewrites the start of the marker ":codigo".
    q.Parameters() = {{"cod", "1"}, {"codigo", "2"}};
    // The marker is matched in any letter case, so "codigo" also replaces ":CODIGO".
    q.SQL().Add("select count(*) as n from probe where codigo = :CODIGO");
    EXPECT_THROW(q.Open(), DBError); // becomes "= 1igo"
    // Closing the query empties its parameter list, so the next list starts fresh.
    q.SetActive(false);
    EXPECT_TRUE(q.Parameters().empty());
    q.Parameters() = {{"codigo", "2"}, {"cod", "1"}};
    q.Open();
    EXPECT_EQ(q.FieldByName("n").AsInteger(), 1);
    // Substitution leaves SQL() untouched: it still holds the marker text.
    EXPECT_EQ(q.SQL()[0], "select count(*) as n from probe where codigo = :CODIGO");

    TImpQuery w(db);
    w.Parameters() = {{"x", "5"}};
    w.SQL().Add("update probe set descripcion_larga = ':x' where codigo = 1");
    // ExecSQL leaves the marker in place, so the quoted ':x' is stored as written.
    w.ExecSQL();
    EXPECT_EQ(value(db, "select descripcion_larga from probe where codigo = 1"), ":x");
}

TEST_P(QueryTest, DbfEngineCutsFieldNamesToTenCharacters) {
    TImpQuery q(db);
    q.SetDriver("DBF");
    q.SQL().Add("select descripcion_larga as DESCRIPCIO from probe where codigo = 1");
    q.Open();
    // Under the DBF driver a requested field name is cut to its first ten characters, so
    // DESCRIPCION_LARGA finds the DESCRIPCIO alias.
    EXPECT_EQ(q.FieldName("DESCRIPCION_LARGA"), "DESCRIPCIO");
    EXPECT_EQ(q.FieldByName("DESCRIPCION_LARGA").AsString(), "uno");
}

TEST_P(QueryTest, KeyReservationInsertsAKeyOnlyRowAfterTheLargest) {
    exec(db, "create table res_probe (id integer primary key, dato varchar(10))");
    TImpQuery q(db);
    // With key 0 the next key is the largest plus one, which is 1 on an empty table, and a row
    // holding only that key is inserted, leaving dato NULL.
    EXPECT_EQ(q.ProximoCodigo("res_probe", 0, "id"), 1);
    EXPECT_EQ(rows(db, "select id, dato from res_probe"),
              (std::vector<std::vector<std::string>>{{"1", "<null>"}}));
    exec(db, "insert into res_probe (id) values (40)");
    EXPECT_EQ(q.ProximoCodigo("res_probe", 0, "id"), 41);
    // A given key replaces whatever row held it.
    exec(db, "update res_probe set dato = 'x' where id = 40");
    // The given key 40 comes back unchanged, and the rewritten row holds only the key.
    EXPECT_EQ(q.ProximoCodigo("res_probe", 40, "id"), 40);
    EXPECT_EQ(value(db, "select dato from res_probe where id = 40"), "<null>");
}

TEST_P(QueryTest, KeyTakenByAnotherClientIsRetriedWithAFreshMaximum) {
    exec(db, "create table res_probe (id integer primary key)");
    exec(db, "insert into res_probe (id) values (7)");
    DBConn other;
    ASSERT_TRUE(other.Connect(parameters_for(engine()), ""));
    int stolen = 0;
    // Just before our insert of key 8, another program takes it.
    db.observer = [&](const StatementEvent& ev) {
        // The observer sees each statement before it runs. Because of stolen++ == 0, the other
        // connection takes key 8 only at the first insert, so that insert fails on the primary
        // key; the retry then reads 8 as the largest and takes 9, leaving rows 7, 8 and 9.
        if (ev.kind == StatementEvent::Exec && ev.text.find("INSERT INTO res_probe") == 0 && stolen++ == 0)
            exec(other, "insert into res_probe (id) values (8)");
    };
    TImpQuery q(db);
    EXPECT_EQ(q.ProximoCodigo("res_probe", 0, "id"), 9);
    db.observer = nullptr;
    EXPECT_EQ(count(db, "res_probe"), 3);
}

TEST_P(QueryTest, ReservationThatCanNeverSucceedStopsWithAClearErrorAndKeepsTheTransaction) {
    // The NOT NULL column makes every key-only insert fail, so no reservation can succeed and
    // ProximoCodigo has to end with an error.
    exec(db, "create table res_probe (id integer primary key, obligatorio varchar(5) not null)");
    exec(db, "create table other_probe (n integer)");
    db.BeginTransaction();
    exec(db, "insert into other_probe (n) values (1)");
    TImpQuery q(db);
    try {
        q.ProximoCodigo("res_probe", 0, "id");
        FAIL() << "the reservation succeeded";
    } catch (const DBError& e) {
        EXPECT_NE(std::string(e.what()).find("No se pudo reservar un codigo nuevo en la tabla res_probe"),
                  std::string::npos);
    }
    // The failed inserts were rolled back to their savepoint: the transaction is still usable.
    exec(db, "insert into other_probe (n) values (2)");
    db.EndTransaction();
    // Both rows of other_probe, written before and after the failed reservation, are committed.
    EXPECT_EQ(count(db, "other_probe"), 2);
}

// A floating-point column gives back the very number stored, not one rounded to 15 digits; its
// text stays the program's own way of writing numbers.
TEST_P(QueryTest, FloatingPointFieldsReadBackEveryDigit) {
    if (engine() == Engine::SQLite)
        GTEST_SKIP() << "el controlador de SQLite entrega los numeros reales como texto de 15 cifras";
    exec(db, "create table real_probe (n integer, x double precision)");
    const std::vector<std::string> textos = {"0.30000000000000004",     "0.1",
                                             "123456789.12345679",      "-1.7976931348623157e308",
                                             "4.9406564584124654e-300", "1"};
    for (std::size_t i = 0; i < textos.size(); ++i)
        exec(db, "insert into real_probe (n, x) values (" + std::to_string(i) + ", " + textos[i] + ")");
    TImpQuery q(db);
    q.SQL().Add("select n, x from real_probe order by n");
    q.Open();
    for (const std::string& texto : textos) {
        SCOPED_TRACE(texto);
        ASSERT_FALSE(q.Eof());
        double esperado = 0;
        // from_chars reads each text as the nearest double, so the comparison below is exact,
        // digit for digit.
        std::from_chars(texto.data(), texto.data() + texto.size(), esperado);
        EXPECT_EQ(q.FieldByName("x").AsFloat(), esperado);
        q.Next();
    }
    // First rewinds to the row holding 0.30000000000000004, whose AsString still gives "0.3".
    q.First();
    EXPECT_EQ(q.FieldByName("x").AsString(), "0.3");
}

TEST_P(QueryTest, AddingAColumnTwiceFailsTheSecondTimeAndNotesWhy) {
    TImpQuery q(db);
    EXPECT_TRUE(q.verificar_campo("extra", "probe", TFieldType::ftString, 20));
    // count(extra) counts non-NULL values: the column now exists, and both rows hold NULL in it.
    EXPECT_EQ(value(db, "select count(extra) from probe"), "0");
    // The second add fails because the column already exists, and ftOther with size 0 also returns
    // false.
    EXPECT_FALSE(q.verificar_campo("extra", "probe", TFieldType::ftString, 20));
    EXPECT_FALSE(q.verificar_campo("otro", "probe", TFieldType::ftOther, 0));
    std::ifstream f(state_folder() + "/verificoCampoLog.txt");
    std::stringstream ss;
    ss << f.rdbuf();
    // rfind from position 0 is a prefix check: the log must begin with the alter text followed by
    // the EDatabaseError line of its failure.
    EXPECT_EQ(ss.str().rfind("Query: alter table probe add extra varchar(20)\nError: EDatabaseError ", 0), 0u)
        << ss.str();
}

// A non-finite value another program stored is an error only where it is read, naming the
// table, the column and the row; the row's other fields and the other rows read as ever. The
// largest finite value reads back as itself (the SQLite driver writes it rounded past it).
TEST_P(QueryTest, NonFiniteValuesAreErrorsOfTheFieldThatHoldsThem) {
    const bool pg = engine() == Engine::PostgreSQL;
    // PostgreSQL takes the text 'Infinity', while on SQLite the literal 9e999 overflows a double
    // and is stored as infinity.
    exec(db, std::string("insert into probe (codigo, Nombre, valor) values (3, 'inf', ") +
                 (pg ? "'Infinity'" : "9e999") + ")");
    exec(db, std::string("insert into probe (codigo, Nombre, valor) values (4, 'menos', ") +
                 (pg ? "'-Infinity'" : "-9e999") + ")");
    exec(db, "insert into probe (codigo, Nombre, valor) values (5, 'mayor', 1.7976931348623157E308)");
    exec(db, "insert into probe (codigo, Nombre, valor) values (6, 'menor', -1.7976931348623157E308)");
    TImpQuery q(db);
    q.SQL().Add("select codigo, Nombre, valor from probe where codigo >= 3 order by codigo");
    q.Open();
    for (const char* fila : {"3", "4"}) {
        SCOPED_TRACE(fila);
        ASSERT_FALSE(q.Eof());
        // The other fields of the row still read normally, and codigo is checked before the
        // failing valor.
        EXPECT_EQ(q.FieldByName("codigo").AsString(), fila);
        const TField& valor = q.FieldByName("valor");
        try {
            valor.AsFloat();
            ADD_FAILURE() << "read as " << valor.AsString();
        } catch (const ValorNoFinito& e) {
            // The message is compared in lower case, so the letter case of the table and column
            // names does not matter.
            EXPECT_EQ(LowerCase(e.what()),
                      "valor numerico no finito en la columna valor de probe, fila codigo=" +
                          std::string(fila));
        }
        // Every accessor of the field throws, not only AsFloat.
        EXPECT_THROW(valor.AsString(), ValorNoFinito);
        EXPECT_THROW(valor.AsInteger(), ValorNoFinito);
        q.Next();
    }
    // Row 5, the largest finite double, reads back exactly, and its text keeps all 17 digits with
    // an upper-case E.
    EXPECT_EQ(q.FieldByName("valor").AsFloat(), std::numeric_limits<double>::max());
    EXPECT_EQ(q.FieldByName("valor").AsString(), "1.7976931348623157E308");
    q.Next();
    EXPECT_EQ(q.FieldByName("valor").AsFloat(), -std::numeric_limits<double>::max());
}

// On PostgreSQL a text with a backslash is written in the escape form, which reads the same
// whatever standard_conforming_strings says, also when the session turns it off after the
// connection checked it; other texts, and every SQLite text, are written as before.
TEST_P(QueryTest, TextsWithBackslashesReadTheSameWhateverTheSessionSays) {
    const bool pg = engine() == Engine::PostgreSQL;
    // With standard_conforming_strings off, plain '...' literals treat backslashes as escapes,
    // which is what the E'' form has to withstand.
    if (pg) exec(db, "SET standard_conforming_strings = off");
    struct Caso {
        std::string texto, literal_pg, guardado;
    };
    // An apostrophe becomes a space, so "O'Neil\" is stored as "O Neil\". On PostgreSQL a text
    // with a backslash gets the E prefix and has each backslash doubled.
    const Caso casos[] = {
        {"termina en barra\\", "E'termina en barra\\\\'", "termina en barra\\"},
        {"C:\\temp\\n", "E'C:\\\\temp\\\\n'", "C:\\temp\\n"},
        {"\\x41 y \\047", "E'\\\\x41 y \\\\047'", "\\x41 y \\047"},
        {"O'Neil\\", "E'O Neil\\\\'", "O Neil\\"},
        {"sin barras", "'sin barras'", "sin barras"},
    };
    TImpQuery q(db);
    int codigo = 10;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        const std::string literal = q.StrQuoted(c.texto);
        if (pg)
            EXPECT_EQ(literal, c.literal_pg);
        else
            EXPECT_EQ(literal, "'" + c.guardado + "'");
        exec(db,
             "insert into probe (codigo, Nombre) values (" + std::to_string(++codigo) + ", " + literal + ")");
        EXPECT_EQ(value(db, "select Nombre from probe where codigo = " + std::to_string(codigo)), c.guardado);
    }
    // The two fixture rows plus one row per case.
    EXPECT_EQ(value(db, "select count(*) from probe"), std::to_string(2 + std::size(casos)));
}

REZ_ON_BOTH_ENGINES(QueryTest);

struct QuotingCase {
    std::string driver, input, expected;
};

TEST(QueryLiterals, StrQuotedPerEngine) {
    DBConn none;
    TImpQuery q(none);
    // With both flags set, the text is trimmed of outer whitespace unless it is all spaces.
    // Apostrophes, double quotes and backticks become spaces, an empty text is '' except ' ' under
    // ACCESS, and backslashes are doubled only under MYSQL. Semicolons and keywords pass through
    // unchanged inside the quotes.
    const QuotingCase cases[] = {
        {"", "O'Neil", "'O Neil'"},
        {"", "  ab  ", "'ab'"},
        {"", "   ", "'   '"},
        {"", "", "''"},
        {"ACCESS", "", "' '"},
        {"", "a\"b`c", "'a b c'"},
        {"", "a\\b", "'a\\b'"},
        {"MYSQL", "a\\b", "'a\\\\b'"},
        {"", "x; DROP TABLE t; --", "'x; DROP TABLE t; --'"},
        {"", "\t tab \n", "'tab'"},
    };
    for (const auto& c : cases) {
        q.SetDriver(c.driver);
        EXPECT_EQ(q.StrQuoted(c.input, true, true), c.expected)
            << "driver '" << c.driver << "' input " << c.input;
    }
    q.SetDriver("");
    // With both flags false, the text keeps its spaces and its apostrophe.
    EXPECT_EQ(q.StrQuoted("  O'N ", false, false), "'  O'N '");
}

TEST(QueryLiterals, DatesAndBooleansPerEngine) {
    DBConn none;
    TImpQuery q(none);
    const TDateTime day = EncodeDate(2024, 3, 5);
    const TDateTime with_time = day + EncodeTime(14, 7, 9);
    // INTERBASE and SQLSERVER write month/day/year and add the time only when it is not midnight,
    // as the one-second case shows. SYBASE always adds the time, ORACLE writes day/month and a
    // two-digit year, ACCESS writes the date's serial number with ten decimals, and any other name
    // writes year, month and day without separators.
    struct Case {
        std::string driver;
        TDateTime value;
        std::string expected;
    } cases[] = {
        {"INTERBASE", day, "'03/05/2024'"},
        {"INTERBASE", with_time, "'03/05/2024 14:07:09'"},
        {"INTERBASE", day + EncodeTime(0, 0, 1), "'03/05/2024 00:00:01'"},
        {"SQLSERVER", day, "'03/05/2024'"},
        {"SYBASE", day, "'2024-03-05 00:00:00'"},
        {"MYSQL", with_time, "'2024-03-05 14:07:09'"},
        {"ORACLE", day, "'05/03/24'"},
        {"ORACLE", with_time, "'05/03/24 14:07:09'"},
        {"ACCESS", day, "45356.0000000000"},
        {"", day, "'20240305'"},
        {"", with_time, "'20240305 14:07:09'"},
    };
    for (const auto& c : cases) {
        q.SetDriver(c.driver);
        EXPECT_EQ(q.fecha_sql(c.value), c.expected) << c.driver;
    }
    // Only 1 counts as true. DEFAULT gives TRUE and FALSE, while an empty driver name gives empty
    // text for both.
    struct BoolCase {
        std::string driver, yes, no;
    } bools[] = {{"INTERBASE", "'T'", "'F'"},
                 {"SQLSERVER", "'T'", "'F'"},
                 {"ORACLE", "'T'", "'F'"},
                 {"MYSQL", "'T'", "'F'"},
                 {"DEFAULT", "TRUE", "FALSE"},
                 {"ACCESS", "-1", "0"},
                 {"", "", ""}};
    for (const auto& b : bools) {
        q.SetDriver(b.driver);
        EXPECT_EQ(q.bool_sql(1), b.yes) << b.driver;
        EXPECT_EQ(q.bool_sql(0), b.no) << b.driver;
        EXPECT_EQ(q.bool_sql(2), b.no) << b.driver << ": only exactly 1 is true";
    }
    q.SetDriver("ACCESS");
    // ACCESS has its own name for the double type, and the empty driver name gets the standard
    // DOUBLE PRECISION.
    EXPECT_EQ(q.DoubleDef(), "DOUBLE");
    q.SetDriver("");
    EXPECT_EQ(q.DoubleDef(), "DOUBLE PRECISION");
    EXPECT_EQ(q.porcentaje(), "%");
}

TEST(QueryLiterals, CompactDateToDate) {
    EXPECT_EQ(TImpQuery::strYYYYMMDDtodate("20240305"), EncodeDate(2024, 3, 5));
    // A non-digit month gives 0 rather than a date.
    EXPECT_EQ(TImpQuery::strYYYYMMDDtodate("2024AB05"), 0);
    EXPECT_EQ(ShortDateFormat(), "dd/MM/yyyy");
}
