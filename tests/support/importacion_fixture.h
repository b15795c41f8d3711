// A run as the window holds it, on a fresh courier database: the process-wide objects
// created as at start-up, a screen that keeps what it is shown, and the working fields.
#pragma once

#include "app/core/objetos.h"
#include "courier_db.h"
#include "importers/trabajo.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace rez::test {

class PantallaGrabada : public Pantalla {
public:
    void muestroDato(const std::string& texto) override { log.push_back(texto); }
    void limpio_log() override { log.clear(); }
    void limpio_lista() override { lista.clear(); }
    void agrego_fila(const std::string& guia, const std::string& destino) override {
        lista.push_back({guia, destino});
    }
    std::vector<std::string> log;
    std::vector<std::pair<std::string, std::string>> lista;
};

class ImportacionTest : public CourierDbTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A fresh folder for the test's source files.
    std::string carpeta(const std::string& nombre);
    // Writes `contenido` to `carpeta`/`archivo` as bytes.
    static void escribo(const std::string& carpeta, const std::string& archivo, const std::string& contenido);

    ObjetosProceso obj;
    PantallaGrabada pantalla;
    std::unique_ptr<Trabajo> w;
};

} // namespace rez::test
