// Locks held until the end of the current transaction, for a check followed by a write that
// another program may be making at the same moment (the same manifest saved by two operators,
// the same guide taken over by two, an index replaced by two starts). A SQLite write
// transaction already holds the database's one write lock, so on SQLite they add nothing; on
// PostgreSQL a name is an advisory lock, which only the programs that take it wait for, and a
// row is locked as any update of it would lock it.
#pragma once

#include "db/ImpQuery.h"

#include <string>

namespace rez {

// Waits until no other transaction holds the lock named by `espacio` and `nombre`, then holds it.
// Outside a transaction it would end with the statement: callers open one first.
void bloqueo_nombre(TImpQuery& q, const std::string& espacio, const std::string& nombre);

// Waits until no other transaction holds row `valor` of `tabla` (its key column `clave`), then
// holds it, so that what is read of it next stays as read until this transaction ends.
void bloqueo_fila(TImpQuery& q, const std::string& tabla, const std::string& clave, long long valor);

// The 32-bit key of a name for the server's advisory locks (the same on every machine).
int clave_de_bloqueo(const std::string& nombre);

} // namespace rez
