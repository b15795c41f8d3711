#include "app/gui/dialogos_qt.h"

#include <QMessageBox>

namespace rez {

void DialogosQt::error(const std::string& s) {
    if (antes_) antes_();
    QMessageBox::critical(padre_, QStringLiteral("Error"), QString::fromStdString(s), QMessageBox::Ok);
}

bool DialogosQt::confirmacion(const std::string& s) {
    if (antes_) antes_();
    return QMessageBox::question(padre_, QStringLiteral("Confirmación"), QString::fromStdString(s),
                                 QMessageBox::Ok | QMessageBox::No, QMessageBox::No) == QMessageBox::Ok;
}

} // namespace rez
