// The benchmark's databases: the data sources, a template holding M recorded guides, fresh
// working copies of it, the replay of a recorded run and the query plans of its look-ups.
#pragma once

#include "db/DBobj.h"

#include <map>
#include <string>
#include <vector>

namespace rez::bench {

struct Motor {
    bool pg = false;
    std::string nombre() const { return pg ? "postgresql" : "sqlite"; }
};

// Writes the data sources of both engines into `carpeta`/odbc.ini; PostgreSQL comes from
// REZ_TEST_PG_HOST, _PORT, _USER and _PASS as the test command gives them.
void escribo_odbcini(const std::string& carpeta);
bool hay_postgres();
// The working database of the engine and its login.
std::string alias_trabajo(const Motor& m);
// The SQLite working database as the setup's data source reaches it: now (write-ahead log, full
// sync, 30 s for a lock) or before (rollback journal, the driver's default sync, 5 s).
std::string alias_sqlite(bool instalada);
TDBParameters login(const Motor& m, const std::string& alias);

// The template of the engine holding `registradas` recorded guides (with goods and payments).
void creo_plantilla(const Motor& m, const std::string& carpeta, long long registradas);
// Replaces the working database with a copy of that template. No connection may be open to it.
void copio_plantilla(const Motor& m, const std::string& carpeta, long long registradas);
void borro_plantillas(const Motor& m, const std::string& carpeta, const std::vector<long long>& registradas);

struct Evento {
    StatementEvent::Kind tipo;
    std::string texto;
};

// Runs events [desde, hasta) on `db` as fast as the driver allows: each statement executed
// directly, every row and column of a result fetched, the same transaction boundaries. Errors
// are counted, as the run met them too. Returns seconds.
// With `por_forma`, the seconds of each statement shape (literals taken out) add up there.
double repito(DBConn& db, const std::vector<Evento>& eventos, std::size_t desde, std::size_t hasta,
              int& errores, std::map<std::string, double>* por_forma = nullptr);
std::string forma(const std::string& sentencia);

// The plan of one statement of each shape among events [desde, end) that touches the guide,
// detail and manifest tables; the ones that scan a whole table are flagged.
struct Plan {
    std::string sentencia;
    std::string plan;
    bool recorre = false;
};
std::vector<Plan> planes(DBConn& db, const Motor& m, const std::vector<Evento>& eventos, std::size_t desde);

} // namespace rez::bench
