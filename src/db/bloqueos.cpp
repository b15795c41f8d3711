/*
 * Derives advisory-lock keys from names and takes PostgreSQL locks by running a one-row select and
 * closing it at once. On other engines both functions do nothing; bloqueo_fila also needs the
 * "fila" mechanism active.
 */
#include "db/bloqueos.h"

#include "db/mecanismos.h"

#include <cstdint>

namespace rez {

int clave_de_bloqueo(const std::string& nombre) {
    // FNV-1a: stable across builds and machines, unlike std::hash.
    std::uint32_t h = 2166136261u;
    for (unsigned char c : nombre) {
        h ^= c;
        h *= 16777619u;
    }
    // The 32-bit hash is reinterpreted as signed to fit the server's int4 lock arguments.
    return static_cast<int>(static_cast<std::int32_t>(h));
}

void bloqueo_nombre(TImpQuery& q, const std::string& espacio, const std::string& nombre) {
    if (q.Database().motor() != Motor::PostgreSQL) return;
    q.SetActive(false);
    q.SQL().Clear();
    q.SQL().Add("select pg_advisory_xact_lock(" + std::to_string(clave_de_bloqueo(espacio)) + ", " +
                std::to_string(clave_de_bloqueo(nombre)) + ")");
    // The result is discarded; the lock itself stays held until the transaction ends.
    q.Open();
    q.Close();
}

void bloqueo_fila(TImpQuery& q, const std::string& tabla, const std::string& clave, long long valor) {
    if (q.Database().motor() != Motor::PostgreSQL || !mecanismo_activo("fila")) return;
    q.SetActive(false);
    q.SQL().Clear();
    q.SQL().Add("select " + clave + " from " + tabla + " where " + clave + " = " + std::to_string(valor) +
                " for update");
    q.Open();
    q.Close();
}

} // namespace rez
