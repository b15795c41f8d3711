/*
 * Manages the benchmark's databases: it writes the ODBC data sources, builds a template per guide
 * count, swaps fresh copies of it in, and replays recorded statements through raw ODBC. A template
 * is built by running the schema and reference scripts on the working database and loading
 * synthetic guides, then renaming the file or database. copio_plantilla later restores that
 * template as the working database. forma reduces statements to shapes, which repito uses for
 * per-shape timing and planes uses to explain one statement of each kind.
 */
#include "base_bench.h"

#include "db/ImpQuery.h"
#include "soporte/sql_script.h"
#include "util/text.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sql.h>
#include <sqlext.h>
#include <stdexcept>

namespace fs = std::filesystem;

namespace rez::bench {

namespace {

// An unset variable reads as empty, which hay_postgres relies on.
std::string env(const char* n) {
    const char* v = std::getenv(n);
    return v ? v : "";
}

std::string archivo_sqlite(const std::string& carpeta) {
    return carpeta + "/courier.db";
}
// One template per guide count, so runs at different sizes keep separate templates.
std::string plantilla_sqlite(const std::string& carpeta, long long m) {
    return carpeta + "/plantilla-" + std::to_string(m) + ".db";
}
std::string plantilla_pg(long long m) {
    return "rezbench_tpl_" + std::to_string(m);
}

void exec(DBConn& db, const std::string& sql) {
    TImpQuery q(db);
    q.SQL().Add(sql);
    q.ExecSQL();
}

DBConn& conecto(DBConn& db, const Motor& m, const std::string& alias) {
    if (!db.Connect(login(m, alias), "")) throw std::runtime_error("no conecta a " + alias);
    return db;
}

// A series 1..n as a FROM item named s(i).
std::string serie(const Motor& m, long long n) {
    // PostgreSQL uses generate_series, and SQLite gets a recursive CTE counting up to n, aliased s
    // with column i so both read alike; n = 3 yields 1, 2, 3.
    if (m.pg) return "generate_series(1, " + std::to_string(n) + ") as s(i)";
    return "(with recursive t(i) as (select 1 union all select i + 1 from t where i < " + std::to_string(n) +
           ") select i from t) as s";
}

// Zero-pads an integer expression to ancho digits: with ancho 6, i = 42 becomes 000042 under both
// engines.
std::string ceros(const Motor& m, const std::string& expr, int ancho) {
    if (m.pg) return "lpad((" + expr + ")::text, " + std::to_string(ancho) + ", '0')";
    return "printf('%0" + std::to_string(ancho) + "d', " + expr + ")";
}

void cargo_registradas(DBConn& db, const Motor& m, long long n) {
    // One numbered manifest per 500 guides plus one: n = 1200 gives 3 manifests, ids 1 to 3, which
    // covers guide 1200's manifest 1 + 1199/500 = 3.
    const long long manifiestos = n / 500 + 1;
    // All the inserts share one transaction, so the load commits once.
    db.BeginTransaction();
    exec(db, "insert into MANIFIESTOS (id, tipo_transporte, tipo_manif, numero_manif, recinto, fecha, "
             "transportista, partida, destino, observacion, numerado, estado, operacion, archivado) "
             "select i, 4, 0, 'RM' || " +
                 ceros(m, "i", 6) + ", '2081', '2023' || " + ceros(m, "1 + i % 12", 2) + " || " +
                 ceros(m, "1 + i % 28", 2) + ", '211003420017', 'US MIA', 'UY MVD', '', 1, 3, 'A', 0 from " +
                 serie(m, manifiestos));
    // Four named manifests with fixed high ids, kept apart from the numbered ones.
    exec(db,
         "insert into MANIFIESTOS (id, tipo_transporte, tipo_manif, numero_manif, recinto, fecha, estado) "
         "values (999999, 4, 0, 'Yumo', '2081', '', 2), (999998, 4, 0, 'Viajes', '2081', '', 2), "
         "(999997, 4, 0, 'PreAlerta', '2081', '', 2), (999996, 4, 0, 'eShop', '2081', '', 2)");
    // Guides with i % 50 == 0 go to manifest 999999 and those with i % 50 == 1 go to 999997; the
    // rest fill numbered manifests 500 at a time. For example, i = 100 goes to 999999, i = 101 to
    // 999997 and i = 102 to 1 + 101/500 = 1.
    exec(db,
         "insert into CONOCIMIENTOS (id, manifiesto, numero, nombrecons, CodDocCons, NumeroCons, "
         "DireccionConsig, TelefonoCons, MailConsig, Numerado, estado, NumeroDNA, Pais, embarque, descarga, "
         "master, operacion, tipo_registro, NombreRemitente, DirRemitente, TelRemitente, opera, PesoBruto, "
         "TipoBulto, Bultos, Descripcion, MonedaFOB, ValorFOB, TipoEnvio, obsequio, noexpresa, "
         "pagoConfirmado, fechaNacimientoCons, validoFecha) "
         "select i, case when i % 50 = 0 then 999999 when i % 50 = 1 then 999997 else 1 + (i - 1) / 500 end, "
         "'H' || " +
             ceros(m, "i", 9) + ", 'CLIENTE ' || i, 2, " + ceros(m, "i % 9999999", 7) +
             ", 'AV ITALIA ' || (i % 4000), '09' || " + ceros(m, "i % 9999999", 7) +
             ", 'cliente' || i || '@example.com', 0, 9, 0, 840, 'US MIA', 'UY MVD', '123-' || " +
             ceros(m, "i % 99999999", 8) +
             ", 'A', 'A', 'TIENDA EN LINEA', '8200 NW 41ST ST', '3055550123', 0, 1.5 + i % 20, 'PAQ', "
             "1 + i % 3, 'MERCADERIA VARIA', 2, 10.5 + i % 300, 1, 0, 0, 0, '19800101', 1 from " +
             serie(m, n));
    // Each guide gets exactly one goods row, and one payment row below, both derived from the
    // guides just inserted.
    exec(db,
         "insert into CONOC_MERCADERIAS (idCono, orden, IdMercaderia, descripcion, tipo_registro, estado, "
         "numerado, moneda, uc, valor, cantidad) select id, 1, '0064', 'CALZADO', 'A', 9, 0, 2, 0, 25.5, 1 "
         "from CONOCIMIENTOS");
    exec(db, "insert into CONOC_PAGOS (idCono, orden, formaPago, emisor, tarjeta, tipo_registro, estado, "
             "numerado) select id, 1, 'TC', 'VISA', '4821', 'A', 9, 0 from CONOCIMIENTOS");
    db.EndTransaction();
    // An agency server keeps its statistics current; the copies inherit them.
    if (m.pg) exec(db, "analyze");
}

} // namespace

bool hay_postgres() {
    // PostgreSQL counts as available only when its port variable is set.
    return !env("REZ_TEST_PG_PORT").empty();
}

void escribo_odbcini(const std::string& carpeta) {
    std::ofstream ini(carpeta + "/odbc.ini");
    // The tests' settings: the synchronous writes of SQLite are the data source's business.
    ini << "[REZBENCH_SQLITE]\nDriver=SQLite3\nDatabase=" << archivo_sqlite(carpeta)
        << "\nTimeout=5000\nSyncPragma=OFF\n\n";
    // The same file as the setup's data source reaches it now (write-ahead log, full sync), and
    // as the setup wrote it before (rollback journal, the driver's own sync).
    ini << "[" << alias_sqlite(true) << "]\nDriver=SQLite3\nDatabase=" << archivo_sqlite(carpeta)
        << "\nTimeout=30000\nJournalMode=WAL\nSyncPragma=FULL\n\n";
    ini << "[" << alias_sqlite(false) << "]\nDriver=SQLite3\nDatabase=" << archivo_sqlite(carpeta)
        << "\nTimeout=5000\n\n";
    // PostgreSQL sources are written only when a server is configured; REZBENCH_PGADMIN reaches
    // the postgres database, so rezbench itself can be dropped and recreated from there.
    if (hay_postgres()) {
        const std::string server =
            "Servername=" + env("REZ_TEST_PG_HOST") + "\nPort=" + env("REZ_TEST_PG_PORT") + "\n";
        ini << "[REZBENCH_PG]\nDriver=PostgreSQL Unicode\n" << server << "Database=rezbench\n\n";
        ini << "[REZBENCH_PGADMIN]\nDriver=PostgreSQL Unicode\n" << server << "Database=postgres\n\n";
    }
}

std::string alias_sqlite(bool instalada) {
    return instalada ? "REZBENCH_SQLITE_WAL" : "REZBENCH_SQLITE_ANTERIOR";
}

std::string alias_trabajo(const Motor& m) {
    return m.pg ? "REZBENCH_PG" : "REZBENCH_SQLITE";
}

TDBParameters login(const Motor& m, const std::string& alias) {
    TDBParameters p;
    p.Alias = alias;
    // SQLite sources take no credentials; the alias alone names the file.
    if (m.pg) {
        p.Username = env("REZ_TEST_PG_USER");
        p.Password = env("REZ_TEST_PG_PASS");
    }
    return p;
}

void creo_plantilla(const Motor& m, const std::string& carpeta, long long registradas) {
    const std::string raiz = REZ_SOURCE_DIR;
    if (!m.pg) {
        const std::string destino = plantilla_sqlite(carpeta, registradas);
        // The working file is removed so the scripts start on an empty database; the inner scope
        // closes the connection before the rename, so the file is complete when it becomes the
        // template.
        fs::remove(archivo_sqlite(carpeta));
        {
            DBConn db;
            conecto(db, m, alias_trabajo(m));
            run_sql_file(db, raiz + "/db/courier_schema.sql");
            run_sql_file(db, raiz + "/db/reference_data.sql");
            cargo_registradas(db, m, registradas);
        }
        fs::rename(archivo_sqlite(carpeta), destino);
        return;
    }
    // On PostgreSQL the template is built as rezbench through the ordinary working alias and then
    // renamed. Dropping with force ends leftover sessions, and an existing template of the same
    // size is replaced.
    DBConn admin;
    conecto(admin, m, "REZBENCH_PGADMIN");
    exec(admin, "drop database if exists rezbench with (force)");
    exec(admin, "drop database if exists " + plantilla_pg(registradas) + " with (force)");
    exec(admin, "create database rezbench encoding 'UTF8' template template0");
    {
        DBConn db;
        conecto(db, m, alias_trabajo(m));
        run_sql_file(db, raiz + "/db/courier_schema.sql");
        run_sql_file(db, raiz + "/db/reference_data.sql");
        cargo_registradas(db, m, registradas);
    }
    exec(admin, "alter database rezbench rename to " + plantilla_pg(registradas));
}

void copio_plantilla(const Motor& m, const std::string& carpeta, long long registradas) {
    if (!m.pg) {
        // copy_file fails when the destination exists, so the old file goes first; its journal,
        // WAL and shared-memory companions go too, so nothing of the previous copy remains beside
        // the new one.
        for (const char* sufijo : {"", "-journal", "-wal", "-shm"})
            fs::remove(archivo_sqlite(carpeta) + sufijo);
        fs::copy_file(plantilla_sqlite(carpeta, registradas), archivo_sqlite(carpeta));
        return;
    }
    DBConn admin;
    conecto(admin, m, "REZBENCH_PGADMIN");
    exec(admin, "drop database if exists rezbench with (force)");
    // The server copies the template; this needs no session open on it, which is why callers must
    // have closed their connections.
    exec(admin, "create database rezbench template " + plantilla_pg(registradas));
}

void borro_plantillas(const Motor& m, const std::string& carpeta, const std::vector<long long>& registradas) {
    if (!m.pg) {
        for (long long r : registradas)
            fs::remove(plantilla_sqlite(carpeta, r));
        return;
    }
    DBConn admin;
    conecto(admin, m, "REZBENCH_PGADMIN");
    exec(admin, "drop database if exists rezbench with (force)");
    for (long long r : registradas)
        exec(admin, "drop database if exists " + plantilla_pg(r) + " with (force)");
}

double repito(DBConn& db, const std::vector<Evento>& eventos, std::size_t desde, std::size_t hasta,
              int& errores, std::map<std::string, double>* por_forma) {
    // One statement handle serves every event and is closed with SQL_CLOSE after each, so the next
    // execution starts without an open cursor.
    SQLHSTMT st = nullptr;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, db.hdbc(), &st)))
        throw std::runtime_error("SQLAllocHandle");
    // Result columns are read as text into this buffer and discarded.
    std::string buf(4096, '\0');
    const auto t0 = std::chrono::steady_clock::now();
    for (std::size_t i = desde; i < hasta; ++i) {
        const Evento& e = eventos[i];
        // The clock is read per statement only when shapes are being collected.
        const auto antes = por_forma ? std::chrono::steady_clock::now() : t0;
        // Events that are neither Query nor Exec become the connection's begin, commit or
        // rollback; anything other than Begin or Commit rolls back, and the time is summed under
        // (transaccion).
        if (e.tipo != StatementEvent::Query && e.tipo != StatementEvent::Exec) {
            try {
                if (e.tipo == StatementEvent::Begin)
                    db.BeginTransaction();
                else if (e.tipo == StatementEvent::Commit)
                    db.EndTransaction();
                else
                    db.Rollback();
            } catch (const std::exception&) {
                ++errores;
            }
            if (por_forma)
                (*por_forma)["(transaccion)"] +=
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - antes).count();
            continue;
        }
        SQLRETURN rc = SQLExecDirect(st, reinterpret_cast<SQLCHAR*>(const_cast<char*>(e.texto.data())),
                                     static_cast<SQLINTEGER>(e.texto.size()));
        // A failed statement is counted and its handle reset; the replay goes on, as the recorded
        // run did.
        if (!SQL_SUCCEEDED(rc)) {
            ++errores;
            SQLFreeStmt(st, SQL_CLOSE);
            continue;
        }
        if (e.tipo == StatementEvent::Query) {
            SQLSMALLINT columnas = 0;
            SQLNumResultCols(st, &columnas);
            // Every row is fetched, and each column is read again while the driver reports
            // truncation, so long values are pulled out completely, 4095 bytes plus terminator at
            // a time.
            while (columnas > 0 && SQL_SUCCEEDED(SQLFetch(st))) {
                for (SQLSMALLINT c = 1; c <= columnas; ++c) {
                    SQLLEN ind = 0;
                    while (SQLGetData(st, c, SQL_C_CHAR, buf.data(), static_cast<SQLLEN>(buf.size()), &ind) ==
                               SQL_SUCCESS_WITH_INFO &&
                           (ind == SQL_NO_TOTAL || ind >= static_cast<SQLLEN>(buf.size()))) {
                    }
                }
            }
        } else {
            // Statements without a result set only have their row count requested.
            SQLLEN filas = 0;
            SQLRowCount(st, &filas);
        }
        SQLFreeStmt(st, SQL_CLOSE);
        if (por_forma)
            (*por_forma)[forma(e.texto)] +=
                std::chrono::duration<double>(std::chrono::steady_clock::now() - antes).count();
    }
    const auto t1 = std::chrono::steady_clock::now();
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    return std::chrono::duration<double>(t1 - t0).count();
}

// The statement with its literals taken out, so that one of each kind is explained.
std::string forma(const std::string& s) {
    std::string out;
    bool comilla = false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (comilla) {
            if (c == '\'') comilla = false;
            continue;
        }
        if (c == '\'') {
            comilla = true;
            out += "?";
        } else if (c >= '0' && c <= '9') {
            if (out.empty() || out.back() != '#') out += '#';
        } else {
            out += c;
        }
    }
    return out;
}

namespace {

bool toca_tablas_grandes(const std::string& s) {
    // Case-insensitive substring test; MANIFIESTOS must be followed by a space, a newline or the
    // end of the text, so a name like MANIFIESTOS_IMP alone does not count.
    const std::string u = UpperCase(s);
    for (const char* t : {"CONOCIMIENTOS", "CONOC_", "MANIFIESTOS ", "MANIFIESTOS\n", "PARTIDAS_ARANC"})
        if (u.find(t) != std::string::npos) return true;
    return u.size() >= 11 && u.compare(u.size() - 11, 11, "MANIFIESTOS") == 0;
}

bool busca_por_numero(const std::string& s) {
    const std::string u = UpperCase(s);
    // True for a statement naming CONOCIMIENTOS whose text after its first WHERE, once spaces are
    // removed, contains NUMERO=, for example where numero = 'H1'.
    const std::size_t donde = u.find("WHERE");
    if (donde == std::string::npos || u.find("CONOCIMIENTOS") == std::string::npos) return false;
    const std::string condicion = remove_chars(u.substr(donde), " ");
    return condicion.find("NUMERO=") != std::string::npos;
}

} // namespace

std::vector<Plan> planes(DBConn& db, const Motor& m, const std::vector<Evento>& eventos, std::size_t desde) {
    std::vector<Plan> out;
    std::set<std::string> vistas;
    // Only SELECT, UPDATE and DELETE statements touching the large tables are explained, and only
    // the first of each shape; the set remembers shapes already seen.
    for (std::size_t i = desde; i < eventos.size(); ++i) {
        const Evento& e = eventos[i];
        if (e.tipo != StatementEvent::Query && e.tipo != StatementEvent::Exec) continue;
        const std::string u = UpperCase(Trim(e.texto));
        if (u.rfind("SELECT", 0) != 0 && u.rfind("UPDATE", 0) != 0 && u.rfind("DELETE", 0) != 0) continue;
        if (!toca_tablas_grandes(e.texto) || !vistas.insert(forma(e.texto)).second) continue;
        Plan p;
        p.sentencia = e.texto;
        try {
            TImpQuery q(db);
            // The plan text is taken from the last column. A line with Seq Scan (PostgreSQL) or
            // SCAN  (SQLite) flags a full scan.
            q.SQL().Add((m.pg ? "explain " : "explain query plan ") + e.texto);
            q.Open();
            for (; !q.Eof(); q.Next()) {
                const std::string linea = q.Fields().back().AsString();
                p.plan += linea + "\n";
                if (m.pg ? linea.find("Seq Scan") != std::string::npos
                         : linea.find("SCAN ") != std::string::npos)
                    p.recorre = true;
            }
            // A look-up by guide number that the engine answers through another index walks
            // every guide under that manifest or parent.
            if (busca_por_numero(e.texto) && UpperCase(p.plan).find("NUMERO") == std::string::npos)
                p.recorre = true;
        } catch (const std::exception& ex) {
            // A statement that cannot be explained still gets a row, with the error in place of
            // its plan.
            p.plan = std::string("(sin plan: ") + ex.what() + ")";
        }
        out.push_back(std::move(p));
    }
    return out;
}

} // namespace rez::bench
