/*
 * Builds SQL statements as vectors of text lines. One template writes the head line, then each
 * item on its own line. Each item but the last gets a trailing ",", and the last gets a closing
 * text. The update overloads pass an empty closing and then append the condition lines unchanged.
 */
#include "db/lineas_sql.h"

namespace rez {

namespace {

// The head, then the items one a line: "," after each but the last, `cierre` after the last.
template <class Items>
std::vector<std::string> lista(const std::string& cabeza, const Items& items, const char* cierre) {
    std::vector<std::string> lineas;
    lineas.reserve(items.size() + 1);
    lineas.push_back(cabeza);
    std::size_t resto = items.size();
    for (const std::string& item : items)
        lineas.push_back(item + (--resto == 0 ? cierre : ","));
    return lineas;
}

} // namespace

std::vector<std::string> lineas_insert(const std::string& cabeza,
                                       std::initializer_list<std::string> valores) {
    return lista(cabeza, valores, ")");
}

std::vector<std::string> lineas_update(const std::string& cabeza,
                                       std::initializer_list<std::string> asignaciones,
                                       std::initializer_list<std::string> condicion) {
    // With an empty closing, the last assignment ends bare, ready for the condition lines.
    std::vector<std::string> lineas = lista(cabeza, asignaciones, "");
    lineas.insert(lineas.end(), condicion.begin(), condicion.end());
    return lineas;
}

std::vector<std::string> lineas_update(const std::string& cabeza,
                                       const std::vector<std::string>& asignaciones,
                                       const std::vector<std::string>& condicion) {
    std::vector<std::string> lineas = lista(cabeza, asignaciones, "");
    lineas.insert(lineas.end(), condicion.begin(), condicion.end());
    return lineas;
}

} // namespace rez
