// The error and confirmation boxes with every message also kept in the daily run log, under the
// kind the log is writing for: what stopped a run (a bad folder, a failed start-up step, a lost
// database) is in the day's file, not only on standard error or in a box nobody saw.
#pragma once

#include "app/core/registro_diario.h"
#include "util/dialogs.h"
#include "util/text.h"

namespace rez {

class DialogosRegistrados : public Dialogos {
public:
    // Wraps the boxes installed now, and installs itself until it goes.
    explicit DialogosRegistrados(RegistroDiario& registro) : registro_(registro), previos_(&dialogos()) {
        set_dialogos(this);
    }
    ~DialogosRegistrados() override {
        if (&dialogos() == this) set_dialogos(previos_);
    }
    DialogosRegistrados(const DialogosRegistrados&) = delete;
    DialogosRegistrados& operator=(const DialogosRegistrados&) = delete;

    void error(const std::string& s) override {
        registro_.escribo(limpio_linea_log(s));
        previos_->error(s);
    }
    bool confirmacion(const std::string& s) override {
        registro_.escribo(limpio_linea_log(s));
        return previos_->confirmacion(s);
    }
    void advertencia(const std::string& s) override {
        registro_.escribo(limpio_linea_log(s));
        previos_->advertencia(s);
    }
    bool pregunta(const std::string& s) override {
        registro_.escribo(limpio_linea_log(s));
        return previos_->pregunta(s);
    }

private:
    RegistroDiario& registro_;
    Dialogos* previos_;
};

} // namespace rez
