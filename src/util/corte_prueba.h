// Kill points for the process tests: the test names an event and its occurrence, the program
// dies there as a power cut would leave it, and the next run must end as an uninterrupted one.
#pragma once

#include <string>

namespace rez {

// Test builds only. REZ_CORTE="evento:n" ends the process with SIGKILL right after the n-th
// occurrence of `evento` (1-based); REZ_CORTE_TRAZA=ruta appends one line per occurrence:
// "<evento>\t<n>\t<detalle>" (flushed and fsynced before any kill); REZ_CORTE_PAUSA="evento:n"
// stops the process (SIGSTOP) right after that occurrence, for the test to hold what it needs
// and let it go on with SIGCONT.
// Only the program as its build folder holds it reads the variables: an installed copy (the
// package is made from a build with tests) never does, and outside a test build this does
// nothing at all.
void punto_de_corte(const char* evento, const std::string& detalle = "");

} // namespace rez
