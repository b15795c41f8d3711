// The files a kind's batches refused: each one's name, when it was refused and why, with
// "Reintentar" (back to the input folder for the next batch) and "Abrir carpeta".
#pragma once

#include "app/core/clases.h"
#include "app/core/rechazados.h"

#include <QDialog>
#include <functional>
#include <string>

class QLabel;
class QPushButton;
class QTableWidget;

namespace rez {

class DBConn;

class TfrmRechazados : public QDialog {
    Q_OBJECT
public:
    // `anoto` receives the log line of each file sent back.
    TfrmRechazados(ClaseArchivo clase, DBConn& db, std::function<void(const std::string&)> anoto,
                   QWidget* parent = nullptr);

    QTableWidget* tabla = nullptr;
    QLabel* lblAviso = nullptr;
    QPushButton* btnReintentar = nullptr;
    QPushButton* btnAbrirCarpeta = nullptr;
    QPushButton* btnCerrar = nullptr;

public slots:
    void recargo();
    // Sends the chosen files back to the input folder.
    void reintento();
    void abro_carpeta();

private:
    ClaseArchivo clase_;
    DBConn& db_;
    std::function<void(const std::string&)> anoto_;
    RechazadosDeClase rechazados_;
};

} // namespace rez
