/*
 * Shows the Dialogos boxes as Qt message boxes through muestro_caja, which builds each box,
 * relabels its standard buttons in Spanish and runs it modally. Each of the four methods first
 * calls the `antes` hook and then maps the button chosen to its answer. confirmacion offers
 * Aceptar/No and pregunta offers Sí/No. Both make No the default, so Enter does not agree.
 */
#include "app/gui/dialogos_qt.h"

#include <QAbstractButton>

namespace rez {

QMessageBox::StandardButton muestro_caja(QWidget* padre, QMessageBox::Icon icono, const QString& titulo,
                                         const QString& texto, QMessageBox::StandardButtons botones,
                                         QMessageBox::StandardButton omision) {
    QMessageBox caja(icono, titulo, texto, botones, padre);
    // Messages quote names and texts read from files: shown as written, never as rich text that
    // could style, hide or link anything.
    caja.setTextFormat(Qt::PlainText);
    // The toolkit's own labels are English unless its translations are installed.
    const struct {
        QMessageBox::StandardButton boton;
        const char* texto;
    } kTextos[] = {{QMessageBox::Ok, "Aceptar"},
                   {QMessageBox::Yes, "Sí"},
                   {QMessageBox::No, "No"},
                   {QMessageBox::Cancel, "Cancelar"}};
    // caja.button is null for a button that is not among `botones`, so only the buttons shown are
    // relabelled.
    for (const auto& t : kTextos)
        if (QAbstractButton* b = caja.button(t.boton)) b->setText(QString::fromUtf8(t.texto));
    caja.setDefaultButton(omision);
    // exec blocks until the box is answered; its int is the StandardButton chosen.
    return static_cast<QMessageBox::StandardButton>(caja.exec());
}

void DialogosQt::error(const std::string& s) {
    if (antes_) antes_();
    muestro_caja(padre_, QMessageBox::Critical, QStringLiteral("Error"), QString::fromStdString(s), QMessageBox::Ok,
                 QMessageBox::Ok);
}

bool DialogosQt::confirmacion(const std::string& s) {
    if (antes_) antes_();
    // Anything other than Aceptar answers false.
    return muestro_caja(padre_, QMessageBox::Question, QStringLiteral("Confirmación"), QString::fromStdString(s),
                        QMessageBox::Ok | QMessageBox::No, QMessageBox::No) == QMessageBox::Ok;
}

void DialogosQt::advertencia(const std::string& s) {
    if (antes_) antes_();
    muestro_caja(padre_, QMessageBox::Warning, QStringLiteral("Atención"), QString::fromStdString(s), QMessageBox::Ok,
                 QMessageBox::Ok);
}

bool DialogosQt::pregunta(const std::string& s) {
    if (antes_) antes_();
    // Anything other than Sí answers false.
    return muestro_caja(padre_, QMessageBox::Question, QStringLiteral("Confirmación"), QString::fromStdString(s),
                        QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

} // namespace rez
