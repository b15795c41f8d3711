// Runs a file of SQL statements through the connection, one statement at a time: how the tests,
// the benchmark and the fuzzers load the courier schema; the program itself never does.
#pragma once

#include "db/DBobj.h"

#include <string>
#include <vector>

namespace rez {

// Statements end with a ";" that ends a line; lines that start with "--" are comments.
std::vector<std::string> split_sql_script(const std::string& text);
// Executes every statement of the file; the first failing one raises its error.
void run_sql_file(DBConn& db, const std::string& path);

} // namespace rez
