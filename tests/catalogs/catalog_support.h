// Helpers of the catalog tests: a recorder of the statements a piece of code sends, and
// presence checks of tables, columns and indexes on either engine.
#pragma once

#include "courier_db.h"
#include "db/DBobj.h"

#include <string>
#include <vector>

namespace rez::test {

// Records every statement sent on the connection while it lives.
class Registro {
public:
    explicit Registro(DBConn& db) : db_(db) {
        db_.observer = [this](const StatementEvent& e) { eventos_.push_back({e.kind, e.text}); };
    }
    ~Registro() { db_.observer = nullptr; }
    Registro(const Registro&) = delete;
    Registro& operator=(const Registro&) = delete;

    void limpio() { eventos_.clear(); }
    std::vector<std::string> todas() const { return filtro(true, true); }
    std::vector<std::string> consultas() const { return filtro(true, false); }
    std::vector<std::string> ejecutadas() const { return filtro(false, true); }

private:
    struct Evento {
        StatementEvent::Kind kind;
        std::string text;
    };
    std::vector<std::string> filtro(bool consultas, bool ejecutadas) const {
        std::vector<std::string> out;
        for (const Evento& e : eventos_)
            if ((consultas && e.kind == StatementEvent::Query) ||
                (ejecutadas && e.kind == StatementEvent::Exec))
                out.push_back(e.text);
        return out;
    }
    DBConn& db_;
    std::vector<Evento> eventos_;
};

// Whether the statement opens on the connection.
inline bool abre(DBConn& db, const std::string& sql) {
    try {
        rows(db, sql);
        return true;
    } catch (const DBError&) {
        return false;
    }
}

inline bool indice_existe(DBConn& db, Engine e, const std::string& nombre) {
    const std::string sql =
        e == Engine::SQLite
            ? "select count(*) from sqlite_master where type='index' and lower(name)=lower('" + nombre + "')"
            : "select count(*) from pg_indexes where indexname=lower('" + nombre + "')";
    return value(db, sql) == "1";
}

} // namespace rez::test
