// Owners of ODBC handles: each frees its handle when it goes, as a unique_ptr does with memory,
// and an open connection lives as long as the last statement made on it.
#pragma once

#include <memory>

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

// An open connection: its environment and connection handles, disconnected and freed when its
// last owner lets it go (the connection object and the statements made on it), so that a
// statement never outlives the connection it belongs to.
class ConexionOdbc {
public:
    ConexionOdbc(Manija entorno, Manija conexion)
        : entorno_(std::move(entorno)), conexion_(std::move(conexion)) {}
    ~ConexionOdbc();
    ConexionOdbc(const ConexionOdbc&) = delete;
    ConexionOdbc& operator=(const ConexionOdbc&) = delete;
    void* dbc() const { return conexion_.get(); }

private:
    Manija entorno_;
    Manija conexion_; // after the environment: freed before it
};

} // namespace rez
