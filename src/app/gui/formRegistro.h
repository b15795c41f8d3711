// The daily run log in the window, read-only: a day chosen among the files kept (today first),
// read again with F5, so that the operator sees what the unattended runs did.
#pragma once

#include <QDialog>

class QComboBox;
class QPlainTextEdit;

namespace rez {

class TfrmRegistro : public QDialog {
    Q_OBJECT
public:
    explicit TfrmRegistro(QWidget* parent = nullptr);

    QComboBox* dias = nullptr;
    QPlainTextEdit* texto = nullptr;

public slots:
    // Lists the days kept again and shows the chosen one (the newest when none was chosen or
    // the chosen day is gone).
    void recargo();

private:
    void muestro_dia();
};

} // namespace rez
