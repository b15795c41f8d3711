/*
 * A window-modal progress dialog whose label and bar the work updates through muestro. The button,
 * Escape and closing all end in reject, which marks the dialog cancelled once and emits cancelo.
 * The dialog stays up until the work hides it.
 */
#include "app/gui/dialogo_avance.h"

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace rez {

DialogoAvance::DialogoAvance(const QString& titulo, QWidget* padre) : QDialog(padre) {
    setObjectName(QStringLiteral("dlgAvance"));
    setWindowTitle(titulo);
    setWindowModality(Qt::WindowModal);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* vertical = new QVBoxLayout(this);
    texto = new QLabel(QStringLiteral("Preparando..."), this);
    texto->setObjectName(QStringLiteral("lblAvance"));
    // File names come from outside: shown as written.
    texto->setTextFormat(Qt::PlainText);
    texto->setMinimumWidth(360);
    vertical->addWidget(texto);
    barra = new QProgressBar(this);
    barra->setObjectName(QStringLiteral("barraAvance"));
    // A 0..0 range shows a busy bar until a total is known.
    barra->setRange(0, 0);
    vertical->addWidget(barra);
    auto* botones = new QDialogButtonBox(this);
    btnCancelar = botones->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    btnCancelar->setAutoDefault(false);
    vertical->addWidget(botones);
    connect(btnCancelar, &QPushButton::clicked, this, &DialogoAvance::reject);
}

void DialogoAvance::muestro(const QString& que, int hecho, int total) {
    // After a cancel the label keeps the cancelling text instead of the work's next file.
    if (!cancelado_ && !que.isEmpty()) texto->setText(que);
    // A total of zero or less turns the bar back to busy; 3 of 10 shows 30%.
    barra->setRange(0, total > 0 ? total : 0);
    if (total > 0) barra->setValue(hecho);
}

void DialogoAvance::reject() {
    // Stays up until the work has stopped: the window must stay closed to input until then.
    if (cancelado_) return;
    // Set before emitting, so a second press or close returns at once and cancelo fires only once.
    cancelado_ = true;
    btnCancelar->setEnabled(false);
    texto->setText(QStringLiteral("Cancelando: se termina la guía o el archivo en curso..."));
    emit cancelo();
}

void DialogoAvance::closeEvent(QCloseEvent* e) {
    // The close is refused and treated as a cancel; the dialog stays shown.
    e->ignore();
    reject();
}

} // namespace rez
