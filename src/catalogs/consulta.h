// The few moves every catalog makes with its own query object: replace the statement (closing
// any open cursor first), open or execute it, and read the first row.
#pragma once

#include "catalogs/filas.h"
#include "db/ImpQuery.h"

#include <functional>
#include <string>
#include <vector>

namespace rez::catalogo {

// The lines of a statement: written in place, or built (db/lineas_sql.h).
using Lineas = const std::vector<std::string>&;

// Closes the cursor and puts the lines as the new statement, one line each.
void preparo(TImpQuery& q, Lineas lineas);
void abro(TImpQuery& q, Lineas lineas);
void ejecuto(TImpQuery& q, Lineas lineas);
// Schema steps whose failure must not stop start-up ("already exists", an unknown dialect):
// the database error is swallowed and false returned.
bool ejecuto_protegido(TImpQuery& q, Lineas lineas);
// "create [unique] index `indice` on `tabla` (`columnas`)", protected, only when the table has
// no index of that name: on PostgreSQL a CREATE that fails still waits for, and then holds, a
// lock on the table behind which every other program's save waits.
void creo_indice_si_falta(TImpQuery& q, const std::string& sentencia, const std::string& indice,
                          const std::string& tabla);
// A schema step whose failure stops start-up, after a presence test found its column missing.
// Another program starting at the same moment may have added it in between: when the
// statement fails and `ya_esta` now finds it, the step is done; any other failure is raised.
void ejecuto_si_sigue_faltando(TImpQuery& q, Lineas lineas, const std::function<bool()>& ya_esta);
// Presence test of a table or column: whether the statement opens. The cursor stays open.
bool abre(TImpQuery& q, Lineas lineas);

// A text to be matched exactly, between apostrophes: its own apostrophes doubled (and its
// backslashes, on an engine that reads them as escapes), nothing trimmed or blanked.
std::string literal_exacto(const TImpQuery& q, const std::string& s);

// The first row's field, or the neutral value when the result is empty.
std::string primer_texto(const TImpQuery& q, const std::string& campo, const std::string& si_no_hay = "");
long long primer_entero(const TImpQuery& q, const std::string& campo, long long si_no_hay = 0);
double primer_real(const TImpQuery& q, const std::string& campo);

// Every row of the open result, from the current one: code and name, or one column.
std::vector<CodigoNombre> filas(TImpQuery& q, const std::string& campo_codigo,
                                const std::string& campo_nombre);
std::vector<std::string> columna(TImpQuery& q, const std::string& campo);

} // namespace rez::catalogo
