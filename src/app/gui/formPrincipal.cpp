#include "app/gui/formPrincipal.h"

#include "app/core/consola.h"
#include "app/core/estado_clases.h"
#include "app/gui/formConfig.h"
#include "app/gui/formRegistro.h"
#include "app/gui/protegido.h"
#include "util/InifilesX.h"

#include <QApplication>
#include <QDate>
#include <QDesktopServices>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace rez {

namespace {
const struct {
    ClaseArchivo clase;
    const char* nombre;
} kBotones[] = {{ClaseArchivo::JRX, "btnAgregarJRX"},
                {ClaseArchivo::YUMO, "btnAgregarYumo"},
                {ClaseArchivo::VIAJES, "btnViajes"},
                {ClaseArchivo::PREALERTA, "btnPreAlerta"},
                {ClaseArchivo::ESHOP, "btnEshop"}};

// A repaint at most this often while a batch keeps the window busy: every line is still
// appended at once, and the pane shows them in bursts instead of one paint per line.
constexpr int kRefrescoMs = 40;
// The status line is read again this often: the unattended runs do not tell the window.
constexpr int kEstadoMs = 60 * 1000;
} // namespace

TfrmPrincipal::TfrmPrincipal(const std::vector<std::string>& argumentos,
                             std::map<ClaseArchivo, Importador> importadores, QWidget* parent)
    : QMainWindow(parent), dialogos_(std::make_unique<DialogosQt>(this, [this] { vuelco_log(); })) {
    armo_ventana();
    set_dialogos(dialogos_.get());
    ultimo_refresco_.start();
    app_ = std::make_unique<Aplicacion>(*this, std::move(importadores));
    conectado_ = app_->inicio(argumentos);
    vuelco_log();
    refresco_estado();
    auto* reloj = new QTimer(this);
    connect(reloj, &QTimer::timeout, this, &TfrmPrincipal::refresco_estado);
    reloj->start(kEstadoMs);
}

TfrmPrincipal::~TfrmPrincipal() {
    app_.reset();
    set_dialogos(nullptr);
}

void TfrmPrincipal::armo_ventana() {
    setWindowTitle(QStringLiteral("Rezadavede JRX - YUMO"));
    icono_ok_ = style()->standardIcon(QStyle::SP_DialogApplyButton);
    icono_aviso_ = style()->standardIcon(QStyle::SP_MessageBoxWarning);
    icono_error_ = style()->standardIcon(QStyle::SP_MessageBoxCritical);
    icono_ya_existe_ = style()->standardIcon(QStyle::SP_DriveHDIcon);
    auto* central = new QWidget(this);
    auto* vertical = new QVBoxLayout(central);
    vertical->setContentsMargins(0, 0, 0, 0);
    vertical->setSpacing(0);

    auto* arriba = new QWidget(central);
    arriba->setFixedHeight(49);
    auto* fila = new QHBoxLayout(arriba);
    for (const auto& b : kBotones) {
        auto* boton = new QPushButton(QString::fromUtf8(definicion(b.clase).boton), arriba);
        boton->setObjectName(QString::fromLatin1(b.nombre));
        boton->setFixedSize(129, 25);
        const ClaseArchivo clase = b.clase;
        connect(boton, &QPushButton::clicked, this, [this, clase] { lote(clase); });
        fila->addWidget(boton);
        botones_[b.clase] = boton;
    }
    fila->addStretch();
    vertical->addWidget(arriba);

    auto* medio = new QWidget(central);
    auto* horizontal = new QHBoxLayout(medio);
    horizontal->setContentsMargins(0, 0, 0, 0);
    lista = new QTableWidget(0, 2, medio);
    lista->setObjectName(QStringLiteral("lista"));
    lista->setFixedWidth(273);
    lista->setHorizontalHeaderLabels({QStringLiteral("Guia"), QStringLiteral("Destino")});
    lista->setColumnWidth(0, 150);
    lista->setColumnWidth(1, 100);
    lista->setShowGrid(true);
    lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lista->setSelectionBehavior(QAbstractItemView::SelectRows);
    lista->verticalHeader()->setVisible(false);
    lista->setIconSize(QSize(16, 16));
    horizontal->addWidget(lista);
    memo = new QPlainTextEdit(medio);
    memo->setObjectName(QStringLiteral("memo"));
    memo->setReadOnly(true);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    horizontal->addWidget(memo);
    vertical->addWidget(medio, 1);

    auto* abajo = new QWidget(central);
    abajo->setFixedHeight(41);
    auto* fila_abajo = new QHBoxLayout(abajo);
    btnImportar = new QPushButton(QStringLiteral(" Importar Guias"), abajo);
    btnImportar->setObjectName(QStringLiteral("btnImportar"));
    connect(btnImportar, &QPushButton::clicked, this, &TfrmPrincipal::importar);
    fila_abajo->addWidget(btnImportar);
    lblEstado = new QLabel(abajo);
    lblEstado->setObjectName(QStringLiteral("lblEstado"));
    // Names of kinds and counts only, never rich text.
    lblEstado->setTextFormat(Qt::PlainText);
    // A long line is cut at the window's edge (whole in its tooltip), never widens the window.
    lblEstado->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    fila_abajo->addWidget(lblEstado, 1);
    vertical->addWidget(abajo);
    setCentralWidget(central);

    QMenu* archivo = menuBar()->addMenu(QStringLiteral("Archivo"));
    QAction* config = archivo->addAction(QStringLiteral("Configuración"));
    config->setObjectName(QStringLiteral("accConfiguracion"));
    config->setShortcut(QKeySequence(Qt::Key_F4));
    connect(config, &QAction::triggered, this, &TfrmPrincipal::configuracion);
    QAction* registro = archivo->addAction(QStringLiteral("Registro diario"));
    registro->setObjectName(QStringLiteral("accRegistro"));
    registro->setShortcut(QKeySequence(Qt::Key_F5));
    connect(registro, &QAction::triggered, this, &TfrmPrincipal::registro);
    QMenu* rechazados = archivo->addMenu(QStringLiteral("Abrir Rechazados"));
    for (const auto& b : kBotones) {
        const DefinicionClase& d = definicion(b.clase);
        QAction* abrir = rechazados->addAction(QString::fromLatin1(d.seccion));
        abrir->setObjectName(QStringLiteral("accRechazados_") + QString::fromLatin1(d.clave));
        const ClaseArchivo clase = b.clase;
        connect(abrir, &QAction::triggered, this, [this, clase] { abro_rechazados(clase); });
    }

    progreso_ = new QProgressBar(statusBar());
    progreso_->setObjectName(QStringLiteral("progreso"));
    progreso_->setMaximumWidth(200);
    progreso_->setVisible(false);
    statusBar()->addPermanentWidget(progreso_);

    // Client area of the reference layout, centred on the screen.
    resize(703, 361 + menuBar()->sizeHint().height() + statusBar()->sizeHint().height());
    if (QScreen* pantalla = QGuiApplication::primaryScreen())
        move(pantalla->availableGeometry().center() - rect().center());
}

QPushButton* TfrmPrincipal::boton(ClaseArchivo clase) const {
    return botones_.at(clase);
}

void TfrmPrincipal::refresco(bool siempre) {
    if (!siempre && ultimo_refresco_.elapsed() < kRefrescoMs) return;
    ultimo_refresco_.restart();
    vuelco_log();
    muestro_progreso();
    // Paint what changed; the operator's clicks wait until the work is done.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfrmPrincipal::vuelco_log() {
    if (log_pendiente_.isEmpty()) return;
    // One append for the lines since the last repaint: each append scrolls the pane.
    memo->appendPlainText(log_pendiente_.join(QLatin1Char('\n')));
    log_pendiente_.clear();
}

void TfrmPrincipal::muestroDato(const std::string& texto) {
    log_pendiente_ << QString::fromStdString(texto);
    refresco(false);
}

void TfrmPrincipal::limpio_log() {
    log_pendiente_.clear();
    memo->clear();
}

void TfrmPrincipal::limpio_lista() {
    lista->setRowCount(0);
    filas_por_guia_.clear();
}

void TfrmPrincipal::agrego_fila(const std::string& guia, const std::string& destino) {
    const int fila = lista->rowCount();
    const QString numero = QString::fromStdString(guia);
    lista->insertRow(fila);
    lista->setItem(fila, 0, new QTableWidgetItem(numero));
    filas_por_guia_[numero].append(fila);
    lista->setItem(fila, 1, new QTableWidgetItem(QString::fromStdString(destino)));
}

const QIcon& TfrmPrincipal::icono_estado(int estado) const {
    if (estado == 1) return icono_error_;
    if (estado == 2) return icono_aviso_;
    return icono_ok_;
}

void TfrmPrincipal::marco_fila(const std::string& guia, int estado, const std::vector<std::string>& mensajes,
                               bool ya_existe) {
    QStringList lineas;
    for (const std::string& m : mensajes)
        lineas << QString::fromStdString(m);
    if (lineas.isEmpty()) lineas << QStringLiteral("Sin observaciones");
    if (ya_existe) lineas << QStringLiteral("Ya existe en la base");
    const QString ayuda = lineas.join(QLatin1Char('\n'));
    for (int fila : filas_por_guia_.value(QString::fromStdString(guia))) {
        QTableWidgetItem* numero = lista->item(fila, 0);
        if (!numero) continue;
        numero->setIcon(icono_estado(estado));
        numero->setData(kRolEstado, estado);
        numero->setData(kRolYaExiste, ya_existe);
        numero->setToolTip(ayuda);
        if (QTableWidgetItem* destino = lista->item(fila, 1)) {
            destino->setIcon(ya_existe ? icono_ya_existe_ : QIcon());
            destino->setToolTip(ayuda);
        }
    }
}

void TfrmPrincipal::progreso(int hecho, int total) {
    // Shown with the next repaint, as the log lines are: a batch reports progress many times a
    // second while it reads a large file.
    progreso_pendiente_ = {hecho, total};
    refresco(false);
}

void TfrmPrincipal::muestro_progreso() {
    if (!progreso_pendiente_) return;
    const auto [hecho, total] = *progreso_pendiente_;
    progreso_pendiente_.reset();
    progreso_->setVisible(hecho < total);
    progreso_->setRange(0, total > 0 ? total : 1);
    progreso_->setValue(hecho);
}

void TfrmPrincipal::lote(ClaseArchivo clase) {
    QPushButton* pulsado = boton(clase);
    pulsado->setEnabled(false);
    statusBar()->clearMessage();
    protegido([&] { app_->principal().lote(clase); });
    // Enabled again also when an error ended the batch.
    pulsado->setEnabled(true);
    refresco(true);
    progreso_->setVisible(false);
    refresco_estado();
    aviso_si_ocupada();
}

void TfrmPrincipal::aviso_si_ocupada() {
    const std::string& ocupada = app_->principal().ocupada();
    if (!ocupada.empty()) error(ocupada);
}

void TfrmPrincipal::importar() {
    std::vector<QPushButton*> todos{btnImportar};
    for (const auto& [clase, b] : botones_)
        todos.push_back(b);
    for (QPushButton* b : todos)
        b->setEnabled(false);
    protegido([&] { app_->principal().importar_guias(); });
    // Also after an error ended the run: the summary says how far it came.
    if (app_->principal().ocupada().empty())
        statusBar()->showMessage(QString::fromStdString(texto_resumen(app_->principal().ultimo_resumen())));
    for (QPushButton* b : todos)
        b->setEnabled(true);
    refresco(true);
    progreso_->setVisible(false);
    refresco_estado();
    aviso_si_ocupada();
}

void TfrmPrincipal::refresco_estado() {
    protegido([&] {
        const std::string hoy = QDate::currentDate().toString(Qt::ISODate).toStdString();
        const QString texto = QString::fromStdString(texto_estado(estado_de_clases(), hoy));
        lblEstado->setText(texto);
        lblEstado->setToolTip(texto.split(QStringLiteral("   |   ")).join(QLatin1Char('\n')));
    });
}

void TfrmPrincipal::registro() {
    if (!visor_)
        visor_ = new TfrmRegistro(this);
    else
        visor_->recargo();
    visor_->show();
    visor_->raise();
    visor_->activateWindow();
}

void TfrmPrincipal::abro_rechazados(ClaseArchivo clase) {
    const DefinicionClase& d = definicion(clase);
    const std::string temp = get_ini("IMPORTACION.INI", d.seccion, "TEMP");
    const QString carpeta = QString::fromStdString(temp) + QStringLiteral("/Rechazados");
    if (temp.empty() || !QDir(carpeta).exists()) {
        error("No hay archivos rechazados de " + std::string(d.seccion) + ": no existe la carpeta '" +
              carpeta.toStdString() + "'");
        return;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(carpeta)))
        error("No se pudo abrir la carpeta '" + carpeta.toStdString() + "' con el administrador de archivos");
}

void TfrmPrincipal::configuracion() {
    protegido([&] {
        TfrmConfig dialogo(this);
        dialogo.exec();
    });
}

} // namespace rez
