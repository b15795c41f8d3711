// The run log that stays: every log line of a start, a batch or a save run is also appended to
// the file of the local date on which it is written, registro/AAAA-MM-DD.log in the state
// folder, as "HH:MM:SS [clase] texto", so that an office can answer what happened yesterday.
// Writing it never stops the work: the first failure is said once, and the run goes on.
#pragma once

#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace rez {

// The folder of the daily files: "registro" in the state folder.
std::string carpeta_registro();
// The day of a daily file's name "AAAA-MM-DD.log" as a date's day number (days from 1899-12-30);
// false when the name is not one (another file the folder may hold is never taken for one).
bool dia_de_archivo(const std::string& nombre, long& dia);
// The daily files of `carpeta` ("AAAA-MM-DD.log"), newest first; nothing is created.
std::vector<std::string> archivos_de_registro(const std::string& carpeta);

class RegistroDiario {
public:
    RegistroDiario() = default;
    ~RegistroDiario();
    RegistroDiario(const RegistroDiario&) = delete;
    RegistroDiario& operator=(const RegistroDiario&) = delete;

    // What the lines written from now on belong to: "inicio", a kind as --lote writes it, or
    // "importar".
    void clase(std::string clase) { clase_ = std::move(clase); }
    // Who hears the first failure to write; without one it is not said.
    void al_fallar(std::function<void(const std::string&)> aviso) { aviso_ = std::move(aviso); }
    void escribo(const std::string& texto) { escribo_como(clase_, texto); }
    // A line of `clase` without changing what the next lines belong to: a save run's summary
    // of each kind it saved.
    void escribo_como(const std::string& clase, const std::string& texto);
    // Removes the daily files whose name's date is more than `dias` days before the local date
    // of `ahora`.
    void limpio_viejos(std::time_t ahora, int dias = 90);

private:
    // Opens the file of `fecha` (AAAA-MM-DD), creating the folder; false with `motivo` set.
    bool abro(const std::string& fecha, std::string& motivo);
    void fallo(const std::string& motivo);

    std::string clase_ = "inicio";
    std::function<void(const std::string&)> aviso_;
    int fd_ = -1;
    std::string fecha_abierta_;
    bool avisado_ = false;
};

} // namespace rez
