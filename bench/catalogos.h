// What the reference tables in memory save: a JRX batch and its save run with the tables
// answered from memory against the same run with every look-up sent as its statement
// (REZ_BENCH_SIN=memoria, in a build with REZ_BENCH_MECANISMOS), in alternating turns.
#pragma once

#include "base_bench.h"

#include <string>

namespace rez::bench {

// `turnos` turns of both settings on a copy of the template of `m` recorded guides, `n` guides
// in the file; each run in a child process. Returns the Markdown table (best turn of each
// setting: ms per guide, statements per guide, and the ratio without ÷ with).
std::string comparo_catalogos(const std::string& carpeta, const Motor& motor, int n, long long m, int turnos,
                              bool& bien);

} // namespace rez::bench
