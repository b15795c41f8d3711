/*
 * A read-only viewer of the daily run log. A combo lists the days from the log files in the state
 * folder's "registro" subfolder, and the text pane below shows the chosen day. `recargo` refills
 * the combo, keeps the previously chosen day when it is still there, and then calls `muestro_dia`.
 * `muestro_dia` opens the file only if it is a regular file and shows its content scrolled to the
 * end. Both the "Actualizar" button and F5 call `recargo`.
 */
#include "app/gui/formRegistro.h"

#include "app/core/registro_diario.h"
#include "util/archivo_regular.h"
#include "util/carpetas.h"

#include <QComboBox>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>

namespace rez {

namespace {
QString carpeta() {
    return QString::fromStdString(state_folder_path() + "/registro");
}
} // namespace

TfrmRegistro::TfrmRegistro(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Registro diario"));
    setObjectName(QStringLiteral("frmRegistro"));
    auto* vertical = new QVBoxLayout(this);
    auto* arriba = new QHBoxLayout;
    arriba->addWidget(new QLabel(QStringLiteral("Día:"), this));
    dias = new QComboBox(this);
    dias->setObjectName(QStringLiteral("dias"));
    arriba->addWidget(dias);
    auto* releer = new QPushButton(QStringLiteral("Actualizar (F5)"), this);
    releer->setObjectName(QStringLiteral("btnActualizar"));
    arriba->addWidget(releer);
    arriba->addStretch();
    vertical->addLayout(arriba);
    texto = new QPlainTextEdit(this);
    texto->setObjectName(QStringLiteral("texto"));
    texto->setReadOnly(true);
    texto->setLineWrapMode(QPlainTextEdit::NoWrap);
    vertical->addWidget(texto, 1);
    connect(dias, &QComboBox::currentIndexChanged, this, [this] { muestro_dia(); });
    connect(releer, &QPushButton::clicked, this, &TfrmRegistro::recargo);
    auto* f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
    connect(f5, &QShortcut::activated, this, &TfrmRegistro::recargo);
    resize(760, 420);
    recargo();
}

void TfrmRegistro::recargo() {
    // The chosen day's file name is kept so that the same day stays selected after the refill.
    const QString elegido = dias->currentData().toString();
    {
        // Filled without showing each day on the way.
        const QSignalBlocker quieto(dias);
        dias->clear();
        for (const std::string& archivo : archivos_de_registro(carpeta().toStdString())) {
            const QString nombre = QString::fromStdString(archivo);
            // AAAA-MM-DD.log shown as DD/MM/AAAA.
            dias->addItem(nombre.mid(8, 2) + "/" + nombre.mid(5, 2) + "/" + nombre.left(4), nombre);
        }
        const int i = dias->findData(elegido);
        // When the old day is gone, the first entry is chosen. With no files the index stays -1,
        // so `currentData` is empty and `muestro_dia` shows the no-log message.
        dias->setCurrentIndex(i >= 0 ? i : 0);
    }
    // This call is explicit because the blocked signals kept `currentIndexChanged` from firing
    // during the refill.
    muestro_dia();
}

void TfrmRegistro::muestro_dia() {
    const QString nombre = dias->currentData().toString();
    if (nombre.isEmpty()) {
        texto->setPlainText(QStringLiteral("Todavía no hay registro diario."));
        return;
    }
    // A link or a FIFO under a day's name is neither followed nor waited on.
    QFile archivo;
    try {
        DescriptorLectura d = abro_archivo_regular((carpeta() + "/" + nombre).toStdString());
        // `d.suelto()` runs only once the QFile holds the descriptor with AutoCloseHandle; if open
        // fails, `d` keeps it.
        if (archivo.open(d.fd(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) d.suelto();
    } catch (const ArchivoIlegible& e) {
        texto->setPlainText(QString::fromStdString(e.what()));
        return;
    }
    // If the QFile could not take the descriptor, its error is shown with the full path.
    if (!archivo.isOpen()) {
        texto->setPlainText(QStringLiteral("No se pudo leer ") + carpeta() + "/" + nombre + ": " +
                            archivo.errorString());
        return;
    }
    texto->setPlainText(QString::fromUtf8(archivo.readAll()));
    // The newest lines are what the operator came for.
    texto->verticalScrollBar()->setValue(texto->verticalScrollBar()->maximum());
}

} // namespace rez
