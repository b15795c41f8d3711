// The progress of a batch or a save run: window-modal over the main window, so that nothing the
// operator clicks or types there while the work runs is acted on, during the work or after it.
// "Cancelar" (or Escape, or closing it) asks the work to stop; the work closes the dialog itself.
#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace rez {

class DialogoAvance : public QDialog {
    Q_OBJECT
public:
    DialogoAvance(const QString& titulo, QWidget* padre);

    QLabel* texto = nullptr;
    QProgressBar* barra = nullptr;
    QPushButton* btnCancelar = nullptr;

    void muestro(const QString& que, int hecho, int total);
    bool cancelado() const { return cancelado_; }

signals:
    void cancelo();

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    bool cancelado_ = false;
};

} // namespace rez
