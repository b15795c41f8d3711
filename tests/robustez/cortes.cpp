/*
 * Reads the kill-point trace that an uninterrupted run writes, chooses from it the points at which
 * later runs are killed, supplies the seed for the random share of those points, and sets an
 * environment variable for the length of a scope. leo_traza turns each tab-separated line into an
 * Evento, elijo_cortes returns a subset of those events in trace order, and semilla_de_cortes
 * gives its seed.
 */
#include "cortes.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <stdexcept>

namespace rez::test {

// A line needs at least two tabs (event, count, detail), and the detail keeps any later tabs;
// std::stol throws on a count that is not a number, and a file that cannot be opened yields an
// empty trace.
std::vector<Evento> leo_traza(const std::string& ruta) {
    std::ifstream in(ruta);
    std::vector<Evento> traza;
    std::string linea;
    while (std::getline(in, linea)) {
        const std::size_t a = linea.find('\t');
        // With no first tab, b stays npos, so the single check below catches both missing tabs.
        const std::size_t b = a == std::string::npos ? a : linea.find('\t', a + 1);
        if (b == std::string::npos) throw std::runtime_error("linea de traza ilegible: " + linea);
        Evento e;
        e.evento = linea.substr(0, a);
        e.vez = std::stol(linea.substr(a + 1, b - a - 1));
        e.detalle = linea.substr(b + 1);
        traza.push_back(std::move(e));
    }
    return traza;
}

namespace {
// The files a saved guide came from: the detail is "<numero>\t<file>,<file>...".
std::vector<std::string> archivos_de_guia(const std::string& detalle) {
    std::vector<std::string> archivos;
    const std::size_t tab = detalle.find('\t');
    if (tab == std::string::npos) return archivos;
    std::string resto = detalle.substr(tab + 1);
    // Clamping the comma to the size makes the text after the last comma count as a segment, and
    // empty segments are dropped: "a,,b" gives "a" and "b".
    for (std::size_t desde = 0; desde <= resto.size();) {
        const std::size_t coma = std::min(resto.find(',', desde), resto.size());
        if (coma > desde) archivos.push_back(resto.substr(desde, coma - desde));
        desde = coma + 1;
    }
    return archivos;
}
} // namespace

std::vector<Evento> elijo_cortes(const std::vector<Evento>& traza, unsigned semilla, int al_azar) {
    std::set<std::size_t> elegidos;
    std::map<std::string, std::pair<std::size_t, std::size_t>> guias_de_archivo; // first, last
    for (std::size_t i = 0; i < traza.size(); ++i) {
        const std::string& e = traza[i].evento;
        if (e == "renombre" || e == "manifiesto" || e == "estado") elegidos.insert(i);
        if (e != "guia") continue;
        for (const std::string& archivo : archivos_de_guia(traza[i].detalle)) {
            // The first guide naming a file sets both ends to i; each later one moves only the
            // last.
            auto [it, nuevo] = guias_de_archivo.try_emplace(archivo, i, i);
            if (!nuevo) it->second.second = i;
        }
    }
    for (const auto& [archivo, extremos] : guias_de_archivo) {
        elegidos.insert(extremos.first);
        elegidos.insert(extremos.second);
    }
    std::vector<std::size_t> todos(traza.size());
    for (std::size_t i = 0; i < todos.size(); ++i)
        todos[i] = i;
    std::vector<std::size_t> sorteados;
    // When al_azar exceeds the trace size, std::sample returns every index.
    std::sample(todos.begin(), todos.end(), std::back_inserter(sorteados), al_azar, std::mt19937(semilla));
    elegidos.insert(sorteados.begin(), sorteados.end());
    std::vector<Evento> cortes;
    // A std::set iterates in ascending order, so the cuts follow the trace with no duplicates even
    // when a drawn index is also a fixed one.
    for (std::size_t i : elegidos)
        cortes.push_back(traza[i]);
    return cortes;
}

unsigned semilla_de_cortes() {
    const char* pedida = std::getenv("REZ_CORTE_SEMILLA");
    if (pedida != nullptr && std::string(pedida) == "aleatoria") return std::random_device{}();
    // std::stoul throws on text that is not a number.
    if (pedida != nullptr && *pedida != '\0') return static_cast<unsigned>(std::stoul(pedida));
    // A run of the suite is repeatable: the same sample each time unless the variable asks for
    // another (REZ_CORTE_SEMILLA=aleatoria draws one).
    return 1;
}

VariableDeEntorno::VariableDeEntorno(std::string nombre, const std::optional<std::string>& valor)
    : nombre_(std::move(nombre)) {
    // The earlier value is kept so that the destructor can put it back; if the variable was unset,
    // antes_ stays empty.
    if (const char* v = std::getenv(nombre_.c_str())) antes_ = v;
    if (valor)
        ::setenv(nombre_.c_str(), valor->c_str(), 1);
    else
        ::unsetenv(nombre_.c_str());
}

VariableDeEntorno::~VariableDeEntorno() {
    if (antes_)
        ::setenv(nombre_.c_str(), antes_->c_str(), 1);
    else
        ::unsetenv(nombre_.c_str());
}

} // namespace rez::test
