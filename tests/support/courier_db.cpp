/*
 * Builds the per-process test environment and fresh courier databases. prepare_environment must
 * run first: it makes a scratch folder and writes odbc.ini and a driver list there. It then points
 * ODBCINI, ODBCSYSINI, WINDIR and the XDG variables at that folder, and registers a gtest
 * environment that drops the PostgreSQL databases and removes the folder at the end.
 * reset_database loads the schema once per engine into a template, then copies it for each test: a
 * file copy for SQLite, and CREATE DATABASE with TEMPLATE for PostgreSQL. CourierDbTest resets and
 * connects in SetUp, and the query helpers wrap TImpQuery.
 */
#include "courier_db.h"

#include "db/ImpQuery.h"
#include "soporte/sql_script.h"
#include "util/InifilesX.h"
#include "util/text.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <odbcinst.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace rez::test {

namespace {
// Empty until prepare_environment runs; the early return there and CleanUp's check both depend on
// that.
std::string g_scratch;
// Set once a template is loaded, so the schema scripts run at most once per process and engine.
bool g_sqlite_template_ready = false;
bool g_pg_template_ready = false;
// Admin connection to the server's postgres database, made on first use by pg_admin and closed by
// drop_pg_databases.
std::unique_ptr<DBConn> g_pg_admin;

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}
std::string pid() {
    return std::to_string(getpid());
}
std::string sqlite_template() {
    return g_scratch + "/courier-template.db";
}
// The process id in both names keeps separate test processes on one server from sharing databases.
std::string pg_db() {
    return "rez_" + pid();
}
std::string pg_template() {
    return "rez_tpl_" + pid();
}

TDBParameters login(const std::string& alias, Engine e) {
    TDBParameters p;
    p.Alias = alias;
    if (e == Engine::PostgreSQL) {
        p.Username = env("REZ_TEST_PG_USER");
        p.Password = env("REZ_TEST_PG_PASS");
    }
    return p;
}

void load_courier(DBConn& db) {
    run_sql_file(db, source_path("db/courier_schema.sql"));
    run_sql_file(db, source_path("db/reference_data.sql"));
}

DBConn& pg_admin() {
    if (!g_pg_admin) {
        g_pg_admin = std::make_unique<DBConn>();
        if (!g_pg_admin->Connect(login("REZTEST_PGADMIN", Engine::PostgreSQL), ""))
            throw std::runtime_error("No se pudo conectar al servidor PostgreSQL de pruebas");
    }
    return *g_pg_admin;
}

void drop_pg_databases() {
    // Nothing to drop when no PostgreSQL test ran in this process.
    if (!g_pg_admin) return;
    // Errors are swallowed so teardown still closes the admin connection and removes the scratch
    // folder.
    try {
        exec(*g_pg_admin, "DROP DATABASE IF EXISTS " + pg_db() + " WITH (FORCE)");
        exec(*g_pg_admin, "DROP DATABASE IF EXISTS " + pg_template() + " WITH (FORCE)");
    } catch (...) {
    }
    g_pg_admin.reset();
}

class CleanUp : public ::testing::Environment {
public:
    void TearDown() override {
        drop_pg_databases();
        std::error_code ec;
        // Any value in REZ_KEEP_SCRATCH keeps the folder; removal errors are absorbed by ec.
        if (!g_scratch.empty() && env("REZ_KEEP_SCRATCH").empty()) fs::remove_all(g_scratch, ec);
    }
};
} // namespace

std::string sqlite_file() {
    return g_scratch + "/courier.db";
}

std::string engine_name(Engine e) {
    // Anything other than SQLite is named PostgreSQL; these names also become the test name
    // suffixes through EngineName.
    return e == Engine::SQLite ? "SQLite" : "PostgreSQL";
}

bool postgres_available() {
    // Only the port is checked; host, user and password are used as found, possibly empty.
    return !env("REZ_TEST_PG_PORT").empty();
}

std::string source_path(const std::string& relative) {
    return std::string(REZ_SOURCE_DIR) + "/" + relative;
}

const std::string& scratch_folder() {
    return g_scratch;
}

namespace {

// The drivers the tests use, as the machine's driver list names them, kept loaded until the
// process ends (DontDLClose): a driver unloaded at disconnection leaves LeakSanitizer with
// frames it cannot name or suppress.
void escribo_drivers(const std::string& ruta) {
    std::ofstream ini(ruta);
    for (const char* nombre : {"SQLite3", "PostgreSQL Unicode"}) {
        char driver[512] = "";
        // Reads each driver's library path from the machine's installed driver list; this runs
        // before ODBCSYSINI is redirected below. A driver that is not installed leaves the buffer
        // empty and gets no section.
        SQLGetPrivateProfileString(nombre, "Driver", "", driver, sizeof driver, "ODBCINST.INI");
        if (*driver) ini << "[" << nombre << "]\nDriver=" << driver << "\nDontDLClose=1\n\n";
    }
}

} // namespace

void prepare_environment() {
    // A second call keeps the first scratch folder and settings.
    if (!g_scratch.empty()) return;
    std::string base = (fs::temp_directory_path() / ("reztest-" + pid() + "-XXXXXX")).string();
    // mkdtemp replaces the XXXXXX inside base's own buffer, so base then holds the created path.
    if (!mkdtemp(base.data())) throw std::runtime_error("No se pudo crear la carpeta temporal de pruebas");
    g_scratch = base;
    fs::create_directories(g_scratch + "/windows");
    fs::create_directories(g_scratch + "/config");
    fs::create_directories(g_scratch + "/state");
    std::ofstream ini(g_scratch + "/odbc.ini");
    // As the embedded default is set up (write-ahead log, 30 s for another's write lock), but
    // without the full sync that only matters when the machine loses power.
    ini << "[REZTEST_SQLITE]\nDriver=SQLite3\nDatabase=" << sqlite_file()
        << "\nTimeout=30000\nJournalMode=WAL\nSyncPragma=OFF\n\n";
    // The same file as the setup's data source reaches it, full sync included: the slower
    // commits of the real thing are what concurrent savers meet.
    ini << "[" << alias_sqlite_instalada() << "]\nDriver=SQLite3\nDatabase=" << sqlite_file()
        << "\nTimeout=30000\nJournalMode=WAL\nSyncPragma=FULL\n\n";
    // A saver that waits a fifth of a second for another's write lock, for the tests of a wait
    // that runs out.
    ini << "[" << alias_espera_corta(Engine::SQLite) << "]\nDriver=SQLite3\nDatabase=" << sqlite_file()
        << "\nTimeout=200\nJournalMode=WAL\nSyncPragma=OFF\n\n";
    // Used only while the template is built, so it needs no lock timeout.
    ini << "[REZTEST_SQLITE_TPL]\nDriver=SQLite3\nDatabase=" << sqlite_template()
        << "\nJournalMode=WAL\nSyncPragma=OFF\n\n";
    if (postgres_available()) {
        std::string server =
            "Servername=" + env("REZ_TEST_PG_HOST") + "\nPort=" + env("REZ_TEST_PG_PORT") + "\n";
        ini << "[REZTEST_PG]\nDriver=PostgreSQL Unicode\n" << server << "Database=" << pg_db() << "\n\n";
        // The same database under the two other ways the driver handles a failed statement
        // inside a transaction: the whole transaction rolled back, or left aborted.
        for (const char* protocolo : {"7.4-1", "7.4-0"})
            ini << "[" << alias_protocolo(protocolo) << "]\nDriver=PostgreSQL Unicode\n"
                << server << "Database=" << pg_db() << "\nProtocol=" << protocolo << "\n\n";
        // A saver that waits a fifth of a second for a lock another transaction holds: the
        // server waits without end unless the data source says otherwise.
        ini << "[" << alias_espera_corta(Engine::PostgreSQL) << "]\nDriver=PostgreSQL Unicode\n"
            << server << "Database=" << pg_db() << "\nConnSettings=SET lock_timeout = 200\n\n";
        ini << "[REZTEST_PGTPL]\nDriver=PostgreSQL Unicode\n"
            << server << "Database=" << pg_template() << "\n\n";
        // Connects to the postgres database, so the test databases can be dropped and created
        // while nothing is connected to them.
        ini << "[REZTEST_PGADMIN]\nDriver=PostgreSQL Unicode\n" << server << "Database=postgres\n\n";
    }
    ini.close();
    // Set after the file is closed, so the driver manager reads it complete.
    setenv("ODBCINI", (g_scratch + "/odbc.ini").c_str(), 1);
    // A folder of its own: ODBCSYSINI also names where system data sources are read from.
    fs::create_directories(g_scratch + "/odbcsys");
    escribo_drivers(g_scratch + "/odbcsys/odbcinst.ini");
    setenv("ODBCSYSINI", (g_scratch + "/odbcsys").c_str(), 1);
    setenv("WINDIR", (g_scratch + "/windows").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (g_scratch + "/config").c_str(), 1);
    setenv("XDG_STATE_HOME", (g_scratch + "/state").c_str(), 1);
    ::testing::AddGlobalTestEnvironment(new CleanUp);
}

std::string alias_sqlite_instalada() {
    return "REZTEST_SQLITE_INSTALADA";
}

std::string alias_espera_corta(Engine e) {
    return e == Engine::SQLite ? "REZTEST_SQLITE_ESPERA_CORTA" : "REZTEST_PG_ESPERA_CORTA";
}

std::string alias_protocolo(const std::string& protocolo) {
    // Example: "7.4-1" gives REZTEST_PG_74_1, the section name written in prepare_environment.
    return "REZTEST_PG_" + replace_all(replace_all(protocolo, ".", ""), "-", "_");
}

std::string alias_for(Engine e) {
    return e == Engine::SQLite ? "REZTEST_SQLITE" : "REZTEST_PG";
}

TDBParameters parameters_for(Engine e) {
    return login(alias_for(e), e);
}

void escribo_login(Engine e) {
    const TDBParameters p = parameters_for(e);
    // For SQLite, USER and PASS are written empty, because login fills them only for PostgreSQL.
    set_ini("", "BASE", "USER", p.Username);
    set_ini("", "BASE", "PASS", p.Password);
}

CarpetasFuente preparo_carpetas(const std::string& nombre, const std::vector<std::string>& secciones,
                                const std::string& ext) {
    CarpetasFuente c{g_scratch + "/" + nombre + "_entrada", g_scratch + "/" + nombre + "_temp"};
    // Both folders are emptied on each call, so files from an earlier test cannot be picked up.
    for (const std::string& f : {c.entrada, c.temporal}) {
        fs::remove_all(f);
        fs::create_directories(f);
    }
    for (const std::string& s : secciones) {
        set_ini("IMPORTACION.INI", s, "IN", c.entrada);
        set_ini("IMPORTACION.INI", s, "TEMP", c.temporal);
        set_ini("IMPORTACION.INI", s, "EXT", ext);
    }
    return c;
}

void reset_database(Engine e) {
    if (e == Engine::SQLite) {
        if (!g_sqlite_template_ready) {
            // Removes any template file already there, so the schema loads into an empty file.
            fs::remove(sqlite_template());
            DBConn tpl;
            if (!tpl.Connect(login("REZTEST_SQLITE_TPL", e), ""))
                throw std::runtime_error("No se pudo crear la base SQLite de pruebas");
            load_courier(tpl);
            g_sqlite_template_ready = true;
        }
        // Clears the previous test's file and its side files, so only the fresh copy remains.
        for (const char* suffix : {"", "-journal", "-wal", "-shm"})
            fs::remove(sqlite_file() + suffix);
        // copy_file fails when the target exists, which the removals above prevent.
        fs::copy_file(sqlite_template(), sqlite_file());
        return;
    }
    DBConn& admin = pg_admin();
    if (!g_pg_template_ready) {
        // Dropped first in case a template with this process id is still on the server.
        exec(admin, "DROP DATABASE IF EXISTS " + pg_template() + " WITH (FORCE)");
        // template0 with UTF8 keeps the encoding independent of the server's default template.
        exec(admin, "CREATE DATABASE " + pg_template() + " ENCODING 'UTF8' TEMPLATE template0");
        {
            DBConn tpl;
            if (!tpl.Connect(login("REZTEST_PGTPL", e), ""))
                throw std::runtime_error("No se pudo conectar a la base PostgreSQL de pruebas");
            load_courier(tpl);
        }
        g_pg_template_ready = true;
    }
    // FORCE ends any sessions still connected to the previous test database.
    exec(admin, "DROP DATABASE IF EXISTS " + pg_db() + " WITH (FORCE)");
    exec(admin, "CREATE DATABASE " + pg_db() + " TEMPLATE " + pg_template());
}

void exec(DBConn& db, const std::string& sql) {
    TImpQuery q(db);
    q.SQL().Add(sql);
    q.ExecSQL();
}

std::vector<std::vector<std::string>> rows(DBConn& db, const std::string& sql) {
    TImpQuery q(db);
    q.SQL().Add(sql);
    q.Open();
    std::vector<std::vector<std::string>> out;
    for (; !q.Eof(); q.Next()) {
        std::vector<std::string> row;
        for (const TField& f : q.Fields())
            row.push_back(f.IsNull() ? "<null>" : f.AsString());
        out.push_back(std::move(row));
    }
    return out;
}

std::string value(DBConn& db, const std::string& sql) {
    auto r = rows(db, sql);
    if (r.empty() || r[0].empty()) return "<none>";
    return r[0][0];
}

long long count(DBConn& db, const std::string& table, const std::string& where) {
    TImpQuery q(db);
    // table and where are pasted into the SQL as given.
    q.SQL().Add("select count(*) as n from " + table + (where.empty() ? "" : " where " + where));
    q.Open();
    return q.FieldByName("n").AsInteger();
}

void CourierDbTest::SetUp() {
    // Skips only the PostgreSQL instance when the server variable is unset; SQLite always runs.
    if (engine() == Engine::PostgreSQL && !postgres_available())
        GTEST_SKIP() << "PostgreSQL no disponible: defina REZ_TEST_PG_PORT (lo hace scripts/test.sh)";
    reset_database(engine());
    // Connects only after the reset, since reset_database needs the database to have no open
    // connection.
    ASSERT_TRUE(db.Connect(parameters_for(engine()), "")) << "no conecta a " << alias_for(engine());
}

void CourierDbTest::TearDown() {
    db.DeConnect();
}

} // namespace rez::test
