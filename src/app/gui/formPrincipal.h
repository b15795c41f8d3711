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
#include <memory>
#include <optional>
#include <utility>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace rez {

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
    bool muestra_estado() const override { return true; }
    void marco_fila(const std::string& guia, int estado, const std::vector<std::string>& mensajes,
                    bool ya_existe) override;

    // Roles of the guide column's item: the validation state, and whether the number is
    // already recorded.
    static constexpr int kRolEstado = Qt::UserRole;
    static constexpr int kRolYaExiste = Qt::UserRole + 1;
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

public slots:
    void lote(ClaseArchivo clase);
    void importar();
    void configuracion();
    // Reads the status of every kind again into the status line.
    void refresco_estado();
    // The daily run log in a read-only viewer (F5).
    void registro();
    // The kind's "Rechazados" folder in the desktop's file manager.
    void abro_rechazados(ClaseArchivo clase);

private:
    void armo_ventana();
    void refresco(bool siempre);
    // Writes the lines logged since the last repaint into the log pane.
    void vuelco_log();
    // Sets the progress bar to the last progress reported since the last repaint.
    void muestro_progreso();
    // Another run held the kind of the last batch or save run: the error box says so.
    void aviso_si_ocupada();

    std::unique_ptr<DialogosQt> dialogos_;
    TfrmRegistro* visor_ = nullptr;
    std::unique_ptr<Aplicacion> app_;
    std::map<ClaseArchivo, QPushButton*> botones_;
    QProgressBar* progreso_ = nullptr;
    QElapsedTimer ultimo_refresco_;
    QStringList log_pendiente_;
    std::optional<std::pair<int, int>> progreso_pendiente_;
    // The rows of each guide number in `lista`, so that marking a file's guides does not walk
    // the whole list for each one.
    QHash<QString, QList<int>> filas_por_guia_;
    QIcon icono_ok_, icono_aviso_, icono_error_, icono_ya_existe_;
    bool conectado_ = false;
};

} // namespace rez
