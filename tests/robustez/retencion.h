// Another program's transaction holding what savers need, for the tests that make savers wait:
// on SQLite the database's write lock, on PostgreSQL whatever its statement locks.
#pragma once

#include "courier_db.h"

#include <string>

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

private:
    Engine motor_;
    DBConn db_;
};

} // namespace rez::test
