/*
 * Checks how lineas_insert and lineas_update lay a statement out as a list of lines. The head
 * stays the first line, then comes one value or assignment per line, with a comma after each but
 * the last.
 */
#include "db/lineas_sql.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rez {
namespace {

using Lineas = std::vector<std::string>;

TEST(LineasSql, InsertPutsOneValueALineAndClosesTheLast) {
    EXPECT_EQ(lineas_insert("insert into T (a,b,c) values (", {"1", "'x'", "2.5"}),
              (Lineas{"insert into T (a,b,c) values (", "1,", "'x',", "2.5)"}));
    EXPECT_EQ(lineas_insert("insert into T values(", {"'solo'"}),
              (Lineas{"insert into T values(", "'solo')"}));
    // A value that itself holds a comma or a parenthesis is not taken apart.
    EXPECT_EQ(lineas_insert("insert into T values(", {"'a,b)'", "''"}),
              (Lineas{"insert into T values(", "'a,b)',", "'')"}));
}

// The update's last assignment gets no closing mark, unlike the insert's closing parenthesis, and
// each condition line is appended unchanged after the assignments.
TEST(LineasSql, UpdatePutsOneAssignmentALineThenTheCondition) {
    EXPECT_EQ(lineas_update("update T", {"set a=1", "b='x'", "c = 2"}, {"where id=3", "and estado<>10"}),
              (Lineas{"update T", "set a=1,", "b='x',", "c = 2", "where id=3", "and estado<>10"}));
    EXPECT_EQ(lineas_update("update T set ", {"a=1"}), (Lineas{"update T set ", "a=1"}));
}

} // namespace
} // namespace rez
