#include "util/InifilesX.h"

#include "util_fixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace rez {
namespace {

using test::EnvGuard;
using test::TempDir;
using test::write_file;

// unixODBC may keep what it read of its files for the life of the process: the data sources of
// these tests are written once, before the first ODBC call, and stay for the whole suite.
class DriverOdbc : public testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = std::make_unique<TempDir>();
        env_ = std::make_unique<EnvGuard>();
        const std::string lib = "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";
        std::string drivers;
        for (const char* name :
             {"SQLite3", "Microsoft Access Driver (*.mdb)", "SQL Server", "MySQL ODBC 8.0 Driver",
              "Firebird/InterBase(r) driver", "Oracle in XE", "Microsoft dBase Driver (*.dbf)",
              "Adaptive Server Enterprise", "IB7 ODBC", "Access to SQL Server Bridge"})
            drivers += std::string("[") + name + "]\nDriver=" + lib + "\n\n";
        drivers += "[PostgreSQL Unicode]\nDriver=psqlodbcw.so\n\n";
        write_file(*dir_ / "odbcinst.ini", drivers);

        write_file(*dir_ / "user.ini", "[UsrAccess]\nDriver=Microsoft Access Driver (*.mdb)\n\n"
                                       "[UsrSqlServer]\nDriver=SQL Server\n\n"
                                       "[UsrMySql]\nDriver=MySQL ODBC 8.0 Driver\n\n"
                                       "[UsrFirebird]\nDriver=Firebird/InterBase(r) driver\n\n"
                                       "[UsrOracle]\nDriver=Oracle in XE\n\n"
                                       "[UsrDbase]\nDriver=Microsoft dBase Driver (*.dbf)\n\n"
                                       "[UsrSybase]\nDriver=Adaptive Server Enterprise\n\n"
                                       "[UsrIb7]\nDriver=IB7 ODBC\n\n"
                                       "[UsrBridge]\nDriver=Access to SQL Server Bridge\n\n"
                                       "[UsrPg]\nDriver=PostgreSQL Unicode\nServername=127.0.0.1\n\n"
                                       "[DBCOURIER]\nDriver=SQLite3\nDatabase=/tmp/no-se-abre.db\n\n"
                                       "[Ambos]\nDriver=SQL Server\n\n");
        // System data sources: read from the folder named by ODBCSYSINI.
        write_file(*dir_ / "odbc.ini", "[SysMySql]\nDriver=MySQL ODBC 8.0 Driver\n\n"
                                       "[Ambos]\nDriver=MySQL ODBC 8.0 Driver\n\n");
        env_->set("ODBCSYSINI", dir_->path());
        env_->set("ODBCINI", *dir_ / "user.ini");
    }
    static void TearDownTestSuite() {
        env_.reset();
        dir_.reset();
    }
    static std::unique_ptr<TempDir> dir_;
    static std::unique_ptr<EnvGuard> env_;
};

std::unique_ptr<TempDir> DriverOdbc::dir_;
std::unique_ptr<EnvGuard> DriverOdbc::env_;

TEST_F(DriverOdbc, EngineNameFromTheDriverOfTheDataSource) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"UsrAccess", "ACCESS"},
        {"UsrSqlServer", "SQLSERVER"},
        {"UsrMySql", "MYSQL"},
        {"UsrFirebird", "INTERBASE"},
        {"UsrOracle", "ORACLE"},
        {"UsrDbase", "DBF"},
        {"UsrSybase", "SYBASE"},
        {"UsrIb7", "INTERBASE"},
        {"UsrBridge", "SQLSERVER"}, // ACCESS and SQL SERVER: the later text wins
        {"UsrPg", ""},
        {"DBCOURIER", ""},
        {"usraccess", "ACCESS"}, // the name compares without regard to case
        {"SysMySql", "MYSQL"},   // system data sources after the user's
        {"Ambos", "SQLSERVER"},  // the user's data source hides the system one
        {"NoExiste", ""},
        {"", ""},
    };
    for (const auto& [dsn, expected] : cases)
        EXPECT_EQ(Driver_ODBC(dsn), expected) << dsn;
}

} // namespace
} // namespace rez
