#include "app/gui/formPrincipal.h"

#include "app/core/bloqueo_clase.h"
#include "app/core/consola.h"
#include "app/core/estado_clases.h"
#include "app/core/senales.h"
#include "app/gui/dialogo_avance.h"
#include "app/gui/formConfig.h"
#include "app/gui/formRechazados.h"
#include "app/gui/formRegistro.h"
#include "app/gui/protegido.h"
#include "model/ManifCollection.h"
#include "util/fechas.h"
#include "util/parada.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <sys/stat.h>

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
// The guides a box names one by one; the rest are in the log.
constexpr std::size_t kGuiasEnCaja = 15;

// A caption with the kind's name as its keyboard mnemonic: " Archivo &Yumo" (Alt+Y).
QString con_atajo(const char* texto, const char* nombre) {
    QString s = QString::fromUtf8(texto);
    const int p = s.indexOf(QString::fromUtf8(nombre));
    if (p >= 0) s.insert(p, QLatin1Char('&'));
    return s;
}

QString cuenta(int n, const char* una, const char* varias) {
    return QString::number(n) + QLatin1Char(' ') + QString::fromUtf8(n == 1 ? una : varias);
}

// "a", "a y b", "a, b y c".
QString enumero(const QStringList& partes) {
    if (partes.size() < 2) return partes.join(QString());
    return partes.mid(0, partes.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" y ") + partes.back();
}
} // namespace

TfrmPrincipal::TfrmPrincipal(const std::vector<std::string>& argumentos,
                             std::map<ClaseArchivo, Importador> importadores, QWidget* parent)
    : QMainWindow(parent), dialogos_(std::make_unique<DialogosQt>(this, [this] { vuelco_log(); })) {
    armo_ventana();
    set_dialogos(dialogos_.get());
    ultimo_refresco_.start();
    app_ = std::make_unique<Aplicacion>(*this, std::move(importadores));
    app_->explico_en_cajas(true);
    conectado_ = app_->inicio(argumentos);
    vuelco_log();
    if (!conectado_) {
        // Started from the desktop nobody reads the log: the box is all the operator sees.
        const std::string& alias = app_->alias();
        const std::string& motivo = app_->dbCourier().MotivoFallo();
        error("No se pudo conectar a la base de datos Courier.\n\nOrigen de datos: " + alias + "\nMotivo: " +
              (motivo.empty() ? std::string("el controlador no lo dijo") : motivo) +
              "\n\nNo se leyó ni se movió ningún archivo, y el programa se cierra. Revise que la base esté en "
              "marcha, que el origen de datos '" +
              alias +
              "' exista (odbc.ini) y que el usuario y la clave de rezadavede.ini sean los de la base; después "
              "vuelva a abrir el programa.");
        return;
    }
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
        const DefinicionClase& d = definicion(b.clase);
        auto* boton = new QPushButton(con_atajo(d.boton, d.nombre), arriba);
        boton->setObjectName(QString::fromLatin1(b.nombre));
        boton->setFixedSize(129, 25);
        const ClaseArchivo clase = b.clase;
        connect(boton, &QPushButton::clicked, this, [this, clase] { lote(clase); });
        fila->addWidget(boton);
        botones_[b.clase] = boton;
    }
    fila->addStretch();
    vertical->addWidget(arriba);

    // The list and the log share whatever the window grows by.
    auto* division = new QSplitter(Qt::Horizontal, central);
    division->setObjectName(QStringLiteral("division"));
    division->setChildrenCollapsible(false);
    lista = new QTableWidget(0, kColumnas, division);
    lista->setObjectName(QStringLiteral("lista"));
    lista->setHorizontalHeaderLabels({QStringLiteral("Guia"), QStringLiteral("Destino"), QStringLiteral("Manifiesto"),
                                      QStringLiteral("Arribo"), QStringLiteral("Archivo"),
                                      QStringLiteral("Resultado")});
    lista->setColumnWidth(kGuia, 150);
    lista->setColumnWidth(kDestino, 100);
    lista->setColumnWidth(kManifiesto, 100);
    lista->setColumnWidth(kArribo, 80);
    lista->setColumnWidth(kArchivo, 150);
    lista->horizontalHeader()->setStretchLastSection(true);
    lista->setShowGrid(true);
    lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lista->setSelectionBehavior(QAbstractItemView::SelectRows);
    lista->verticalHeader()->setVisible(false);
    lista->setIconSize(QSize(16, 16));
    memo = new QPlainTextEdit(division);
    memo->setObjectName(QStringLiteral("memo"));
    memo->setReadOnly(true);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    division->addWidget(lista);
    division->addWidget(memo);
    division->setStretchFactor(0, 1);
    division->setStretchFactor(1, 1);
    // The reference layout: the list 273 wide, the log the rest of 703.
    division->setSizes({273, 430});
    vertical->addWidget(division, 1);

    auto* abajo = new QWidget(central);
    abajo->setFixedHeight(41);
    auto* fila_abajo = new QHBoxLayout(abajo);
    btnImportar = new QPushButton(QStringLiteral(" &Importar Guias"), abajo);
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

    QMenu* archivo = menuBar()->addMenu(QStringLiteral("&Archivo"));
    QAction* config = archivo->addAction(QStringLiteral("&Configuración"));
    config->setObjectName(QStringLiteral("accConfiguracion"));
    config->setShortcut(QKeySequence(Qt::Key_F4));
    connect(config, &QAction::triggered, this, &TfrmPrincipal::configuracion);
    QAction* registro = archivo->addAction(QStringLiteral("&Registro diario"));
    registro->setObjectName(QStringLiteral("accRegistro"));
    registro->setShortcut(QKeySequence(Qt::Key_F5));
    connect(registro, &QAction::triggered, this, &TfrmPrincipal::registro);
    QMenu* rechazados = archivo->addMenu(QStringLiteral("R&echazados"));
    rechazados->setObjectName(QStringLiteral("menuRechazados"));
    for (const auto& b : kBotones) {
        const DefinicionClase& d = definicion(b.clase);
        QAction* abrir = rechazados->addAction(QLatin1Char('&') + QString::fromUtf8(d.nombre));
        abrir->setObjectName(QStringLiteral("accRechazados_") + QString::fromLatin1(d.clave));
        const ClaseArchivo clase = b.clase;
        connect(abrir, &QAction::triggered, this, [this, clase] { abro_rechazados(clase); });
    }
    archivo->addSeparator();
    QAction* salir = archivo->addAction(QStringLiteral("&Salir"));
    salir->setObjectName(QStringLiteral("accSalir"));
    salir->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(salir, &QAction::triggered, this, &QWidget::close);

    // Client area of the reference layout, centred on the screen.
    resize(703, 361 + menuBar()->sizeHint().height() + statusBar()->sizeHint().height());
    if (QScreen* pantalla = QGuiApplication::primaryScreen())
        move(pantalla->availableGeometry().center() - rect().center());
}

QPushButton* TfrmPrincipal::boton(ClaseArchivo clase) const {
    return botones_.at(clase);
}

void TfrmPrincipal::refresco(bool siempre) {
    // Idle, the event loop paints what changed.
    if (!ocupado_) {
        vuelco_log();
        return;
    }
    if (!siempre && ultimo_refresco_.elapsed() < kRefrescoMs) return;
    ultimo_refresco_.restart();
    vuelco_log();
    muestro_progreso();
    // Paints, and lets "Cancelar" be pressed. Everything else that arrives is delivered now, not
    // held for later: the progress dialog keeps it from the window while the work runs.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TfrmPrincipal::vuelco_log() {
    if (log_pendiente_.isEmpty()) return;
    // One append for the lines since the last repaint: each append scrolls the pane.
    memo->appendPlainText(log_pendiente_.join(QLatin1Char('\n')));
    log_pendiente_.clear();
}

void TfrmPrincipal::muestroDato(const std::string& texto) {
    const QString linea = QString::fromStdString(texto);
    log_pendiente_ << linea;
    emit linea_registrada(linea);
    refresco(false);
}

void TfrmPrincipal::limpio_log() {
    log_pendiente_.clear();
    memo->clear();
}

void TfrmPrincipal::limpio_lista() {
    lista->setRowCount(0);
    filas_por_guia_.clear();
    lista_limpiada_ = true;
}

QTableWidgetItem* TfrmPrincipal::celda(int fila, Columna c, const QString& texto) {
    auto* item = new QTableWidgetItem(texto);
    lista->setItem(fila, c, item);
    return item;
}

void TfrmPrincipal::agrego_fila(const std::string& guia, const std::string& destino) {
    const int fila = lista->rowCount();
    const QString numero = QString::fromStdString(guia);
    lista->insertRow(fila);
    celda(fila, kGuia, numero);
    filas_por_guia_[numero].append(fila);
    celda(fila, kDestino, QString::fromStdString(destino));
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
    const Marca marca{estado, lineas.join(QLatin1Char('\n')), ya_existe};
    const QString numero = QString::fromStdString(guia);
    marcas_.insert(numero, marca);
    for (int fila : filas_por_guia_.value(numero)) {
        QTableWidgetItem* item = lista->item(fila, kGuia);
        if (!item) continue;
        item->setIcon(icono_estado(marca.estado));
        item->setData(kRolEstado, marca.estado);
        item->setData(kRolYaExiste, marca.ya_existe);
        item->setToolTip(marca.ayuda);
        if (QTableWidgetItem* destino = lista->item(fila, kDestino)) {
            destino->setIcon(marca.ya_existe ? icono_ya_existe_ : QIcon());
            destino->setToolTip(marca.ayuda);
        }
    }
}

void TfrmPrincipal::progreso(int hecho, int total) {
    // Shown with the next repaint, as the log lines are: a batch reports progress many times a
    // second while it reads a large file.
    progreso_pendiente_ = {hecho, total};
    refresco(false);
}

void TfrmPrincipal::progreso_texto(const std::string& texto) {
    // A new file or guide is said at once; only the painting waits for the next repaint.
    texto_pendiente_ = QString::fromStdString(texto);
    muestro_progreso();
    refresco(false);
}

void TfrmPrincipal::muestro_progreso() {
    if (!avance_) return;
    const auto [hecho, total] = progreso_pendiente_.value_or(std::pair<int, int>{0, 0});
    avance_->muestro(texto_pendiente_, hecho, total);
}

void TfrmPrincipal::trabajo_modal(const QString& titulo, const std::function<void()>& paso) {
    ocupado_ = true;
    // A cancel of an earlier run is forgotten; a session's end must still stop this one.
    if (!senal_recibida()) olvido_parada();
    progreso_pendiente_.reset();
    texto_pendiente_.clear();
    // Also their keyboard mnemonics and shortcuts: nothing of the window answers until the end.
    std::vector<QWidget*> cerrados{menuBar(), btnImportar};
    for (const auto& [clase, b] : botones_)
        cerrados.push_back(b);
    for (QWidget* w : cerrados)
        w->setEnabled(false);
    DialogoAvance dialogo(titulo, this);
    connect(&dialogo, &DialogoAvance::cancelo, this, [] { pido_parada(); });
    avance_ = &dialogo;
    dialogo.show();
    refresco(true);
    protegido(paso);
    vuelco_log();
    muestro_progreso();
    // What arrived since the last repaint is delivered while the dialog still keeps it from the
    // window: nothing the operator did during the work acts once the window is free again.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    avance_ = nullptr;
    // The cancel was this work's alone.
    if (!senal_recibida()) olvido_parada();
    dialogo.hide();
    for (QWidget* w : cerrados)
        w->setEnabled(true);
    ocupado_ = false;
}

bool TfrmPrincipal::dejo_guias(const QString& accion, std::optional<ClaseArchivo> clase) {
    const std::map<ClaseArchivo, int> por_clase = app_->principal().guias_por_clase();
    int total = 0;
    QStringList partes;
    for (const DefinicionClase& d : clases_definidas()) {
        const auto it = por_clase.find(d.clase);
        // A batch of their own kind reads their files again at once: nothing is set aside.
        if (it == por_clase.end() || it->second == 0 || (clase && *clase == d.clase)) continue;
        total += it->second;
        partes << QString::number(it->second) + QStringLiteral(" de ") + QString::fromUtf8(d.nombre);
    }
    if (total == 0) return true;
    const QString texto =
        QStringLiteral("Hay ") + cuenta(total, "guía leída", "guías leídas") + QStringLiteral(" sin grabar (") +
        enumero(partes) + QStringLiteral(").\n\n") + accion +
        QStringLiteral(" no se graban ahora: sus archivos quedan en Pendientes y el próximo lote de su clase los "
                       "vuelve a leer.\n\n¿Seguir de todos modos? «No» deja todo como está: pulse «Importar Guias» "
                       "para grabarlas.");
    return pregunto(texto.toStdString());
}

void TfrmPrincipal::closeEvent(QCloseEvent* e) {
    // A session's end does not ask: the work in hand stops, and the files of unsaved guides wait
    // in Pendientes for the next program.
    if (senal_recibida() || !conectado_) {
        e->accept();
        return;
    }
    if (ocupado_ || !dejo_guias(QStringLiteral("Si cierra el programa, esas guías"), std::nullopt)) {
        e->ignore();
        return;
    }
    e->accept();
}

void TfrmPrincipal::lote(ClaseArchivo clase) {
    if (ocupado_) return;
    const DefinicionClase& d = definicion(clase);
    const QString nombre = QString::fromUtf8(d.nombre);
    if (d.vacia_coleccion &&
        !dejo_guias(QStringLiteral("Leer ") + nombre + QStringLiteral(" empieza de cero, y esas guías"), clase))
        return;
    if (d.vacia_coleccion) marcas_.clear();
    lista_limpiada_ = false;
    trabajo_modal(QStringLiteral("Leyendo ") + nombre, [&] { app_->principal().lote(clase); });
    // A batch that did not get to read (another run held the kind, a folder was wrong) leaves the
    // list and the status bar as they were, with the last save's result if that is what they show.
    if (lista_limpiada_) {
        statusBar()->clearMessage();
        muestro_coleccion();
    }
    refresco_estado();
    aviso_si_ocupada();
}

void TfrmPrincipal::muestro_coleccion() {
    limpio_lista();
    Principal& p = app_->principal();
    if (!app_->objetos().ManifImp) return;
    const Manifs& manifs = *app_->objetos().ManifImp;
    auto fila_nueva = [&](const std::string& numero, const std::string& destino, const std::string& manifiesto,
                          double arribo, const std::string& archivo, long serie) {
        const int fila = lista->rowCount();
        lista->insertRow(fila);
        const QString guia = QString::fromStdString(numero);
        QTableWidgetItem* item = celda(fila, kGuia, guia);
        item->setData(kRolSerie, static_cast<qlonglong>(serie));
        filas_por_guia_[guia].append(fila);
        celda(fila, kDestino, QString::fromStdString(destino));
        celda(fila, kManifiesto, QString::fromStdString(manifiesto));
        celda(fila, kArribo, arribo > 0 ? QString::fromStdString(FormatDateTime("dd/mm/yyyy", arribo)) : QString());
        celda(fila, kArchivo, QString::fromStdString(archivo));
        celda(fila, kResultado, QString());
        const auto marca = marcas_.constFind(guia);
        if (marca == marcas_.constEnd()) return fila;
        item->setIcon(icono_estado(marca->estado));
        item->setData(kRolEstado, marca->estado);
        item->setData(kRolYaExiste, marca->ya_existe);
        item->setToolTip(marca->ayuda);
        if (marca->ya_existe) lista->item(fila, kDestino)->setIcon(icono_ya_existe_);
        lista->item(fila, kDestino)->setToolTip(marca->ayuda);
        return fila;
    };
    for (int i = 0; i < manifs.Count(); ++i) {
        const ItemManif& m = *manifs.getitem(i);
        for (int j = 0; j < m.conocs->Count(); ++j)
            if (const ItemConoc* c = m.conocs->getitem(j))
                fila_nueva(c->conoc->numero, c->destino, m.manif->numero_manif, m.manif->arribo, c->archivo, c->serie);
    }
    for (const GuiaOmitida& o : p.camino().omitidas()) {
        const int fila = fila_nueva(o.numero, o.destino, o.manifiesto, o.arribo, o.archivo, 0);
        QTableWidgetItem* r = lista->item(fila, kResultado);
        r->setText(QStringLiteral("omitida (ya grabada desde este archivo)"));
        r->setToolTip(QStringLiteral("Una corrida anterior la grabó desde ") + QString::fromStdString(o.archivo) +
                      QStringLiteral(": no se graba otra vez"));
    }
}

void TfrmPrincipal::marco_resultado() {
    const Principal& p = app_->principal();
    const ResumenGrabacion& r = p.ultimo_resumen();
    QHash<qlonglong, QString> motivos;
    for (const GuiaNoGrabada& g : r.sin_grabar)
        motivos.insert(g.serie, QString::fromStdString(en_una_linea(g.motivo)));
    for (int fila = 0; fila < lista->rowCount(); ++fila) {
        const QTableWidgetItem* guia = lista->item(fila, kGuia);
        QTableWidgetItem* resultado = lista->item(fila, kResultado);
        if (!guia || !resultado) continue;
        const qlonglong serie = guia->data(kRolSerie).toLongLong();
        // A guide left out keeps what the batch said of it.
        if (serie == 0) continue;
        QString texto;
        if (r.series_grabadas.count(static_cast<long>(serie))) {
            texto = QStringLiteral("grabada");
            resultado->setIcon(icono_ok_);
        } else {
            const auto m = motivos.constFind(serie);
            texto = QStringLiteral("no grabada (") +
                    (m != motivos.constEnd() ? *m
                     : p.detenida()          ? QStringLiteral("la grabación se detuvo antes de llegar a ella")
                                             : QStringLiteral("no se llegó a intentar")) +
                    QLatin1Char(')');
            resultado->setIcon(icono_error_);
        }
        resultado->setText(texto);
        resultado->setToolTip(texto);
    }
}

void TfrmPrincipal::aviso_no_grabadas() {
    const ResumenGrabacion& r = app_->principal().ultimo_resumen();
    if (r.sin_grabar.empty()) return;
    QStringList lineas;
    bool sin_cambio = false;
    for (std::size_t i = 0; i < r.sin_grabar.size(); ++i) {
        const GuiaNoGrabada& g = r.sin_grabar[i];
        sin_cambio = sin_cambio || g.motivo.rfind("sin tipo de cambio para ", 0) == 0;
        if (i < kGuiasEnCaja)
            lineas << QString::fromStdString("Guia: " + g.numero + " no se grabo: " + en_una_linea(g.motivo));
    }
    if (r.sin_grabar.size() > kGuiasEnCaja)
        lineas << QStringLiteral("... y ") + QString::number(r.sin_grabar.size() - kGuiasEnCaja) +
                      QStringLiteral(" más (están en el registro)");
    const int no = static_cast<int>(r.sin_grabar.size());
    QString texto = QStringLiteral("No se grabaron ") + QString::number(no) + QStringLiteral(" de ") +
                    cuenta(no + r.grabadas, "guía", "guías") + QStringLiteral(":\n\n") +
                    lineas.join(QLatin1Char('\n')) + QStringLiteral("\n\n") +
                    (r.grabadas == 1   ? QStringLiteral("La guía grabada queda en la base. ")
                     : r.grabadas > 1 ? QStringLiteral("Las ") + QString::number(r.grabadas) +
                                            QStringLiteral(" guías grabadas quedan en la base. ")
                                      : QString()) +
                    QStringLiteral("Las no grabadas siguen en la lista, marcadas «no grabada», y sus archivos "
                                   "esperan en Pendientes.\n\nQué hacer: corrija lo que dice cada motivo y vuelva "
                                   "a pulsar «Importar Guias»: solo se intentan las que faltan.");
    if (sin_cambio)
        texto += QStringLiteral(" Una guía sin tipo de cambio necesita la cotización: cuando el servicio de "
                                "cotizaciones responda, cierre y vuelva a abrir el programa y lea JRX otra vez; "
                                "su archivo se vuelve a leer y la guía se graba.");
    advierto(texto.toStdString());
}

void TfrmPrincipal::aviso_si_ocupada() {
    const Principal& p = app_->principal();
    const std::string& ocupada = p.ocupada();
    if (ocupada.empty()) return;
    const ClaseArchivo clase = p.clase_ocupada();
    const std::string ruta = ruta_bloqueo(clase);
    std::string quien;
    if (const long pid = pid_en_curso(ruta)) {
        quien = " (proceso " + std::to_string(pid);
        // The holder writes its number when it takes the lock.
        struct stat st {};
        if (::stat(ruta.c_str(), &st) == 0) {
            const QDateTime desde = QDateTime::fromSecsSinceEpoch(st.st_mtime);
            quien += desde.date() == QDate::currentDate()
                         ? ", desde las " + desde.toString(QStringLiteral("HH:mm")).toStdString()
                         : ", desde el " + desde.toString(QStringLiteral("dd/MM HH:mm")).toStdString();
        }
        quien += ")";
    }
    error(ocupada + quien + ".\n\nOtra ventana o una corrida programada está leyendo o grabando archivos de " +
          definicion(clase).nombre +
          "; para no leerlos ni grabarlos dos veces, aquí no se hizo nada: no se leyó, grabó ni movió ningún "
          "archivo y la lista sigue como estaba.\n\nQué hacer: espere a que esa corrida termine y vuelva a "
          "intentarlo.");
}

void TfrmPrincipal::importar() {
    if (ocupado_) return;
    Principal& p = app_->principal();
    if (!p.hay_que_grabar()) {
        // Nothing to save: the list and the status bar keep the result of the last save that had work.
        p.trabajo().muestroDato("Proceso finalizado");
        return;
    }
    // The rows are what this save writes: their result replaces the last one.
    muestro_coleccion();
    trabajo_modal(QStringLiteral("Grabando guías"), [&] { p.importar_guias(); });
    if (p.ocupada().empty()) {
        // Also after an error ended the run: the summary says how far it came.
        statusBar()->showMessage(QString::fromStdString(texto_resumen(p.ultimo_resumen())));
        marco_resultado();
    }
    refresco_estado();
    aviso_si_ocupada();
    if (p.ocupada().empty()) aviso_no_grabadas();
}

void TfrmPrincipal::refresco_estado() {
    // Read again when the work is done.
    if (ocupado_) return;
    protegido([&] {
        const std::string hoy = QDate::currentDate().toString(Qt::ISODate).toStdString();
        const QString texto = QString::fromStdString(texto_estado(estado_de_clases(), hoy));
        lblEstado->setText(texto);
        lblEstado->setToolTip(texto.split(QStringLiteral("   |   ")).join(QLatin1Char('\n')));
    });
}

void TfrmPrincipal::registro() {
    if (ocupado_) return;
    if (!visor_)
        visor_ = new TfrmRegistro(this);
    else
        visor_->recargo();
    visor_->show();
    visor_->raise();
    visor_->activateWindow();
}

void TfrmPrincipal::abro_rechazados(ClaseArchivo clase) {
    if (ocupado_) return;
    protegido([&] {
        TfrmRechazados vista(clase, app_->dbCourier(),
                             [this](const std::string& linea) { app_->principal().trabajo().muestroDato(linea); },
                             this);
        vista.exec();
    });
    refresco_estado();
}

void TfrmPrincipal::configuracion() {
    if (ocupado_) return;
    protegido([&] {
        TfrmConfig dialogo(this);
        dialogo.exec();
    });
}

} // namespace rez
