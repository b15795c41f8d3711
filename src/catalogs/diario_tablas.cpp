/*
 * Creates the import journal's two tables and three indexes at start-up, and deletes old finished
 * entries. kTablas pairs each table with a probe select and its CREATE lines. creo_tablas_diario
 * probes each table, creates it, and probes again after a failure before raising. purgo_diario
 * counts the finished files older than the cutoff, then deletes their guides and then the files
 * inside one transaction.
 */
#include "catalogs/diario_tablas.h"

#include "catalogs/consulta.h"
#include "db/Transaccion.h"

#include <ctime>
#include <stdexcept>

namespace rez {

using namespace catalogo;

namespace {
struct TablaDiario {
    const char* nombre;
    // A select that opens only when the table and its key column exist.
    const char* prueba;
    std::vector<std::string> creacion;
};

const TablaDiario kTablas[] = {
    {"IMPORT_ARCHIVOS",
     "select id from IMPORT_ARCHIVOS where id=0",
     {"create table IMPORT_ARCHIVOS (id integer not null primary key,", "clase varchar(20),",
      "nombre varchar(1000),", "sha256 varchar(64),", "tamano bigint,", "ruta varchar(4000),",
      "tomado varchar(19),", "equipo varchar(255),", "proceso integer,", "estado varchar(12),",
      "terminado varchar(19),", "motivo varchar(2000))"}},
    {"IMPORT_GUIAS",
     "select archivo from IMPORT_GUIAS where archivo=0",
     {"create table IMPORT_GUIAS (archivo integer not null,", "numero varchar(250) not null,",
      "rol varchar(250) not null,", "conocimiento integer not null,", "manifiesto integer not null,",
      "manifiesto_anterior integer,", "bultos_anteriores float,",
      "grabada varchar(19) not null,", "primary key (archivo, numero, rol))"}},
};

bool existe(TImpQuery& q, const TablaDiario& t) {
    const bool hay = abre(q, {t.prueba});
    // Closed because abre leaves the cursor open when the select succeeds.
    q.Close();
    return hay;
}
} // namespace

void creo_tablas_diario(DBConn& db) {
    TImpQuery q(db);
    for (const TablaDiario& t : kTablas) {
        if (existe(q, t)) continue;
        try {
            ejecuto(q, t.creacion);
        } catch (const DBError& e) {
            // Another program starting at the same moment may have made it in between.
            if (existe(q, t)) continue;
            throw std::runtime_error("No se pudo crear la tabla " + std::string(t.nombre) +
                                     " del diario de importacion: " + e.what() +
                                     ". Sin ella no se leen ni se graban archivos.");
        }
    }
    // Indexes come after the loop, once both tables exist; a missing index that cannot be created
    // does not stop start-up.
    creo_indice_si_falta(q, "create index IMPORT_ARCHIVOS_HUELLA on IMPORT_ARCHIVOS (sha256, estado)",
                         "IMPORT_ARCHIVOS_HUELLA", "IMPORT_ARCHIVOS");
    creo_indice_si_falta(q, "create index IMPORT_ARCHIVOS_RUTA on IMPORT_ARCHIVOS (estado, ruta)",
                         "IMPORT_ARCHIVOS_RUTA", "IMPORT_ARCHIVOS");
    creo_indice_si_falta(q, "create index IMPORT_GUIAS_NUMERO on IMPORT_GUIAS (numero)", "IMPORT_GUIAS_NUMERO",
                         "IMPORT_GUIAS");
}

int purgo_diario(DBConn& db, int dias) {
    // Example: dias = 30 moves the cutoff 2,592,000 seconds back from now; it is then broken down
    // in local time.
    const std::time_t t = std::time(nullptr) - static_cast<std::time_t>(dias) * 86400;
    std::tm tm{};
    ::localtime_r(&t, &tm);
    char antes[32];
    // Year-first text of 19 characters, the width of terminado, so comparing as text orders by
    // time.
    std::strftime(antes, sizeof antes, "%Y-%m-%d %H:%M:%S", &tm);
    TImpQuery q(db);
    const std::string viejos = "select id from IMPORT_ARCHIVOS where estado <> 'pendiente' and terminado < " +
                               literal_exacto(q, antes);
    abro(q, {"select count(*) as n from (" + viejos + ") v"});
    const int n = static_cast<int>(primer_entero(q, "n"));
    q.Close();
    // With nothing to purge, no transaction is opened.
    if (n == 0) return 0;
    Transaccion tx(db);
    // Guides go first, while the files' rows still exist for the subquery to select them.
    ejecuto(q, {"delete from IMPORT_GUIAS where archivo in (" + viejos + ")"});
    ejecuto(q, {"delete from IMPORT_ARCHIVOS where estado <> 'pendiente' and terminado < " +
                    literal_exacto(q, antes)});
    tx.confirmar();
    // n is the count taken before the deletes ran.
    return n;
}

} // namespace rez
