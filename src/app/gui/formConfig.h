// The settings dialog "Configuración": folders and file kinds of the five sources and the
// folder of the reference-document list, read afresh at every opening.
#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace rez {

class TfrmConfig : public QDialog {
    Q_OBJECT
public:
    explicit TfrmConfig(QWidget* parent = nullptr);

    QTabWidget* paginas = nullptr;
    QLineEdit* txtDirRefDoc = nullptr;
    QLabel* version = nullptr;
    QPushButton* btnAceptar = nullptr;
    QPushButton* btnCancelar = nullptr;

    // The edits and drop-down list of a kind's page, by section name ("JRX", "YUMO", ...).
    QLineEdit* dir_in(const QString& seccion) const;
    QLineEdit* dir_temp(const QString& seccion) const;
    QComboBox* tipo(const QString& seccion) const;

public slots:
    void aceptar();

private:
    struct PaginaClase {
        QString seccion;
        QLineEdit* in = nullptr;
        QLineEdit* temp = nullptr;
        QComboBox* tipo = nullptr;
    };
    QWidget* pagina_clase(PaginaClase& p, const QString& sufijo, const QString& combo,
                          const QStringList& items, const QString& etiqueta_tipo);
    QWidget* fila_carpeta(QLineEdit*& edit, const QString& nombre, const QString& titulo);
    void leo();
    const PaginaClase& pagina(const QString& seccion) const;

    std::vector<PaginaClase> clases_;
};

} // namespace rez
