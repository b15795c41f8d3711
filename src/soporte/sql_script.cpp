/*
 * Splits a text of SQL into statements and runs them in order on one connection, inside one
 * transaction. Splitting looks only at line ends and line starts, never inside a line. Any
 * failure, including in reading or splitting, rolls everything back and is raised again.
 */
#include "soporte/sql_script.h"

#include "db/ImpQuery.h"
#include "util/text.h"

#include <fstream>
#include <sstream>

namespace rez {

std::vector<std::string> split_sql_script(const std::string& text) {
    std::vector<std::string> statements;
    std::string current;
    for (const std::string& raw : split_lines(text)) {
        std::string line = TrimRight(raw);
        // A comment line is dropped even in the middle of a statement, and leading blanks before
        // "--" still make it one.
        if (Trim(line).rfind("--", 0) == 0) continue;
        // Blank lines are skipped only before a statement starts; inside one they are kept as line
        // breaks.
        if (Trim(line).empty() && current.empty()) continue;
        // Only a ";" that ends the line after its trailing blanks are trimmed ends a statement.
        // For "a;", "-- x", "b" and "c;" the statements are "a" and "b\nc".
        if (!line.empty() && line.back() == ';') {
            current += line.substr(0, line.size() - 1);
            if (!Trim(current).empty()) statements.push_back(current);
            current.clear();
        } else {
            current += line + "\n";
        }
    }
    // A last statement without its ";" is still run.
    if (!Trim(current).empty()) statements.push_back(current);
    return statements;
}

void run_sql_file(DBConn& db, const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw DBError("58030", 0, "No se pudo leer el archivo de comandos " + path);
    std::stringstream ss;
    ss << in.rdbuf();
    TImpQuery q(db);
    // One transaction: a file either loads whole or leaves nothing behind.
    db.BeginTransaction();
    try {
        for (const std::string& statement : split_sql_script(ss.str())) {
            q.SQL().Clear();
            q.SQL().Add(statement);
            q.ExecSQL();
        }
        db.EndTransaction();
    } catch (...) {
        db.Rollback();
        throw;
    }
}

} // namespace rez
