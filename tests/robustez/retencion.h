// Another program's transaction holding what savers need, for the tests that make savers wait:
// on SQLite the database's write lock, on PostgreSQL whatever its statement locks.
#pragma once

#include "courier_db.h"

#include <string>
#include <vector>

namespace rez::test {

class Retencion {
public:
    explicit Retencion(Engine e) : motor_(e) {}
    ~Retencion() { suelto(); }
    Retencion(const Retencion&) = delete;
    Retencion& operator=(const Retencion&) = delete;

    // Opens the transaction (on SQLite it takes the write lock) and runs `sentencia` in it.
    void tomo(const std::string& sentencia = "");
    void suelto();
    // Waits until every run of `pids` waits for what this transaction holds (or minutes went by,
    // so that a fault shows as a failure and not as a hang); false when they did not all come.
    // PostgreSQL shows its waiting sessions; on SQLite a run waiting for the write lock sleeps
    // in its driver's busy handler, which the kernel shows as the system call it is in.
    bool espero_que_esperen(const std::vector<int>& pids);

private:
    Engine motor_;
    DBConn db_;
};

} // namespace rez::test
