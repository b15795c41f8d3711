/*
 * Shows the files a kind's batches refused, as `rechazados_de` reads them, in a read-only
 * three-column table, and lets the operator send the chosen ones back to the input folder or open
 * the refused folder. The constructor builds and wires the widgets, then calls `recargo`, which
 * refills both the cached `rechazados_` and the table. Row i of the table is entry i of
 * `rechazados_.archivos`, so the table must be rebuilt whenever that cache changes. `reintento`
 * passes each selected row to `reintento_rechazado`, logs each success through `anoto_`, gathers
 * the failures, reloads, and shows one error box for all of them.
 */
#include "app/gui/formRechazados.h"

#include "app/core/definicion_clases.h"
#include "app/gui/dialogos_qt.h"
#include "util/funcionesX.h"
#include "util/text.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <set>

namespace rez {

namespace {
// Column indexes of `tabla`, in the same order as the header labels set in the constructor.
enum Columna { kArchivo, kCuando, kMotivo };
} // namespace

TfrmRechazados::TfrmRechazados(ClaseArchivo clase, DBConn& db, std::function<void(const std::string&)> anoto,
                               QWidget* parent)
    : QDialog(parent), clase_(clase), db_(db), anoto_(std::move(anoto)) {
    setObjectName(QStringLiteral("frmRechazados"));
    setWindowTitle(QStringLiteral("Rechazados - ") + QString::fromUtf8(definicion(clase).nombre));
    auto* vertical = new QVBoxLayout(this);
    lblAviso = new QLabel(this);
    lblAviso->setObjectName(QStringLiteral("lblAviso"));
    lblAviso->setTextFormat(Qt::PlainText);
    lblAviso->setWordWrap(true);
    vertical->addWidget(lblAviso);
    tabla = new QTableWidget(0, 3, this);
    tabla->setObjectName(QStringLiteral("tabla"));
    tabla->setHorizontalHeaderLabels({QStringLiteral("Archivo"), QStringLiteral("Rechazado el"),
                                      QStringLiteral("Motivo")});
    tabla->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tabla->setSelectionBehavior(QAbstractItemView::SelectRows);
    tabla->verticalHeader()->setVisible(false);
    tabla->horizontalHeader()->setStretchLastSection(true);
    tabla->setColumnWidth(kArchivo, 200);
    tabla->setColumnWidth(kCuando, 140);
    vertical->addWidget(tabla, 1);
    auto* abajo = new QHBoxLayout;
    btnReintentar = new QPushButton(QStringLiteral("&Reintentar"), this);
    btnReintentar->setObjectName(QStringLiteral("btnReintentar"));
    btnReintentar->setToolTip(QStringLiteral("Devuelve el archivo a la carpeta de entrada: lo lee el próximo lote"));
    btnAbrirCarpeta = new QPushButton(QStringLiteral("Abrir &carpeta"), this);
    btnAbrirCarpeta->setObjectName(QStringLiteral("btnAbrirCarpeta"));
    btnCerrar = new QPushButton(QStringLiteral("Cerrar"), this);
    btnCerrar->setObjectName(QStringLiteral("btnCerrar"));
    abajo->addWidget(btnReintentar);
    abajo->addWidget(btnAbrirCarpeta);
    abajo->addStretch();
    abajo->addWidget(btnCerrar);
    vertical->addLayout(abajo);
    connect(btnReintentar, &QPushButton::clicked, this, &TfrmRechazados::reintento);
    connect(btnAbrirCarpeta, &QPushButton::clicked, this, &TfrmRechazados::abro_carpeta);
    connect(btnCerrar, &QPushButton::clicked, this, &QDialog::accept);
    // "Reintentar" is enabled only while at least one whole row is selected; `recargo` disables it
    // again after each refill.
    connect(tabla, &QTableWidget::itemSelectionChanged, this,
            [this] { btnReintentar->setEnabled(!tabla->selectionModel()->selectedRows().isEmpty()); });
    resize(760, 320);
    recargo();
}

void TfrmRechazados::recargo() {
    // The cache is replaced before the table is refilled, so table rows and `rechazados_.archivos`
    // keep the same indexes, which `reintento` relies on.
    rechazados_ = rechazados_de(clase_, db_);
    tabla->setRowCount(0);
    for (const ArchivoRechazado& a : rechazados_.archivos) {
        const int fila = tabla->rowCount();
        tabla->insertRow(fila);
        tabla->setItem(fila, kArchivo, new QTableWidgetItem(QString::fromStdString(a.nombre)));
        tabla->setItem(fila, kCuando, new QTableWidgetItem(QString::fromStdString(a.cuando)));
        // An empty reason gets a fixed text so the cell is never blank; the tooltip repeats the
        // text because the stretched last column may cut it short.
        const QString motivo = a.motivo.empty() ? QStringLiteral("(el diario de importación no lo registra)")
                                                : QString::fromStdString(a.motivo);
        auto* item = new QTableWidgetItem(motivo);
        item->setToolTip(motivo);
        tabla->setItem(fila, kMotivo, item);
    }
    const QString nombre = QString::fromUtf8(definicion(clase_).nombre);
    QString aviso;
    if (rechazados_.archivos.empty())
        aviso = QStringLiteral("No hay archivos rechazados de ") + nombre + ".";
    else
        aviso = QStringLiteral("Corrija el archivo (o reemplácelo por uno nuevo con el mismo nombre en la carpeta) "
                               "y use «Reintentar»: vuelve a la carpeta de entrada y lo lee el próximo lote de ") +
                nombre + ".";
    // Any notice that came with the list goes on its own line after the instructions.
    if (!rechazados_.aviso.empty()) aviso += "\n" + QString::fromStdString(rechazados_.aviso);
    lblAviso->setText(aviso);
    btnReintentar->setEnabled(false);
    // The folder can be opened only when there is at least one refused file.
    btnAbrirCarpeta->setEnabled(!rechazados_.archivos.empty());
}

void TfrmRechazados::reintento() {
    // The set drops repeated rows and orders them ascending, so files are handled in table order.
    std::set<int> filas;
    for (const QModelIndex& i : tabla->selectionModel()->selectedRows())
        filas.insert(i.row());
    std::string fallas;
    for (int fila : filas) {
        // Rows outside the cached list are skipped rather than indexed.
        if (fila < 0 || fila >= static_cast<int>(rechazados_.archivos.size())) continue;
        const ArchivoRechazado& a = rechazados_.archivos[static_cast<std::size_t>(fila)];
        // Each file is tried on its own: one failure does not stop the rest, and its message joins
        // `fallas`, one per line.
        try {
            const std::string destino = reintento_rechazado(clase_, a);
            if (anoto_)
                anoto_("Se devolvio " + StrQuoted(a.nombre) + " de Rechazados a " + StrQuoted(destino) +
                       ": lo lee el proximo lote de " + definicion(clase_).nombre);
        } catch (const std::exception& e) {
            fallas += std::string(fallas.empty() ? "" : "\n") + e.what();
        }
    }
    // The list is read again even when every file failed, so the table shows what is still in the
    // refused folder before the error box appears.
    recargo();
    if (!fallas.empty())
        error(fallas + "\n\nEl archivo sigue en Rechazados. Revise la carpeta de entrada en Archivo > "
                       "Configuración (F4), o mueva el archivo a mano.");
}

void TfrmRechazados::abro_carpeta() {
    const QString carpeta = QString::fromStdString(rechazados_.carpeta);
    // An empty folder path returns without a message, as does a successful open; only a failed
    // open warns.
    if (carpeta.isEmpty() || QDesktopServices::openUrl(QUrl::fromLocalFile(carpeta))) return;
    advierto("No se pudo abrir la carpeta '" + rechazados_.carpeta +
             "' con el administrador de archivos del escritorio. Nada cambió: ábrala a mano en esa ruta.");
}

} // namespace rez
