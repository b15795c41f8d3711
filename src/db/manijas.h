// Owners of ODBC handles: each frees its handle when it goes, as a unique_ptr does with memory.
// An open connection knows every statement handle made on it, so that closing it frees them all
// first and the session really ends, whoever still holds a statement object.
#pragma once

#include <memory>
#include <vector>

namespace rez {

// Frees an ODBC handle of one type (environment, connection or statement).
struct LiberoManija {
    short tipo = 0;
    void operator()(void* manija) const;
};
using Manija = std::unique_ptr<void, LiberoManija>;

// A new handle of type `tipo` under `madre` (nullptr for an environment); the driver manager's
// refusal is a DBError.
Manija nueva_manija(short tipo, void* madre);

class SentenciaOdbc;

// An open connection: its environment and connection handles and the statements made on it.
// It is closed by cierro(), or when its last owner lets it go. Used by one thread at a time, as
// the connection object that owns it.
class ConexionOdbc {
public:
    ConexionOdbc(Manija entorno, Manija conexion)
        : entorno_(std::move(entorno)), conexion_(std::move(conexion)) {}
    ~ConexionOdbc();
    ConexionOdbc(const ConexionOdbc&) = delete;
    ConexionOdbc& operator=(const ConexionOdbc&) = delete;
    // The connection handle; nullptr once closed.
    void* dbc() const { return conexion_.get(); }
    bool abierta() const { return conexion_ != nullptr; }
    // Ends the session now. Every statement handle made on it is freed first (a driver refuses
    // to disconnect while one lives, and a statement kept by a catalog would keep the session).
    // With `deshago` whatever is still open is rolled back before disconnecting; without it
    // nothing more is said to the server about the open transaction, which the end of the
    // session discards (a connection dropped because its rollback failed). Never throws.
    void cierro(bool deshago = true);

private:
    friend class SentenciaOdbc;
    Manija entorno_;
    Manija conexion_; // after the environment: freed before it
    std::vector<SentenciaOdbc*> sentencias_;
};

// A statement handle on an open connection, freed when it goes or, earlier, when its connection
// is closed: then get() is nullptr and the object only waits to go.
class SentenciaOdbc {
public:
    // A DBError when the connection is closed or the driver refuses a new statement.
    explicit SentenciaOdbc(std::shared_ptr<ConexionOdbc> conexion);
    ~SentenciaOdbc();
    SentenciaOdbc(const SentenciaOdbc&) = delete;
    SentenciaOdbc& operator=(const SentenciaOdbc&) = delete;
    void* get() const { return stmt_.get(); }
    const std::shared_ptr<ConexionOdbc>& conexion() const { return conexion_; }

private:
    friend class ConexionOdbc;
    std::shared_ptr<ConexionOdbc> conexion_;
    Manija stmt_;
};

} // namespace rez
