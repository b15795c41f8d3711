/*
 * Reads back, for the process tests, what a run left behind: the IMPORT_ARCHIVOS and IMPORT_GUIAS
 * journal rows, a per-number summary of saved CONOCIMIENTOS rows, and guide numbers taken from log
 * text. Every database reader returns rows in a fixed order so that results compare stably.
 */
#include "diario_prueba.h"

#include "courier_db.h"

#include "util/text.h"

namespace rez::test {

namespace {
// `condicion` goes between the table name and the ordering, so it must be empty or a whole where
// clause.
std::vector<ArchivoDelDiario> archivos_donde(DBConn& db, const std::string& condicion) {
    std::vector<ArchivoDelDiario> out;
    for (const auto& f : rows(db, "select id, nombre, estado, ruta, tomado, motivo from IMPORT_ARCHIVOS " +
                                      condicion + " order by id"))
        out.push_back({std::stoll(f[0]), f[1], f[2], f[3], f[4], f[5]});
    return out;
}
} // namespace

std::vector<ArchivoDelDiario> archivos_del_diario(DBConn& db) {
    return archivos_donde(db, "");
}

std::vector<ArchivoDelDiario> archivos_llamados(DBConn& db, const std::string& nombre) {
    return archivos_donde(db, "where nombre = '" + nombre + "'");
}

std::vector<std::string> guias_del_diario(DBConn& db, long long archivo) {
    std::vector<std::string> out;
    for (const auto& f : rows(db, "select numero from IMPORT_GUIAS where archivo = " +
                                      std::to_string(archivo) + " order by numero"))
        out.push_back(f[0]);
    return out;
}

std::map<std::string, std::string> guias_grabadas(DBConn& db, const std::string& numeros) {
    std::map<std::string, std::string> out;
    for (const auto& f :
         rows(db, "select c.numero, c.Bultos, c.PesoBruto, "
                  "(select count(*) from CONOC_PAGOS p where p.idCono = c.id), "
                  "(select count(*) from CONOC_MERCADERIAS m where m.idCono = c.id) from CONOCIMIENTOS c "
                  "where c.numero like '" +
                      numeros + "' order by c.numero, c.id")) {
        // The first row of a number creates an empty entry. Later rows with the same number are
        // appended after " + ", ordered by id so two runs match.
        std::string& linea = out[f[0]];
        linea += (linea.empty() ? "" : " + ") +
                 ("bultos " + f[1] + ", peso " + f[2] + ", pagos " + f[3] + ", mercaderias " + f[4]);
    }
    return out;
}

std::vector<std::string> guias_con(const std::string& log, const std::string& que) {
    std::vector<std::string> out;
    const std::string inicio = "Guia: ";
    for (const std::string& l : split_lines(log)) {
        if (l.rfind(inicio, 0) != 0) continue;
        const std::size_t fin = l.find(' ', inicio.size());
        // The number ends at the first blank, and the rest of the line must equal `que` exactly.
        // For example, "Guia: 77 ingresada correctamente" with `que` "ingresada correctamente"
        // yields "77".
        if (fin == std::string::npos || l.compare(fin + 1, std::string::npos, que) != 0) continue;
        out.push_back(l.substr(inicio.size(), fin - inicio.size()));
    }
    return out;
}

} // namespace rez::test
