// What the window tests share: one Qt application per process on the offscreen platform, and
// a test database with the login and the JRX folders the window's batch reads.
#pragma once

#include "courier_db.h"
#include "importers/trabajo.h"
#include "util/InifilesX.h"
#include "util/parada.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTimer>
#include <fstream>
#include <functional>
#include <memory>

namespace rez::test {

inline QApplication& aplicacion_qt() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char nombre[] = "test_app";
    static char* argv[] = {nombre, nullptr};
    static QApplication* app = qApp ? qApp : new QApplication(argc, argv);
    return *app;
}

// Hands the next modal box of type T to `manejo` once it is open. The window repaints, and so
// runs pending timers, while a batch works, before its box opens: a one-shot timer could fire
// too early and leave the box waiting for a click forever. This one looks until the box is
// there; past `plazo_ms` it closes whatever box is open, so that the test fails instead of
// hanging. The handler lives as long as the returned timer.
template <class T> std::unique_ptr<QTimer> al_abrirse(std::function<void(T*)> manejo, int plazo_ms = 60000) {
    auto reloj = std::make_unique<QTimer>();
    QTimer* r = reloj.get();
    auto desde = std::make_shared<QElapsedTimer>();
    desde->start();
    QObject::connect(r, &QTimer::timeout, [r, manejo = std::move(manejo), desde, plazo_ms] {
        QWidget* caja = QApplication::activeModalWidget();
        if (auto* buscada = qobject_cast<T*>(caja)) {
            r->stop();
            manejo(buscada);
        } else if (caja && desde->elapsed() > plazo_ms) {
            r->stop();
            caja->close();
        }
    });
    r->start(5);
    return reloj;
}

// A source kind for the window's tests: each line of the file names one guide, under the
// manifest "M1" of 11/03/2024. A line "NUMBER MONEDA" is a guide whose value in that currency
// found no rate; a file whose first line is "MALO" is not well-formed, as an XML reader says it.
// Like a real reader it obeys a stop at each value it reads.
inline Lectura una_guia_por_linea(Trabajo& w, const std::string& dir_in, const std::string& archivo) {
    std::ifstream in(dir_in + "/" + archivo);
    std::string linea;
    w.ItemM = &w.obj.ManifImp->doy_item("M1", EncodeDate(2024, 3, 11), -1);
    while (std::getline(in, linea)) {
        atiendo_parada();
        if (linea == "MALO") return Lectura::ilegible("Error al leer el XML (linea 3, columna 7)");
        const std::size_t blanco = linea.find(' ');
        const std::string numero = linea.substr(0, blanco);
        ItemConoc& c = w.ItemM->conocs->add();
        c.leido_de(archivo, w.ficha);
        c.conoc->inicializo();
        c.conoc->numero = numero;
        if (blanco != std::string::npos) c.sin_cambio = linea.substr(blanco + 1);
        c.destino = "Destino " + numero;
        w.pantalla.agrego_fila(numero, c.destino);
    }
    return {};
}

// The lines of the window's log pane.
inline std::vector<std::string> lineas_del_log(QPlainTextEdit* memo) {
    std::vector<std::string> out;
    for (const QString& l : memo->toPlainText().split('\n'))
        out.push_back(l.toStdString());
    return out;
}

class VentanaFixture : public CourierDbTest {
protected:
    // `carpetas` names this suite's input and temporary folders apart from the others'.
    void preparo(const std::string& carpetas) {
        aplicacion_qt();
        escribo_login(engine());
        const CarpetasFuente c = preparo_carpetas(carpetas, {"JRX"}, "txt");
        entrada = c.entrada;
        temporal = c.temporal;
    }
    std::string entrada, temporal;
};

} // namespace rez::test
