// The lines of the statements written out by hand: an insert whose values go one a line, and
// an update whose assignments go one a line. The text is sent as built, so every caller gets
// exactly the lines it wrote before: the head line as given, then "," at the end of each line
// of the list but the last.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

namespace rez {

// `cabeza` ("insert into T (a,b) values (") and one value a line; the last closes with ")".
std::vector<std::string> lineas_insert(const std::string& cabeza, std::initializer_list<std::string> valores);
// `cabeza` ("update T"), one assignment a line (the first may carry "set "), then the lines of
// the condition as given.
std::vector<std::string> lineas_update(const std::string& cabeza,
                                       std::initializer_list<std::string> asignaciones,
                                       std::initializer_list<std::string> condicion = {});
// The same, for assignments chosen at run time.
std::vector<std::string> lineas_update(const std::string& cabeza,
                                       const std::vector<std::string>& asignaciones,
                                       const std::vector<std::string>& condicion);

} // namespace rez
