// The modal boxes of the system as Qt message boxes, with Spanish buttons.
#pragma once

#include "util/dialogs.h"

#include <QMessageBox>
#include <functional>

class QWidget;

namespace rez {

// A box with `texto` shown as written (never as rich text), the standard buttons `botones`
// labelled in Spanish ("Aceptar", "Sí", "No", "Cancelar") and `omision` as the default one. The
// button chosen.
QMessageBox::StandardButton muestro_caja(QWidget* padre, QMessageBox::Icon icono, const QString& titulo,
                                         const QString& texto, QMessageBox::StandardButtons botones,
                                         QMessageBox::StandardButton omision);
class DialogosQt : public Dialogos {
public:
    // `antes` runs before each box is shown: the window brings its log up to date, so that the
    // box never hides lines written before it.
    DialogosQt(QWidget* padre, std::function<void()> antes) : padre_(padre), antes_(std::move(antes)) {}
    void error(const std::string& s) override;
    bool confirmacion(const std::string& s) override;
    void advertencia(const std::string& s) override;
    // "Sí" and "No", "No" the default.
    bool pregunta(const std::string& s) override;

private:
    QWidget* padre_;
    std::function<void()> antes_;
};

} // namespace rez
