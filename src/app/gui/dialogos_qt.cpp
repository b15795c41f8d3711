#include "app/gui/dialogos_qt.h"

#include <QMessageBox>

namespace rez {

namespace {
// Messages quote names and texts read from files: shown as written, never as rich text that
// could style, hide or link anything.
int muestro(QWidget* padre, QMessageBox::Icon icono, const QString& titulo, const std::string& s,
            QMessageBox::StandardButtons botones, QMessageBox::StandardButton omision) {
    QMessageBox caja(icono, titulo, QString::fromStdString(s), botones, padre);
    caja.setTextFormat(Qt::PlainText);
    caja.setDefaultButton(omision);
    return caja.exec();
}
} // namespace

void DialogosQt::error(const std::string& s) {
    if (antes_) antes_();
    muestro(padre_, QMessageBox::Critical, QStringLiteral("Error"), s, QMessageBox::Ok, QMessageBox::Ok);
}

bool DialogosQt::confirmacion(const std::string& s) {
    if (antes_) antes_();
    return muestro(padre_, QMessageBox::Question, QStringLiteral("Confirmación"), s,
                   QMessageBox::Ok | QMessageBox::No, QMessageBox::No) == QMessageBox::Ok;
}

} // namespace rez
