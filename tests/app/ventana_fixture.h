// What the window tests share: one Qt application per process on the offscreen platform, and
// a test database with the login and the JRX folders the window's batch reads.
#pragma once

#include "courier_db.h"
#include "util/InifilesX.h"

#include <QApplication>

namespace rez::test {

inline QApplication& aplicacion_qt() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char nombre[] = "test_app";
    static char* argv[] = {nombre, nullptr};
    static QApplication* app = qApp ? qApp : new QApplication(argc, argv);
    return *app;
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
