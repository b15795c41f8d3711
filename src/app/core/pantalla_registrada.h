// The operator's screen with every log line also kept in the daily run log.
#pragma once

#include "app/core/registro_diario.h"
#include "importers/trabajo.h"

namespace rez {

class PantallaRegistrada : public Pantalla {
public:
    PantallaRegistrada(Pantalla& pantalla, RegistroDiario& registro)
        : pantalla_(pantalla), registro_(registro) {}

    void muestroDato(const std::string& texto) override {
        pantalla_.muestroDato(texto);
        registro_.escribo(texto);
    }
    // The pane is cleared for each batch; the daily file keeps every line.
    void limpio_log() override { pantalla_.limpio_log(); }
    void limpio_lista() override { pantalla_.limpio_lista(); }
    void agrego_fila(const std::string& guia, const std::string& destino) override {
        pantalla_.agrego_fila(guia, destino);
    }
    void progreso(int hecho, int total) override { pantalla_.progreso(hecho, total); }
    void progreso_texto(const std::string& texto) override { pantalla_.progreso_texto(texto); }
    bool muestra_estado() const override { return pantalla_.muestra_estado(); }
    void marco_fila(const std::string& guia, int estado, const std::vector<std::string>& mensajes,
                    bool ya_existe) override {
        pantalla_.marco_fila(guia, estado, mensajes, ya_existe);
    }

private:
    Pantalla& pantalla_;
    RegistroDiario& registro_;
};

} // namespace rez
