// The kill points of a run (src/util/corte_prueba.h) as a test sees them: the trace an
// uninterrupted run writes, the points chosen from it, and the variables that ask for them.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace rez::test {

// One line of the trace: the `vez`-th occurrence of `evento`, and what the program said of it.
struct Evento {
    std::string evento;
    long vez = 0;
    std::string detalle;
    // What REZ_CORTE takes to end the program right after it: "evento:vez".
    std::string pedido() const { return evento + ":" + std::to_string(vez); }
};

// The trace file a run wrote through REZ_CORTE_TRAZA; a line that does not read as one ends
// the test (the program and the test disagree on the format).
std::vector<Evento> leo_traza(const std::string& ruta);

// The points to kill a run at, in trace order, each once: every file move ("renombre"),
// manifest commit ("manifiesto") and file state written ("estado"); the first and the last
// saved guide ("guia") of each file, by the files its detail names; and `al_azar` more drawn
// from the whole trace with `semilla`.
std::vector<Evento> elijo_cortes(const std::vector<Evento>& traza, unsigned semilla, int al_azar);

// REZ_CORTE_SEMILLA when set (to replay a failure), otherwise a fresh one.
unsigned semilla_de_cortes();

// Sets an environment variable of this process (the programs it starts inherit it) and puts
// back what it held when it goes out of scope; std::nullopt unsets it meanwhile.
class VariableDeEntorno {
public:
    VariableDeEntorno(std::string nombre, const std::optional<std::string>& valor);
    ~VariableDeEntorno();
    VariableDeEntorno(const VariableDeEntorno&) = delete;
    VariableDeEntorno& operator=(const VariableDeEntorno&) = delete;

private:
    std::string nombre_;
    std::optional<std::string> antes_;
};

} // namespace rez::test
