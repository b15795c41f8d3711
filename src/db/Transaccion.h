// One unit of work on the shared connection: all of it lands or none of it. Inside a
// transaction that the caller already opened it joins that one and decides nothing.
#pragma once

#include "db/DBobj.h"

namespace rez {

class Transaccion {
public:
    explicit Transaccion(DBConn& db) : db_(db), own_(db.IsConnected() && !db.InTransaction()) {
        if (own_) db_.BeginTransaction();
    }
    ~Transaccion() {
        if (own_ && !done_) db_.Rollback();
    }
    Transaccion(const Transaccion&) = delete;
    Transaccion& operator=(const Transaccion&) = delete;

    void confirmar() {
        if (own_ && !done_) db_.EndTransaction();
        done_ = true;
    }
    void deshacer() {
        if (own_ && !done_) db_.Rollback();
        done_ = true;
    }

private:
    DBConn& db_;
    bool own_;
    bool done_ = false;
};

} // namespace rez
