// The benchmark measures what each mechanism that lets several operators save at once costs a
// single one, by switching them off one at a time through the environment variable
// REZ_BENCH_SIN (a comma-separated list of names below). Only a build configured with
// REZ_BENCH_MECANISMOS (the benchmark's own) reads it; elsewhere every mechanism is always on.
#pragma once

namespace rez {

// "inmediata": SQLite write transactions take the write lock when they open.
// "reserva": PostgreSQL key reservation passes keys other savers hold.
// "fila": a taken-over guide's row is locked before it is read.
// "gemela": a guide read as new takes its number's lock and looks for the number saved
// meanwhile, inside its save.
// "diario": a saved guide's rows in the import journal, written in its transaction.
// "memoria": the reference tables the guides consult are answered from memory
// (catalogs/tabla_en_memoria.h); off, every look-up is its statement.
bool mecanismo_activo(const char* nombre);

} // namespace rez
