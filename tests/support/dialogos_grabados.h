// Modal boxes for the tests: they keep their messages and answer confirmations as told.
#pragma once

#include "util/dialogs.h"

#include <string>
#include <vector>

namespace rez::test {

class DialogosGrabados : public Dialogos {
public:
    void error(const std::string& s) override { errores.push_back(s); }
    bool confirmacion(const std::string& s) override {
        confirmaciones.push_back(s);
        return respuesta;
    }
    void advertencia(const std::string& s) override { advertencias.push_back(s); }
    bool pregunta(const std::string& s) override {
        preguntas.push_back(s);
        return respuesta;
    }
    std::vector<std::string> errores;
    std::vector<std::string> confirmaciones;
    std::vector<std::string> advertencias;
    std::vector<std::string> preguntas;
    bool respuesta = true;
};

} // namespace rez::test
