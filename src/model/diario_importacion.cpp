/*
 * Keeps the import journal in the IMPORT_ARCHIVOS and IMPORT_GUIAS tables. tomo reads the earlier
 * rows of the same digest and kind and decides the case: this very file's own row (processed,
 * refused, or resumed with the guides it already saved), the same bytes still waiting elsewhere,
 * or a new pending row. On the way it abandons pending rows whose file is gone. muevo and termino
 * later record where the file waits and how it ended. anoto_guia writes each saved guide inside
 * the caller's transaction, so grabadas and tomadas can tell a rerun what is already written.
 * Paths pass through texto_guardable before they are stored or compared, so a looked-up path
 * matches its stored form.
 */
#include "model/diario_importacion.h"

#include "catalogs/consulta.h"
#include "db/Transaccion.h"
#include "util/text.h"

#include <algorithm>
#include <climits>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>

namespace rez {

using namespace catalogo;

namespace {
// Text of the estado column; tomo and the queries compare states as these exact strings. The final
// empty string is reached only by a value outside the four cases.
const char* texto_estado(EstadoArchivo e) {
    switch (e) {
    case EstadoArchivo::pendiente:
        return "pendiente";
    case EstadoArchivo::procesado:
        return "procesado";
    case EstadoArchivo::rechazado:
        return "rechazado";
    case EstadoArchivo::abandonado:
        return "abandonado";
    }
    return "";
}

// Names and paths may hold any bytes; the journal keeps them as readable text, the same way
// each time, so that a path compares equal to what was stored for it.
std::string texto_guardable(const std::string& s, std::size_t largo) {
    return left_chars(desde_utf8(s), largo);
}

// lstat does not follow links, so a path that is now a symbolic link counts as no file, and tomo
// abandons a pending row that points to it.
bool es_archivo(const std::string& ruta) {
    struct stat st {};
    return ::lstat(ruta.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string equipo() {
    char nombre[HOST_NAME_MAX + 1] = {};
    // Passing one byte less than the buffer keeps its last zero from the initializer, so the name
    // ends even if it is cut. On failure the journal stores an empty machine name.
    if (::gethostname(nombre, sizeof nombre - 1) != 0) return "";
    return nombre;
}

// Rows are copied out first so the query can be closed and reused by grabadas, and so termino can
// update rows while the loop runs.
struct FilaArchivo {
    long long id;
    std::string nombre, ruta, tomado, estado, motivo;
};
} // namespace

std::string DiarioImportacion::ahora() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    ::localtime_r(&t, &tm);
    char texto[32];
    // Nineteen characters plus the terminator fit in the 32-byte buffer.
    std::strftime(texto, sizeof texto, "%Y-%m-%d %H:%M:%S", &tm);
    return texto;
}

// Reuses the caller's query, which must already be closed. It yields the pairs anoto_guia wrote
// for row `id`, so a resumed run can skip them.
std::set<std::pair<std::string, std::string>> DiarioImportacion::grabadas(TImpQuery& q, long long id) {
    std::set<std::pair<std::string, std::string>> r;
    abro(q, {"select numero, rol from IMPORT_GUIAS where archivo=" + IntToStr(id)});
    for (; !q.Eof(); q.Next())
        r.emplace(q.FieldByName("numero").AsString(), q.FieldByName("rol").AsString());
    q.Close();
    return r;
}

// Only guides with a nonzero manifiesto_anterior, that is, those that took over a recorded row. If
// one number appears under several roles, the row read last wins in the map.
std::map<std::string, DiarioImportacion::Tomada> DiarioImportacion::tomadas(long long archivo) {
    TImpQuery q(db_);
    std::map<std::string, Tomada> r;
    abro(q, {"select numero, conocimiento, manifiesto_anterior, bultos_anteriores from IMPORT_GUIAS",
             "where archivo=" + IntToStr(archivo) + " and manifiesto_anterior <> 0"});
    for (; !q.Eof(); q.Next())
        r[q.FieldByName("numero").AsString()] = {static_cast<int>(q.FieldByName("conocimiento").AsInteger()),
                                                 static_cast<int>(q.FieldByName("manifiesto_anterior").AsInteger()),
                                                 q.FieldByName("bultos_anteriores").AsFloat()};
    q.Close();
    return r;
}

DiarioImportacion::Rechazo DiarioImportacion::rechazo_en(const std::string& ruta) {
    TImpQuery q(db_);
    // The latest: a name freed in Rechazados may have been given to another file since.
    abro(q, {"select nombre, terminado, motivo from IMPORT_ARCHIVOS",
             "where estado='rechazado' and ruta=" + literal_exacto(q, texto_guardable(ruta, 4000)),
             "order by id desc"});
    // No refused row for the path leaves every field empty; otherwise only the first row read, the
    // newest, is used.
    Rechazo r;
    if (!q.Eof())
        r = {q.FieldByName("nombre").AsString(), q.FieldByName("terminado").AsString(),
             q.FieldByName("motivo").AsString()};
    q.Close();
    return r;
}

TomaDiario DiarioImportacion::tomo(const std::string& clave, const std::string& nombre, const std::string& ruta,
                                   const std::string& sha256, long long tamano) {
    TImpQuery q(db_);
    const std::string ruta_guardada = texto_guardable(ruta, 4000);
    abro(q, {"select id, nombre, ruta, tomado, estado, motivo from IMPORT_ARCHIVOS",
             // Another kind reads the same bytes into other guides: only its own kind's rows count.
             "where sha256=" + literal_exacto(q, sha256) + " and clase=" + literal_exacto(q, clave) +
                 " and estado in ('pendiente', 'procesado', 'rechazado')",
             "order by id"});
    std::vector<FilaArchivo> filas;
    for (; !q.Eof(); q.Next())
        filas.push_back({q.FieldByName("id").AsInteger(), q.FieldByName("nombre").AsString(),
                         q.FieldByName("ruta").AsString(), q.FieldByName("tomado").AsString(),
                         q.FieldByName("estado").AsString(), q.FieldByName("motivo").AsString()});
    q.Close();
    TomaDiario toma;
    // A row whose stored path equals this path is this file whatever the others say, so it is
    // settled before any other row is weighed.
    for (const FilaArchivo& f : filas) {
        if (f.ruta == ruta_guardada) {
            // This very file: finished but not moved yet, or left pending by a run that ended.
            toma.id = f.id;
            toma.motivo = f.motivo;
            if (f.estado == "procesado") {
                toma.caso = TomaDiario::Caso::procesado;
            } else if (f.estado == "rechazado") {
                toma.caso = TomaDiario::Caso::rechazado;
            } else {
                toma.caso = TomaDiario::Caso::reanudado;
                // The query was closed above, so grabadas can reuse it.
                toma.grabadas = grabadas(q, f.id);
            }
            return toma;
        }
    }
    // Rows are taken in id order. The first processed row is kept only as a note for a new file.
    // The first pending row whose file still exists makes this a copy. Refused rows under another
    // path are ignored. Example: rows 3 processed, 5 pending but gone, 7 pending and present; row
    // 5 is abandoned with a warning, and the result is igual with id 7, whose name replaces row
    // 3's.
    for (const FilaArchivo& f : filas) {
        if (f.estado == "procesado") {
            if (toma.otro_nombre.empty()) {
                toma.otro_nombre = f.nombre;
                toma.otro_tomado = f.tomado;
            }
            continue;
        }
        if (f.estado != "pendiente") continue;
        if (es_archivo(f.ruta)) {
            toma.caso = TomaDiario::Caso::igual;
            toma.id = f.id;
            toma.otro_nombre = f.nombre;
            toma.otro_tomado = f.tomado;
            return toma;
        }
        // Its file is gone (deleted or moved by hand): nothing may be skipped on its word.
        termino(f.id, EstadoArchivo::abandonado, "el archivo ya no esta en " + f.ruta);
        toma.avisos.push_back("Archivo " + f.nombre + " (leido el " + f.tomado +
                              ") ya no esta pendiente: se abandona su registro");
    }
    // The key is reserved and its columns written under one transaction, confirmed only after the
    // update. otro_nombre may still hold an earlier processed row here, as nuevo allows.
    Transaccion tx(db_);
    toma.caso = TomaDiario::Caso::nuevo;
    toma.id = q.ProximoCodigo("IMPORT_ARCHIVOS", 0, "id");
    ejecuto(q, {"update IMPORT_ARCHIVOS set clase=" + literal_exacto(q, clave) + ",",
                "nombre=" + literal_exacto(q, texto_guardable(nombre, 1000)) + ",",
                "sha256=" + literal_exacto(q, sha256) + ",", "tamano=" + IntToStr(tamano) + ",",
                "ruta=" + literal_exacto(q, ruta_guardada) + ",", "tomado=" + literal_exacto(q, ahora()) + ",",
                "equipo=" + literal_exacto(q, texto_guardable(equipo(), 255)) + ",",
                "proceso=" + IntToStr(::getpid()) + ",", "estado='pendiente'",
                "where id=" + IntToStr(toma.id)});
    tx.confirmar();
    return toma;
}

void DiarioImportacion::muevo(long long id, const std::string& ruta) {
    TImpQuery q(db_);
    // Only the path changes; the state and dates stay.
    ejecuto(q, {"update IMPORT_ARCHIVOS set ruta=" + literal_exacto(q, texto_guardable(ruta, 4000)),
                "where id=" + IntToStr(id)});
}

void DiarioImportacion::termino(long long id, EstadoArchivo estado, const std::string& motivo) {
    TImpQuery q(db_);
    // The end is stamped with the current local time, and the reason is cut to 2000 characters of
    // stored text.
    ejecuto(q, {"update IMPORT_ARCHIVOS set estado='" + std::string(texto_estado(estado)) + "',",
                "terminado=" + literal_exacto(q, ahora()) + ",",
                "motivo=" + literal_exacto(q, texto_guardable(motivo, 2000)), "where id=" + IntToStr(id)});
}

std::vector<std::string> DiarioImportacion::en_orden_de_toma(const std::vector<std::string>& rutas) {
    // An empty list returns early because `in ()` is not valid SQL.
    if (rutas.empty()) return {};
    TImpQuery q(db_);
    std::string lista;
    for (const std::string& r : rutas)
        lista += (lista.empty() ? "" : ",") + literal_exacto(q, texto_guardable(r, 4000));
    abro(q, {"select ruta from IMPORT_ARCHIVOS", "where estado='pendiente' and ruta in (" + lista + ")",
             "order by id"});
    std::vector<std::string> orden;
    for (; !q.Eof(); q.Next()) {
        const std::string guardada = q.FieldByName("ruta").AsString();
        // Given paths are compared through their stored form. The find keeps a path from being
        // listed twice when several pending rows share its stored text. Example: given [x, y, z]
        // with pending rows z (id 4) and x (id 9), the result is [z, x, y].
        for (const std::string& r : rutas)
            if (texto_guardable(r, 4000) == guardada &&
                std::find(orden.begin(), orden.end(), r) == orden.end())
                orden.push_back(r);
    }
    q.Close();
    // Paths without a pending row follow, in the order given.
    for (const std::string& r : rutas)
        if (std::find(orden.begin(), orden.end(), r) == orden.end()) orden.push_back(r);
    return orden;
}

void DiarioImportacion::anoto_guia(TImpQuery& q, long long archivo, const std::string& rol, const conoc_base& g) {
    const std::string a = IntToStr(archivo);
    // The number and role are cut to 250 characters, the same way on every call, so the not-exists
    // check below matches a repeated save.
    const std::string n = literal_exacto(q, left_chars(g.numero_guardado(), 250));
    const std::string r = literal_exacto(q, left_chars(rol, 250));
    // A guide saved again in the same run (a wait tried once more) keeps its first row.
    ejecuto(q, {"insert into IMPORT_GUIAS (archivo, numero, rol, conocimiento, manifiesto, manifiesto_anterior, "
                "bultos_anteriores, grabada)",
                "select " + a + ", " + n + ", " + r + ", " + IntToStr(g.id) + ", " + IntToStr(g.manifiesto) + ", " +
                    IntToStr(g.manifiesto_anterior) + ", " + FloatToStr(g.bultos_anteriores) + ", " +
                    literal_exacto(q, ahora()),
                "where not exists (select 1 from IMPORT_GUIAS where archivo=" + a + " and numero=" + n +
                    " and rol=" + r + ")"});
}

} // namespace rez
