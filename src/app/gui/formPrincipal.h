// The main window: five source buttons, " Importar Guias", the guide list and the log pane.
// It is a thin shell over the run: every step of a batch or a save happens in Principal.
#pragma once

#include "app/core/aplicacion.h"
#include "app/gui/dialogos_qt.h"

#include <QElapsedTimer>
#include <QHash>
#include <QIcon>
#include <QMainWindow>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;

namespace rez {

class DialogoAvance;
class TfrmRegistro;

class TfrmPrincipal : public QMainWindow, public Pantalla {
    Q_OBJECT
public:
    TfrmPrincipal(const std::vector<std::string>& argumentos, std::map<ClaseArchivo, Importador> importadores,
                  QWidget* parent = nullptr);
    ~TfrmPrincipal() override;

    // False when the database connection failed: the window must not be shown.
    bool conectado() const { return conectado_; }
    Aplicacion& aplicacion() { return *app_; }

    void muestroDato(const std::string& texto) override;
    void limpio_log() override;
    void limpio_lista() override;
    void agrego_fila(const std::string& guia, const std::string& destino) override;
    void progreso(int hecho, int total) override;
    void progreso_texto(const std::string& texto) override;
    bool muestra_estado() const override { return true; }
    void marco_fila(const std::string& guia, int estado, const std::vector<std::string>& mensajes,
                    bool ya_existe) override;

    // The list's columns: after a batch every guide the save would write, with where it goes and
    // where it came from; after the save, what became of each.
    enum Columna { kGuia, kDestino, kManifiesto, kArribo, kArchivo, kResultado, kColumnas };
    // Roles of the guide column's item: the validation state, whether the number is already
    // recorded, and the entry's serial number (0 for a guide left out, which has none).
    static constexpr int kRolEstado = Qt::UserRole;
    static constexpr int kRolYaExiste = Qt::UserRole + 1;
    static constexpr int kRolSerie = Qt::UserRole + 2;
    // The icon of each validation state (0 no finding, 1 errors, 2 warnings only) and of a
    // guide already recorded.
    const QIcon& icono_estado(int estado) const;
    const QIcon& icono_ya_existe() const { return icono_ya_existe_; }

    QPushButton* boton(ClaseArchivo clase) const;
    QPushButton* btnImportar = nullptr;
    QTableWidget* lista = nullptr;
    QPlainTextEdit* memo = nullptr;
    // What the unattended side left, per kind (pending and rejected files, last run).
    QLabel* lblEstado = nullptr;
    // Whether a batch or a save run is at work.
    bool ocupada() const { return ocupado_; }

public slots:
    void lote(ClaseArchivo clase);
    void importar();
    void configuracion();
    // Reads the status of every kind again into the status line.
    void refresco_estado();
    // The daily run log in a read-only viewer (F5).
    void registro();
    // The files the kind's batches refused, with "Reintentar" and "Abrir carpeta".
    void abro_rechazados(ClaseArchivo clase);

signals:
    // Each line as it is logged, before the pane shows it.
    void linea_registrada(const QString& linea);

protected:
    // With unsaved guides it asks first; a session's end does not ask.
    void closeEvent(QCloseEvent* e) override;

private:
    void armo_ventana();
    void refresco(bool siempre);
    // Writes the lines logged since the last repaint into the log pane.
    void vuelco_log();
    // Shows in the progress dialog the last progress reported since the last repaint.
    void muestro_progreso();
    // Runs a batch or the save run with the progress dialog up and the window closed to input.
    void trabajo_modal(const QString& titulo, const std::function<void()>& paso);
    // Another run held the kind of the last batch or save run: the error box says so.
    void aviso_si_ocupada();
    // Whether the guides in memory may be set aside (closing, or a batch of `clase` that starts
    // afresh): asked when there are any of another kind than `clase`.
    bool dejo_guias(const QString& accion, std::optional<ClaseArchivo> clase);
    // The list after a batch: every guide entry of the collection, and the guides left out.
    void muestro_coleccion();
    // The list after a save run that had something to do: what became of each row.
    void marco_resultado();
    // After a save run: the box that names each guide not saved and why.
    void aviso_no_grabadas();
    QTableWidgetItem* celda(int fila, Columna c, const QString& texto);

    std::unique_ptr<DialogosQt> dialogos_;
    TfrmRegistro* visor_ = nullptr;
    std::unique_ptr<Aplicacion> app_;
    std::map<ClaseArchivo, QPushButton*> botones_;
    DialogoAvance* avance_ = nullptr;
    QElapsedTimer ultimo_refresco_;
    QStringList log_pendiente_;
    std::optional<std::pair<int, int>> progreso_pendiente_;
    QString texto_pendiente_;
    // The rows of each guide number in `lista`, so that marking a file's guides does not walk
    // the whole list for each one.
    QHash<QString, QList<int>> filas_por_guia_;
    // Each number's validation as its file's reading left it, for the list rebuilt after the batch.
    struct Marca {
        int estado = 0;
        QString ayuda;
        bool ya_existe = false;
    };
    QHash<QString, Marca> marcas_;
    QIcon icono_ok_, icono_aviso_, icono_error_, icono_ya_existe_;
    bool conectado_ = false;
    bool ocupado_ = false;
    // Whether the batch got as far as reading (it clears the list first).
    bool lista_limpiada_ = false;
};

} // namespace rez
