/*
 * Tests the in-memory copies that ImpDataSet.CreateDataSet builds from a table. Lookups by code,
 * name or any column are answered from the copy without statements. The copies also give column
 * sizes, rename fields, and show code-prefixed names under a dash rule that the latest copy sets
 * for all of them. Missing and empty tables are covered, and so is the SQL-script splitter.
 */
#include "courier_db.h"
#include "db/Obj_DataSet.h"
#include "soporte/sql_script.h"

#include <map>

using namespace rez;
using namespace rez::test;

class DataSetTest : public CourierDbTest {
protected:
    void SetUp() override {
        CourierDbTest::SetUp();
        if (IsSkipped()) return;
        exec(db,
             "create table envases (codigo integer, nombre varchar(40), Moneda varchar(20), peso integer)");
        // Code 7 appears twice: first with peso 0, then with peso 9, for the walk that skips a
        // zero result.
        const char* rows_[] = {"(1, 'CAJA', 'x', 0)", "(2, 'SOBRE', 'y', 5)", "(7, 'BOLSA', 'z', 0)",
                               "(7, 'BOLSA GRANDE', 'w', 9)"};
        for (const char* r : rows_)
            exec(db, std::string("insert into envases values ") + r);
    }
};

TEST_P(DataSetTest, CopyAnswersCodeAndNameLookupsWithoutStatements) {
    TImpQuery q(db);
    auto data = ImpDataSet.CreateDataSet("envases", q, "codigo");
    ASSERT_TRUE(data->activa());
    EXPECT_EQ(data->RecordCount(), 4);
    int statements = 0;
    // Every statement run from here on is counted, and the count must stay 0.
    db.observer = [&](const StatementEvent&) { ++statements; };
    EXPECT_EQ(ImpDataSet.doy_codigo("SOBRE", *data), 2);
    // Name lookups are case-sensitive; a miss gives 0.
    EXPECT_EQ(ImpDataSet.doy_codigo("sobre", *data), 0);
    EXPECT_EQ(ImpDataSet.doy_codigo_String("BOLSA", *data), "7");
    EXPECT_EQ(ImpDataSet.doy_nombre(7, *data), "BOLSA");
    EXPECT_EQ(ImpDataSet.doy_nombre(5, *data), "");
    // A code given as text finds the same row as a number.
    EXPECT_EQ(ImpDataSet.doy_nombre(std::string("1"), *data), "CAJA");
    // The walk goes on past a matching row whose result is 0.
    EXPECT_EQ(ImpDataSet.Doy_Valor_Int("codigo", "peso", 7, *data), 9);
    // Field names match regardless of case: moneda finds the column Moneda.
    EXPECT_EQ(ImpDataSet.Doy_Valor_Str("nombre", "moneda", std::string("SOBRE"), *data), "y");
    // An absent key gives 0.
    EXPECT_EQ(ImpDataSet.Doy_Valor_Int("nombre", "peso", std::string("NADA"), *data), 0);
    EXPECT_EQ(statements, 0);
    db.observer = nullptr;
}

TEST_P(DataSetTest, LookupEntriesCarryTheColumnSizes) {
    TImpQuery q(db);
    auto data = ImpDataSet.CreateDataSet("envases", q);
    std::map<std::string, int> largos;
    // Field names come back in upper case, and Largo holds the declared length.
    for (const TCampo& c : data->campos().items())
        largos[c.FieldName] = c.Largo;
    EXPECT_EQ(largos["NOMBRE"], 40);
    EXPECT_EQ(largos["MONEDA"], 20);
    // The integer column's size depends on the engine; only a positive value is required.
    EXPECT_GT(largos["CODIGO"], 0);
    EXPECT_EQ(largos.size(), 4u);
}

TEST_P(DataSetTest, RenamedLookupNameFindsTheColumnAndTheOldNameNoLonger) {
    TImpQuery q(db);
    auto data = ImpDataSet.CreateDataSet("envases", q);
    EXPECT_TRUE(ImpDataSet.Cambio_Nombre_Campo("Moneda", "Divisa", *data));
    data->First();
    EXPECT_EQ(data->FieldByName("divisa").AsString(), "x");
    // Once renamed, the old name throws a DBError, and the new name, in any case, finds the
    // column.
    EXPECT_THROW(data->FieldByName("moneda"), DBError);
    // Renaming a field that does not exist returns false.
    EXPECT_FALSE(data->Cambio_Nombre_Campo("no_existe", "otro"));
}

TEST_P(DataSetTest, CodePrefixedNamesAndTheDashRuleOfTheLatestCopy) {
    TImpQuery q(db);
    // Only the rows with code 7 are copied, and code prefixing is on with width 3. The name is
    // padded to 007, but moneda gets the bare 7.
    auto data = ImpDataSet.CreateDataSet("envases", q, "", true, 3, "codigo = 7");
    data->First();
    EXPECT_EQ(data->FieldByName("nombre").AsString(), "007 - BOLSA");
    EXPECT_EQ(data->FieldByName("moneda").AsString(), "7 - z");
    // Under the dash rule, looking up the bare name still finds the prefixed row.
    EXPECT_EQ(ImpDataSet.doy_codigo("BOLSA", *data), 7);
    // Another copy without code prefixing switches the shared rule off.
    auto plain = ImpDataSet.CreateDataSet("envases", q);
    // The copy is unchanged, but the plain copy switched off the shared rule, so the prefixed name
    // no longer matches.
    EXPECT_EQ(ImpDataSet.doy_codigo("BOLSA", *data), 0);
    EXPECT_EQ(ImpDataSet.doy_codigo("BOLSA", *plain), 7);
}

TEST_P(DataSetTest, MissingTableGivesAnInactiveCopyAndEmptyTableAnActiveOne) {
    TImpQuery q(db);
    auto missing = ImpDataSet.CreateDataSet("no_existe", q);
    // A missing table gives an inactive copy whose lookups answer 0, "" and false rather than
    // throwing.
    EXPECT_FALSE(missing->activa());
    EXPECT_EQ(ImpDataSet.doy_codigo("x", *missing), 0);
    EXPECT_EQ(ImpDataSet.doy_nombre(1, *missing), "");
    EXPECT_FALSE(missing->Cambio_Nombre_Campo("nombre", "x"));
    exec(db, "delete from envases");
    auto empty = ImpDataSet.CreateDataSet("envases", q);
    EXPECT_TRUE(empty->activa());
    // An empty table still gives an active copy; looking up the empty name gives 0.
    EXPECT_EQ(ImpDataSet.doy_codigo("", *empty), 0);
}

REZ_ON_BOTH_ENGINES(DataSetTest);

TEST(SqlScript, SplitsOnSemicolonsThatEndALineAndSkipsComments) {
    auto s =
        split_sql_script("-- heading\ncreate table a (\n  x varchar(5)\n);\n\ninsert into a values ('a;b');\n"
                         "insert into a\nvalues ('c');   \ntrailing");
    // The comment line and the blank line give no statement. The semicolon inside 'a;b' does not
    // end a line, so it does not split. The trailing spaces after ; are dropped.
    ASSERT_EQ(s.size(), 4u);
    EXPECT_EQ(s[0], "create table a (\n  x varchar(5)\n)");
    EXPECT_EQ(s[1], "insert into a values ('a;b')");
    EXPECT_EQ(s[2], "insert into a\nvalues ('c')");
    // The last text has no semicolon but is still kept, with a newline added at its end.
    EXPECT_EQ(s[3], "trailing\n");
}
