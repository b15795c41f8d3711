/*
 * Turns what a test run leaves behind into sorted text lines and reports how two such sets of
 * lines differ. vuelco_base reads each table through tabla and swaps numeric keys for readable
 * ones, using maps filled by earlier passes: MANIFIESTOS is read before CONOCIMIENTOS, and
 * CONOCIMIENTOS before its detail tables. listo_carpetas does the same for the names inside
 * folders. diferencias splits each line at " | " into a row key and its columns. Where exactly one
 * missing line and one extra line share a key, it shows only the columns that changed.
 */
#include "foto_corrida.h"

#include "db/ImpQuery.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>

namespace fs = std::filesystem;

namespace rez::test {

namespace {

// Only ASCII A-Z is lowered; every other byte, including UTF-8 accented letters, passes through
// unchanged.
std::string minusculas(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// A table's rows as column (lower case, as psqlODBC names them) -> value.
using Fila = std::map<std::string, std::string>;
std::vector<Fila> tabla(DBConn& db, const std::string& nombre) {
    TImpQuery q(db);
    // No order by, so rows come back in whatever order the database gives; vuelco_base sorts its
    // lines at the end to make that order irrelevant.
    q.SQL().Add("select * from " + nombre);
    q.Open();
    std::vector<Fila> filas;
    for (; !q.Eof(); q.Next()) {
        Fila f;
        for (const TField& c : q.Fields())
            f[minusculas(c.FieldName())] = c.IsNull() ? "<null>" : c.AsString();
        filas.push_back(std::move(f));
    }
    return filas;
}

// "col=valor" for each column but those in `fuera`, in column-name order.
std::string columnas(const Fila& f, std::initializer_list<const char*> fuera) {
    std::string s;
    // Fila is a std::map, so columns come out in name order whatever the query's column order was.
    for (const auto& [col, valor] : f) {
        if (std::find_if(fuera.begin(), fuera.end(), [&](const char* x) { return col == x; }) != fuera.end())
            continue;
        // Example: {a=1, b=<null>, id=5} with fuera {"id"} gives "a=1; b=<null>".
        s += (s.empty() ? "" : "; ") + col + "=" + valor;
    }
    return s;
}

} // namespace

std::vector<std::string> vuelco_base(DBConn& db) {
    std::vector<std::string> lineas;
    std::map<std::string, std::string> manifiesto_por_id;
    for (const Fila& m : tabla(db, "MANIFIESTOS")) {
        // Maps a manifest's id to its number and date, e.g. "UX1234 20240311"; at() throws
        // std::out_of_range if a column is missing.
        manifiesto_por_id[m.at("id")] = m.at("numero_manif") + " " + m.at("fecha");
        lineas.push_back("MANIFIESTOS " + m.at("numero_manif") + " " + m.at("fecha") + " | " +
                         columnas(m, {"id"}));
    }
    // Read once and walked twice: the first pass fills id-to-number maps, so a padre can be
    // resolved whatever order the rows came in.
    const std::vector<Fila> guias = tabla(db, "CONOCIMIENTOS");
    std::map<std::string, std::string> numero_por_id;
    std::map<std::string, int> filas_por_numero;
    for (const Fila& g : guias) {
        numero_por_id[g.at("id")] = g.at("numero");
        // Counts rows per number, so a doubled guide shows as "FILAS <numero> | 2".
        ++filas_por_numero[g.at("numero")];
    }
    for (const Fila& g : guias) {
        const auto m = manifiesto_por_id.find(g.at("manifiesto"));
        // A manifest id with no row, e.g. 999999, is written as "#999999".
        const std::string manifiesto = m != manifiesto_por_id.end() ? m->second : "#" + g.at("manifiesto");
        const auto p = numero_por_id.find(g.at("padre"));
        // A padre that matches no guide id, such as "<null>", is kept as it stands.
        const std::string padre = p != numero_por_id.end() ? "guia " + p->second : g.at("padre");
        lineas.push_back("CONOCIMIENTOS " + manifiesto + " " + g.at("numero") + " | padre=" + padre + "; " +
                         columnas(g, {"id", "manifiesto", "numero", "padre"}));
    }
    for (const char* detalle : {"CONOC_PAGOS", "CONOC_MERCADERIAS"})
        for (const Fila& d : tabla(db, detalle)) {
            const auto g = numero_por_id.find(d.at("idcono"));
            // A detail row whose idcono matches no guide is written under "sin guia #<idcono>".
            const std::string numero = g != numero_por_id.end() ? g->second : "sin guia #" + d.at("idcono");
            lineas.push_back(std::string(detalle) + " " + numero + " | " + columnas(d, {"idcono"}));
        }
    for (const auto& [numero, filas] : filas_por_numero)
        lineas.push_back("FILAS " + numero + " | " + std::to_string(filas));
    // Equal lines are kept after sorting, so a duplicated row still shows up twice.
    std::sort(lineas.begin(), lineas.end());
    return lineas;
}

std::vector<std::string> listo_carpetas(const std::vector<std::pair<std::string, std::string>>& carpetas) {
    std::vector<std::string> nombres;
    for (const auto& [etiqueta, carpeta] : carpetas) {
        std::error_code ec;
        // A missing folder is skipped; the error_code keeps exists from throwing.
        if (!fs::exists(carpeta, ec)) continue;
        for (fs::recursive_directory_iterator it(carpeta, ec), fin; it != fin; it.increment(ec)) {
            const std::string debajo = fs::relative(it->path(), carpeta).string();
            // Example: etiqueta "entrada" with carpeta/sub/a.xml gives "entrada/sub/a.xml", and
            // the folder sub gives "entrada/sub/".
            nombres.push_back(etiqueta + "/" + debajo + (it->is_directory() ? "/" : ""));
        }
    }
    std::sort(nombres.begin(), nombres.end());
    return nombres;
}

namespace {

// What comes before " | ": the row a line stands for (a manifest, a guide on its manifest, the
// lines of a guide number).
std::string clave(const std::string& linea) {
    const std::size_t barra = linea.find(" | ");
    // A line without " | " is entirely its own key.
    return barra == std::string::npos ? linea : linea.substr(0, barra);
}

std::vector<std::string> columnas_de(const std::string& linea) {
    std::vector<std::string> cols;
    const std::size_t barra = linea.find(" | ");
    if (barra == std::string::npos) return cols;
    // Example: "X | a=1; b=2" yields "a=1", then "b=2" with fin at the end; desde then passes
    // size() and the loop stops.
    for (std::size_t desde = barra + 3; desde <= linea.size();) {
        const std::size_t fin = std::min(linea.find("; ", desde), linea.size());
        cols.push_back(linea.substr(desde, fin - desde));
        desde = fin + 2;
    }
    return cols;
}

std::string recorto(const std::string& linea) {
    constexpr std::size_t kLargo = 400;
    // Lines longer than 400 characters are cut to 400 and get "..." appended.
    return linea.size() <= kLargo ? linea : linea.substr(0, kLargo) + "...";
}

} // namespace

std::string diferencias(const std::vector<std::string>& esperadas, const std::vector<std::string>& halladas,
                        std::size_t maximo) {
    // set_difference needs sorted input and counts repeats, so a line twice in halladas but once
    // in esperadas leaves one copy in sobran.
    std::vector<std::string> a = esperadas, b = halladas, faltan, sobran;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(faltan));
    std::set_difference(b.begin(), b.end(), a.begin(), a.end(), std::back_inserter(sobran));
    std::map<std::string, int> veces_faltan, veces_sobran;
    for (const std::string& l : faltan)
        ++veces_faltan[clave(l)];
    for (const std::string& l : sobran)
        ++veces_sobran[clave(l)];
    std::vector<std::string> salida;
    // A row that is there in both but differs: only the columns that changed.
    for (const std::string& f : faltan) {
        const std::string k = clave(f);
        // A pair is formed only when exactly one missing and one extra line share the key;
        // otherwise each line is printed whole.
        if (veces_faltan[k] != 1 || veces_sobran[k] != 1) {
            salida.push_back("- " + recorto(f));
            continue;
        }
        // This find_if always succeeds, because veces_sobran[k] is 1 here.
        const std::string& h =
            *std::find_if(sobran.begin(), sobran.end(), [&](const std::string& l) { return clave(l) == k; });
        const std::vector<std::string> antes = columnas_de(f), ahora = columnas_de(h);
        std::string cambios;
        // Columns are compared by position, so an added column shifts every later one and each of
        // them shows as changed.
        for (std::size_t i = 0; i < std::max(antes.size(), ahora.size()); ++i) {
            const std::string x = i < antes.size() ? antes[i] : "", y = i < ahora.size() ? ahora[i] : "";
            if (x == y) continue;
            const std::size_t igual = x.find('=');
            // Same column: its name once.
            const bool misma = igual != std::string::npos && y.compare(0, igual + 1, x, 0, igual + 1) == 0;
            cambios += (cambios.empty() ? "" : ", ") +
                       (misma ? x.substr(0, igual) + ": " + x.substr(igual + 1) + " -> " + y.substr(igual + 1)
                              : x + " -> " + y);
        }
        salida.push_back("~ " + k + ": " + cambios);
    }
    for (const std::string& l : sobran)
        if (veces_faltan[clave(l)] != 1 || veces_sobran[clave(l)] != 1) salida.push_back("+ " + recorto(l));
    std::ostringstream o;
    for (std::size_t i = 0; i < salida.size() && i < maximo; ++i)
        o << salida[i] << "\n";
    // Example: 65 output lines with maximo 60 print 60 lines, then "... y 5 lineas mas".
    if (salida.size() > maximo) o << "... y " << (salida.size() - maximo) << " lineas mas\n";
    return o.str();
}

} // namespace rez::test
