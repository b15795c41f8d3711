// A headless program whose standard output is a small pipe the test reads: once the test stops
// reading, the program stops at its next log line, between two steps (a guide's line is written
// once that guide is committed), for as long as the test wishes. No timing is involved.
#pragma once

#include "proceso.h"

#include <string>
#include <thread>
#include <vector>

namespace rez::test {

class SalidaRetenida {
public:
    explicit SalidaRetenida(const std::vector<std::string>& argumentos);
    ~SalidaRetenida();
    SalidaRetenida(const SalidaRetenida&) = delete;
    SalidaRetenida& operator=(const SalidaRetenida&) = delete;

    int pid() const { return pid_; }
    // Reads its output until `que` has been written `veces` times, then stops reading: the
    // program is held at a later log line. False when it ended first.
    bool retengo_tras(const std::string& que, int veces = 1);
    // Reads on, so that it goes on; then waits for its end and collects what it did.
    Corrida suelto_y_espero(int segundos);

private:
    // Reads what is available (waiting at most `ms`), appends it to the output file; false at
    // the end of the output.
    bool leo(int ms);

    int pid_ = -1;
    int tubo_ = -1;
    std::string leido_;
};

} // namespace rez::test
