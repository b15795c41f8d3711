// The main window: five source buttons, " Importar Guias", the guide list and the log pane.
// It is a thin shell over the run: every step of a batch or a save happens in Principal.
#pragma once

#include "app/core/aplicacion.h"
#include "app/gui/dialogos_qt.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <memory>

class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace rez {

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

    QPushButton* boton(ClaseArchivo clase) const;
    QPushButton* btnImportar = nullptr;
    QTableWidget* lista = nullptr;
    QPlainTextEdit* memo = nullptr;

public slots:
    void lote(ClaseArchivo clase);
    void importar();
    void configuracion();

private:
    void armo_ventana();
    void refresco(bool siempre);

    std::unique_ptr<DialogosQt> dialogos_;
    std::unique_ptr<Aplicacion> app_;
    std::map<ClaseArchivo, QPushButton*> botones_;
    QProgressBar* progreso_ = nullptr;
    QElapsedTimer ultimo_refresco_;
    bool conectado_ = false;
};

} // namespace rez
