// Shared pieces of the guide and manifest tests: a fresh courier database with the catalogs
// a guide consults, a recorder of statements, and dialogs that keep their messages.
#pragma once

#include "catalogs/configuracion.h"
#include "catalogs/dex.h"
#include "courier_db.h"
#include "model/conoc_base.h"
#include "dialogos_grabados.h"

#include <memory>
#include <string>
#include <vector>

namespace rez::test {

class ModelTest : public CourierDbTest {
protected:
    void SetUp() override {
        CourierDbTest::SetUp();
        if (IsSkipped()) return;
        conf = std::make_unique<configuracion>(db);
        dex = std::make_unique<DEX>(db);
        entorno_ = {conf.get(), dex.get()};
        set_dialogos(&dialogos);
    }
    void TearDown() override {
        set_dialogos(nullptr);
        db.observer = nullptr;
        dex.reset();
        conf.reset();
        CourierDbTest::TearDown();
    }
    const entorno_guia& entorno() const { return entorno_; }

    // Records the text of every statement sent from now on.
    std::vector<std::string>& grabar() {
        sentencias.clear();
        db.observer = [this](const StatementEvent& ev) { sentencias.push_back(ev.text); };
        return sentencias;
    }

    std::unique_ptr<configuracion> conf;
    std::unique_ptr<DEX> dex;
    entorno_guia entorno_;
    DialogosGrabados dialogos;
    std::vector<std::string> sentencias;
};

} // namespace rez::test
