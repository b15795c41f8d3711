/*
 * Builds the settings dialog over IMPORTACION.INI. There is a General page with the reference
 * folder, plus one page per kind with a type list and IN and TEMP folders. The constructor fills
 * clases_ before building the pages, because pagina_clase stores each page's widgets into those
 * entries by reference. leo then loads every field, and aceptar writes them all back after a
 * confirmation. dir_in, dir_temp and tipo find a page by its section name.
 */
#include "app/gui/formConfig.h"

#include "app/gui/protegido.h"
#include "util/InifilesX.h"
#include "util/dialogs.h"
#include "util/version.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace rez {

namespace {
const char* kIni = "IMPORTACION.INI";

std::string texto(const QLineEdit* e) {
    return e->text().toStdString();
}
// One key of IMPORTACION.INI as text for a field.
QString ini(const QString& seccion, const char* clave) {
    return QString::fromStdString(get_ini(kIni, seccion.toStdString(), clave));
}
} // namespace

TfrmConfig::TfrmConfig(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Configuración"));
    // A fixed-size dialog with only title, close and minimize buttons.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinimizeButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    auto* vertical = new QVBoxLayout(this);
    paginas = new QTabWidget(this);
    paginas->setObjectName(QStringLiteral("paginas"));

    auto* general = new QWidget(paginas);
    auto* form = new QFormLayout(general);
    form->addRow(QStringLiteral("Archivo de Referencia"),
                 fila_carpeta(txtDirRefDoc, QStringLiteral("txtDirRefDoc"),
                              QStringLiteral("Seleccione Directorio de Referencia")));
    paginas->addTab(general, QStringLiteral("General"));

    // Section names and page order are fixed here. Each entry gets its widgets from the
    // pagina_clase call for it below, and nothing is added to the vector afterwards.
    clases_ = {{"JRX"}, {"YUMO"}, {"VIAJES"}, {"PREALERTA"}, {"ESHOP"}};
    const QString tipo_archivo = QStringLiteral("Tipo de Archivo: ");
    // The suffix names the page's edits, such as txtDirIn_jrx and txtDirTemp_jrx; the combo gets
    // its own name.
    paginas->addTab(
        pagina_clase(clases_[0], "_jrx", "cmbTipo_jrx", {"XML", "EXCEL", "TXT", "YUMO"}, tipo_archivo),
        QStringLiteral("JRX"));
    paginas->addTab(pagina_clase(clases_[1], "_yumo", "cmbTipo_yumo", {"XML", "YUMO"},
                                 QStringLiteral("Tipo de Archivo:")),
                    QStringLiteral("Yumo"));
    paginas->addTab(pagina_clase(clases_[2], "_viajes", "cmbTipoViajes", {"XML"}, tipo_archivo),
                    QStringLiteral("Viajes"));
    paginas->addTab(pagina_clase(clases_[3], "_PreAlerta", "cmbTipoPreAlerta", {"XLS"}, tipo_archivo),
                    QStringLiteral("Pre alerta"));
    paginas->addTab(pagina_clase(clases_[4], "_Eshop", "cmbTipoEshop", {"XLS"}, tipo_archivo),
                    QStringLiteral("eShop"));
    vertical->addWidget(paginas);

    auto* abajo = new QHBoxLayout();
    version = new QLabel(this);
    version->setObjectName(QStringLiteral("version"));
    abajo->addWidget(version);
    abajo->addStretch();
    btnAceptar = new QPushButton(QStringLiteral("Aceptar"), this);
    btnAceptar->setObjectName(QStringLiteral("btnAceptar"));
    btnAceptar->setDefault(true);
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    abajo->addWidget(btnAceptar);
    abajo->addWidget(btnCancelar);
    vertical->addLayout(abajo);
    connect(btnAceptar, &QPushButton::clicked, this, &TfrmConfig::aceptar);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);

    // Runs only once every edit and list exists.
    leo();
    // Fixed at its content's size, never smaller than 433 by 172.
    setFixedSize(qMax(433, sizeHint().width()), qMax(172, sizeHint().height()));
}

QWidget* TfrmConfig::fila_carpeta(QLineEdit*& edit, const QString& nombre, const QString& titulo) {
    auto* fila = new QWidget(this);
    auto* h = new QHBoxLayout(fila);
    h->setContentsMargins(0, 0, 0, 0);
    edit = new QLineEdit(fila);
    edit->setObjectName(nombre);
    auto* boton = new QToolButton(fila);
    boton->setText(QStringLiteral("..."));
    boton->setObjectName(QStringLiteral("btn_") + nombre);
    // The lambda keeps the edit itself, copied out of the reference parameter.
    QLineEdit* destino = edit;
    connect(boton, &QToolButton::clicked, this, [this, destino, titulo] {
        protegido([&] {
            // The picker opens at the folder the edit holds now.
            QString elegida = QFileDialog::getExistingDirectory(this, titulo, destino->text());
            // A cancelled picker changes nothing.
            if (!elegida.isEmpty()) destino->setText(elegida);
        });
    });
    h->addWidget(edit);
    h->addWidget(boton);
    return fila;
}

QWidget* TfrmConfig::pagina_clase(PaginaClase& p, const QString& sufijo, const QString& combo,
                                  const QStringList& items, const QString& etiqueta_tipo) {
    auto* pagina = new QWidget(paginas);
    auto* form = new QFormLayout(pagina);
    p.tipo = new QComboBox(pagina);
    p.tipo->setObjectName(combo);
    // Not editable: only the listed types, plus one leo may add, can be chosen.
    p.tipo->setEditable(false);
    p.tipo->addItems(items);
    form->addRow(etiqueta_tipo, p.tipo);
    form->addRow(QStringLiteral("Directorio IN: "),
                 fila_carpeta(p.in, QStringLiteral("txtDirIn") + sufijo,
                              QStringLiteral("Seleccione Directorio de Importacion")));
    form->addRow(QStringLiteral("Directorio Temp: "),
                 fila_carpeta(p.temp, QStringLiteral("txtDirTemp") + sufijo,
                              QStringLiteral("Seleccione Directorio Temporal")));
    return pagina;
}

void TfrmConfig::leo() {
    txtDirRefDoc->setText(ini(QStringLiteral("GENERAL"), "REF_DOC"));
    for (PaginaClase& p : clases_) {
        p.in->setText(ini(p.seccion, "IN"));
        p.temp->setText(ini(p.seccion, "TEMP"));
        // The item whose text equals the setting, letter case aside. A value the page does not
        // list (XLSX for a workbook kind) is shown as one more item, so that accepting the
        // dialog writes it back instead of erasing it.
        const QString ext = ini(p.seccion, "EXT");
        // MatchFixedString compares whole texts regardless of case, so "xml" in the file selects
        // XML.
        int indice = p.tipo->findText(ext, Qt::MatchFixedString);
        if (indice < 0 && !ext.isEmpty()) {
            p.tipo->addItem(ext);
            indice = p.tipo->count() - 1;
        }
        // With an empty value the index stays -1 and no item is selected.
        p.tipo->setCurrentIndex(indice);
    }
    version->setText(QStringLiteral("Version: ") + QString::fromStdString(doy_version(4)));
    // Opens on the General page.
    paginas->setCurrentIndex(0);
}

const TfrmConfig::PaginaClase& TfrmConfig::pagina(const QString& seccion) const {
    for (const PaginaClase& p : clases_)
        if (p.seccion == seccion) return p;
    // An unknown section falls back to the first page, JRX.
    return clases_.front();
}

QLineEdit* TfrmConfig::dir_in(const QString& seccion) const {
    return pagina(seccion).in;
}
QLineEdit* TfrmConfig::dir_temp(const QString& seccion) const {
    return pagina(seccion).temp;
}
QComboBox* TfrmConfig::tipo(const QString& seccion) const {
    return pagina(seccion).tipo;
}

void TfrmConfig::aceptar() {
    // A file that cannot be read or written is shown in the error box; the keys written before
    // it stay written.
    protegido([&] {
        // Declining leaves only the lambda: nothing is written, and the dialog still closes below.
        if (!Confirmacion("¿Seguro quiere modificar la configuración?")) return;
        set_ini(kIni, "GENERAL", "REF_DOC", texto(txtDirRefDoc));
        for (const PaginaClase& p : clases_) {
            const std::string seccion = p.seccion.toStdString();
            set_ini(kIni, seccion, "IN", texto(p.in));
            set_ini(kIni, seccion, "TEMP", texto(p.temp));
            // No selection writes an empty EXT, so an empty setting stays empty.
            set_ini(kIni, seccion, "EXT",
                    p.tipo->currentIndex() < 0 ? "" : p.tipo->currentText().toStdString());
        }
    });
    // The dialog closes whatever the answer, and after an error too.
    accept();
}

} // namespace rez
