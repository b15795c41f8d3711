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
    std::vector<std::string> errores;
    std::vector<std::string> confirmaciones;
    bool respuesta = true;
};

} // namespace rez::test
