// Fresh courier databases for the tests, through the real ODBC drivers: SQLite always, and
// PostgreSQL on the throwaway server that the test command starts.
#pragma once

#include "db/DBobj.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rez::test {

enum class Engine { SQLite, PostgreSQL };

std::string engine_name(Engine e);
bool postgres_available();

// Per-process scratch folder; WINDIR, XDG_CONFIG_HOME, XDG_STATE_HOME and ODBCINI point into it.
// Called by the test main before anything touches ODBC.
void prepare_environment();
const std::string& scratch_folder();
std::string source_path(const std::string& relative);

// The SQLite test database's file.
std::string sqlite_file();
// Data-source name of the engine's test database and the login the tests use.
std::string alias_for(Engine e);
// The SQLite test database with the settings the setup writes for the embedded default.
std::string alias_sqlite_instalada();
// The engine's test database reached by a data source that waits 200 ms for a lock.
std::string alias_espera_corta(Engine e);
// The PostgreSQL test database under the driver's Protocol setting "7.4-1" or "7.4-0".
std::string alias_protocolo(const std::string& protocolo);
TDBParameters parameters_for(Engine e);

// Writes the engine's login into the program's own settings file, for runs that connect
// through the start-up (the window, the headless program).
void escribo_login(Engine e);

// Fresh input and temporary folders `nombre`_entrada and `nombre`_temp in the scratch area,
// written into IMPORTACION.INI for each section named, with extension `ext`.
struct CarpetasFuente {
    std::string entrada, temporal;
};
CarpetasFuente preparo_carpetas(const std::string& nombre, const std::vector<std::string>& secciones,
                                const std::string& ext);

// Replaces the engine's test database with a fresh copy of the courier schema and reference
// data. No connection to it may be open.
void reset_database(Engine e);

// Statement helpers for assertions.
void exec(DBConn& db, const std::string& sql);
std::vector<std::vector<std::string>> rows(DBConn& db, const std::string& sql);
std::string value(DBConn& db, const std::string& sql);
long long count(DBConn& db, const std::string& table, const std::string& where = "");

// A test on a fresh courier database, run once per engine.
class CourierDbTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override;
    void TearDown() override;
    Engine engine() const { return GetParam(); }
    DBConn db;
};

struct EngineName {
    std::string operator()(const ::testing::TestParamInfo<Engine>& info) const {
        return engine_name(info.param);
    }
};

} // namespace rez::test

// Instantiates a CourierDbTest-derived suite on both engines.
#define REZ_ON_BOTH_ENGINES(Suite)                                                                           \
    INSTANTIATE_TEST_SUITE_P(                                                                                \
        Engines, Suite, ::testing::Values(::rez::test::Engine::SQLite, ::rez::test::Engine::PostgreSQL),     \
        ::rez::test::EngineName())
