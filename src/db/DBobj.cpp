#include "db/DBobj.h"

#include "db/ImpQuery.h"
#include "db/clase_falla.h"
#include "util/InifilesX.h"
#include "util/fechas.h"
#include "util/text.h"

#include <cstring>
#include <sql.h>
#include <sqlext.h>

namespace rez {

std::vector<std::string> LogsQuerys;

bool DBError::is_duplicate_key() const {
    if (sqlstate() == "23505") return true;
    // SQLite's driver reports every constraint failure as HY000 with native code 19; only the
    // text tells a taken key from a failed check.
    std::string text = UpperCase(what());
    return sqlstate() == "HY000" && native() == 19 &&
           (contains(text, "UNIQUE") || contains(text, "PRIMARY KEY"));
}

bool DBError::es_espera_agotada() const {
    return clase_de_codigos(sqlstate(), native()) == ClaseFalla::espera;
}

bool DBError::es_base_perdida() const {
    return clase_de_codigos(sqlstate(), native()) == ClaseFalla::perdida;
}

bool base_perdida(const DBConn& db, const DBError& e) {
    return clasifico(db, e) == ClaseFalla::perdida;
}

std::string motivo_espera_agotada(const DBError& e) {
    return std::string("base de datos ocupada por otra grabacion, se agoto la espera: ") + e.what();
}

void borro_clave(std::string& clave) {
    explicit_bzero(clave.data(), clave.size());
    clave.clear();
}

void odbc_check(short rc, short handle_type, void* handle, const char* what) {
    if (rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO || rc == SQL_NO_DATA) return;
    std::string state = "HY000";
    long native = 0;
    std::string message;
    if (handle) {
        for (SQLSMALLINT rec = 1;; ++rec) {
            SQLCHAR st[6] = {0};
            SQLINTEGER nat = 0;
            SQLCHAR msg[1024] = {0};
            SQLSMALLINT len = 0;
            SQLRETURN r = SQLGetDiagRec(handle_type, handle, rec, st, &nat, msg, sizeof msg, &len);
            if (r != SQL_SUCCESS && r != SQL_SUCCESS_WITH_INFO) break;
            if (rec == 1) {
                state = reinterpret_cast<char*>(st);
                native = nat;
            }
            if (!message.empty()) message += " ";
            message += reinterpret_cast<char*>(msg);
        }
    }
    if (message.empty()) message = std::string(what) + " failed";
    throw DBError(state, native, message);
}

DBConn::DBConn() = default;

DBConn::~DBConn() {
    free_handles();
}

void DBConn::free_handles() {
    // Closed now, with every statement made on it: query objects that outlive it hold only
    // freed statements until they run again on a newer connection.
    if (conexion_) conexion_->cierro();
    conexion_.reset();
    medidas_.olvido();
    in_transaction_ = false;
}

void DBConn::abandono_conexion(const std::string& motivo) {
    if (conexion_) conexion_->cierro(false);
    conexion_.reset();
    medidas_.olvido();
    in_transaction_ = false;
    motivo_perdida_ = motivo;
}

DBError DBConn::sin_conexion() const {
    if (conexion_perdida()) return DBError("08003", 0, motivo_perdida_);
    return DBError("08003", 0, "No hay conexion con la base de datos");
}

namespace {

// What the driver (or the driver manager) said of a failed connect, on one line. A driver that
// repeats the password in its message would show it: it is blanked out.
std::string motivo_del_controlador(void* dbc, const std::string& clave) {
    std::string motivo;
    for (SQLSMALLINT rec = 1;; ++rec) {
        SQLCHAR estado[6] = {0};
        SQLINTEGER nativo = 0;
        SQLCHAR texto[1024] = {0};
        SQLSMALLINT largo = 0;
        const SQLRETURN r = SQLGetDiagRec(SQL_HANDLE_DBC, dbc, rec, estado, &nativo, texto, sizeof texto, &largo);
        if (r != SQL_SUCCESS && r != SQL_SUCCESS_WITH_INFO) break;
        std::string linea = reinterpret_cast<char*>(texto);
        for (char& c : linea)
            if (c == '\n' || c == '\r' || c == '\t') c = ' ';
        linea = Trim(linea);
        if (linea.empty()) continue;
        motivo += (motivo.empty() ? "" : " ") + linea + " (" + reinterpret_cast<char*>(estado) + ")";
    }
    if (clave.size() >= 3)
        for (std::size_t p = motivo.find(clave); p != std::string::npos; p = motivo.find(clave, p))
            motivo.replace(p, clave.size(), "***");
    return motivo.empty() ? "el controlador no dio el motivo" : motivo;
}

Motor motor_de(void* dbc) {
    SQLCHAR nombre[128] = {0};
    SQLSMALLINT largo = 0;
    if (!SQL_SUCCEEDED(SQLGetInfo(dbc, SQL_DBMS_NAME, nombre, sizeof nombre, &largo))) return Motor::Otro;
    const std::string n = UpperCase(reinterpret_cast<char*>(nombre));
    if (n == "SQLITE") return Motor::SQLite;
    // Some drivers add a version or a maker's name to it.
    if (n.find("POSTGRES") != std::string::npos) return Motor::PostgreSQL;
    return Motor::Otro;
}

} // namespace

// Literals are written with apostrophes only; a server reading backslashes as escapes would let
// a text that ends in one swallow the rest of the statement.
bool DBConn::literales_estandar() {
    std::string detalle;
    try {
        TImpQuery q(*this);
        q.SQL().Add("SET standard_conforming_strings = on");
        q.ExecSQL();
        q.SQL().Clear();
        q.SQL().Add("SHOW standard_conforming_strings");
        q.Open();
        const std::string valor = q.Eof() ? "" : q.Fields().front().AsString();
        if (LowerCase(Trim(valor)) == "on") return true;
        detalle = "el servidor responde '" + valor + "'";
    } catch (const DBError& e) {
        detalle = e.what();
    }
    motivo_fallo_ = "El servidor PostgreSQL no acepto standard_conforming_strings = on (" + detalle +
                    "): sin esa opcion una barra invertida en un texto podria alterar las sentencias";
    avisa(motivo_fallo_);
    return false;
}

bool DBConn::Connect(TDBParameters Parameters, const std::string& /*dbName*/) {
    // This copy of the password is wiped however the connection ends.
    struct Borrado {
        std::string& clave;
        ~Borrado() { borro_clave(clave); }
    } borrado{Parameters.Password};
    motivo_fallo_.clear();
    motor_ = Motor::Otro;
    tipo_ = Parameters.Tipo;
    tipo_motor_ = Driver_ODBC(Parameters.Alias);
    if (tipo_ == TDBAccess::BDParadox) tipo_motor_ = "PARADOX";
    alias_ = Parameters.Alias;
    usuario_ = Parameters.Username;
    unidirectional_ = Parameters.UniDirectional;

    // Only the ODBC layer exists on this platform. The other kinds of the enumeration open
    // nothing and report success, as a kind without a layer always did.
    if (tipo_ != TDBAccess::BDAdo) return true;
    // A file path named a desktop database file, a layer that is not available here.
    if (!Parameters.Path.empty()) return false;
    if (Parameters.Alias.empty()) {
        motivo_fallo_ = "no se indico el nombre del origen de datos";
        return false;
    }

    free_handles();
    motivo_perdida_.clear();
    Manija entorno, dbc;
    try {
        entorno = nueva_manija(SQL_HANDLE_ENV, nullptr);
        odbc_check(SQLSetEnvAttr(entorno.get(), SQL_ATTR_ODBC_VERSION,
                                 reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0),
                   SQL_HANDLE_ENV, entorno.get(), "SQLSetEnvAttr(ODBC_VERSION)");
        dbc = nueva_manija(SQL_HANDLE_DBC, entorno.get());
    } catch (const DBError&) {
        return false;
    }
    // Before connecting both drivers accept the isolation level, which PostgreSQL then runs as
    // read committed; afterwards SQLite refuses it. The login timeout is a wish to the driver.
    // Neither result decides anything.
    SQLSetConnectAttr(dbc.get(), SQL_ATTR_TXN_ISOLATION,
                      reinterpret_cast<SQLPOINTER>(SQL_TXN_READ_UNCOMMITTED), 0);
    SQLSetConnectAttr(dbc.get(), SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(15), 0);
    const SQLRETURN rc = SQLConnect(dbc.get(), reinterpret_cast<SQLCHAR*>(Parameters.Alias.data()), SQL_NTS,
                                    reinterpret_cast<SQLCHAR*>(Parameters.Username.data()), SQL_NTS,
                                    reinterpret_cast<SQLCHAR*>(Parameters.Password.data()), SQL_NTS);
    if (!SQL_SUCCEEDED(rc)) {
        motivo_fallo_ = motivo_del_controlador(dbc.get(), Parameters.Password);
        return false;
    }
    conexion_ = std::make_shared<ConexionOdbc>(std::move(entorno), std::move(dbc));
    try {
        set_autocommit(true);
    } catch (const DBError& e) {
        // Without it nothing the program sends would ever be committed.
        motivo_fallo_ =
            std::string("La conexion no acepto confirmar cada sentencia por si sola: ") + e.what();
        avisa(motivo_fallo_);
        free_handles();
        return false;
    }
    motor_ = motor_de(hdbc());
    if (motor_ == Motor::PostgreSQL && !literales_estandar()) {
        free_handles();
        return false;
    }
    limito_esperas();
    return true;
}

// A save waiting for a lock another program never releases would never end, and an unattended
// run with it: without a limit of the data source's or the role's own, a PostgreSQL wait ends
// after 30 s (the guide is then not saved, as when a SQLite wait runs out). The SQLite driver
// waits the data source's Timeout twice over, once in the engine's busy handler and once more
// in its own retries; without the handler a wait lasts the Timeout the data source names.
void DBConn::limito_esperas() {
    if (motor_ == Motor::SQLite) {
        try {
            TImpQuery q(*this);
            q.SQL().Add("PRAGMA busy_timeout = 0");
            q.Open();
        } catch (const DBError& e) {
            avisa(std::string("No se pudo ajustar la espera de la base local: ") + e.what());
        }
        return;
    }
    if (motor_ != Motor::PostgreSQL) return;
    try {
        TImpQuery q(*this);
        q.SQL().Add("SHOW lock_timeout");
        q.Open();
        const std::string valor = q.Eof() ? "" : Trim(q.Fields().front().AsString());
        q.Close();
        if (valor != "0") return;
        q.SQL().Clear();
        q.SQL().Add("SET lock_timeout = '30s'");
        q.ExecSQL();
    } catch (const DBError& e) {
        avisa(std::string("No se pudo limitar la espera de bloqueos de la sesion: ") + e.what());
    }
}

void DBConn::DeConnect() {
    if (tipo_ == TDBAccess::BDAdo) free_handles();
}

bool DBConn::conexion_muerta() const {
    if (!conexion_) return true;
    SQLUINTEGER muerta = SQL_CD_FALSE;
    const SQLRETURN rc = SQLGetConnectAttr(hdbc(), SQL_ATTR_CONNECTION_DEAD, &muerta, 0, nullptr);
    return SQL_SUCCEEDED(rc) && muerta == SQL_CD_TRUE;
}

bool DBConn::IsConnected() const {
    return tipo_ == TDBAccess::BDAdo && conexion_ != nullptr;
}

void DBConn::GetTableNames(std::vector<std::string>& l) {
    if (!IsConnected()) return;
    const SentenciaOdbc sentencia(conexion_);
    SQLHSTMT st = sentencia.get();
    SQLCHAR type[] = "TABLE";
    SQLRETURN rc = SQLTables(st, nullptr, 0, nullptr, 0, nullptr, 0, type, SQL_NTS);
    if (rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO) {
        while (SQLFetch(st) == SQL_SUCCESS) {
            SQLCHAR name[512] = {0};
            SQLLEN ind = 0;
            SQLGetData(st, 3, SQL_C_CHAR, name, sizeof name, &ind);
            if (ind > 0) l.emplace_back(reinterpret_cast<char*>(name));
        }
    }
}

void DBConn::set_autocommit(bool on) {
    SQLRETURN rc =
        SQLSetConnectAttr(hdbc(), SQL_ATTR_AUTOCOMMIT,
                          reinterpret_cast<SQLPOINTER>(on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF), 0);
    odbc_check(rc, SQL_HANDLE_DBC, hdbc(), "SQLSetConnectAttr(AUTOCOMMIT)");
}

void add_log(const std::vector<std::string>& sql) {
    while (LogsQuerys.size() > 500)
        LogsQuerys.erase(LogsQuerys.begin());
    LogsQuerys.push_back(FormatDateTime("dd/MM/yyyy", Now()) + " - " + FormatDateTime("hh:nn:ss", Now()));
    LogsQuerys.push_back(join_lines(sql));
}

} // namespace rez
