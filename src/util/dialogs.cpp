#include "util/dialogs.h"

#include "util/text.h"

#include <iostream>

namespace rez {

namespace {

// Without a window: one line per message on standard error, and every question answered "No".
class DialogosConsola : public Dialogos {
public:
    void error(const std::string& s) override { escribo(s); }
    bool confirmacion(const std::string& s) override {
        escribo(s);
        return false;
    }

private:
    static void escribo(const std::string& s) {
        // One line, and no control character of a file's text reaches the terminal.
        std::cerr << limpio_linea_log(s) << std::endl;
    }
};

DialogosConsola g_consola;
Dialogos* g_dialogos = nullptr;

} // namespace

void set_dialogos(Dialogos* d) {
    g_dialogos = d;
}

Dialogos& dialogos() {
    return g_dialogos ? *g_dialogos : g_consola;
}

void error(const std::string& s) {
    dialogos().error(s);
}

bool Confirmacion(const std::string& s) {
    return dialogos().confirmacion(s);
}

void advierto(const std::string& s) {
    dialogos().advertencia(s);
}

bool pregunto(const std::string& s) {
    return dialogos().pregunta(s);
}

} // namespace rez
