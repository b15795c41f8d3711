// Key reservation: a row holding only the next key, inserted inside the caller's transaction.
#include "db/ImpQuery.h"

#include "db/bloqueos.h"
#include "db/mecanismos.h"
#include "util/text.h"

#include <algorithm>
#include <vector>

namespace rez {

namespace {

// The insert of one candidate key. It never fails because the key is taken: it then changes
// no row, and the transaction stays usable whatever the driver does with a failed statement.
// On PostgreSQL the candidate is also locked for the rest of the transaction: a key that
// another saver reserved and has not committed is invisible, and its lock is what tells it
// taken without waiting for that saver.
std::vector<std::string> insercion(Motor motor, const std::string& tabla, const std::string& clave,
                                   long long n) {
    const std::string valor = IntToStr(n);
    std::vector<std::string> lineas{"INSERT INTO " + tabla + " (" + clave + ")"};
    if (motor == Motor::PostgreSQL && mecanismo_activo("reserva"))
        lineas.push_back("SELECT " + valor + " WHERE pg_try_advisory_xact_lock(" +
                         std::to_string(clave_de_bloqueo(UpperCase(tabla))) + ", " + valor + ")");
    else if (motor == Motor::SQLite || motor == Motor::PostgreSQL)
        lineas.push_back("SELECT " + valor + " WHERE 1 = 1"); // SQLite needs a WHERE before ON CONFLICT
    else
        return {"INSERT INTO " + tabla + " (" + clave + ") Values (", valor + ")"};
    lineas.push_back("ON CONFLICT DO NOTHING");
    return lineas;
}

} // namespace

long long TImpQuery::ProximoCodigo(const std::string& Tabla, long long ValorID,
                                   const std::string& nombre_clave) {
    if (ValorID != 0) {
        Close();
        sql_.Clear();
        sql_.Add("delete from " + Tabla);
        sql_.Add("where " + nombre_clave + " = " + IntToStr(ValorID));
        ExecSQL();
        Close();
        sql_.Clear();
        sql_.Add("INSERT INTO " + Tabla + " (" + nombre_clave + ") Values (");
        sql_.Add(IntToStr(ValorID) + ")");
        ExecSQL();
        Close();
        sql_.Clear();
        return ValorID;
    }
    auto maximo = [&] {
        SetActive(false);
        sql_.Clear();
        sql_.Add("SELECT MAX(" + nombre_clave + ") AS MaxCodigo From " + Tabla);
        SetActive(true);
        const long long m = Eof() ? 0 : FieldByName("MaxCodigo").AsInteger();
        Close();
        return m;
    };
    const Motor motor = db_.motor();
    long long n = maximo() + 1;
    for (int intento = 0; intento < kMaxReservationTries; ++intento) {
        sql_.Clear();
        for (std::string& linea : insercion(motor, Tabla, nombre_clave, n))
            sql_.Add(std::move(linea));
        try {
            ExecSQL();
        } catch (const DBError& e) {
            // Engines without a conflict clause report a taken key as an error; anything else
            // (a column that needs a value, a lock wait that ran out) will not go away by trying again.
            if (motor != Motor::Otro || !e.is_duplicate_key())
                throw DBError(e.sqlstate(), e.native(),
                              "No se pudo reservar un codigo nuevo en la tabla " + Tabla + ": " + e.what());
            n = maximo() + 1;
            continue;
        }
        if (RowsAffected() != 0) return n;
        // Taken: mostly held by another saver that read the same largest key, so the next one is
        // tried at once; now and then the largest key is read again, in case other programs
        // have committed keys beyond.
        n = intento % 8 == 7 ? std::max(n + 1, maximo() + 1) : n + 1;
    }
    throw DBError("HY000", 0,
                  "No se pudo reservar un codigo nuevo en la tabla " + Tabla + " despues de " +
                      std::to_string(kMaxReservationTries) + " intentos");
}

} // namespace rez
