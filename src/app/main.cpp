// The importer: the main window, or the headless run when the command line names batches
// (--lote=KIND) or save runs (--importar); --estado prints what the unattended runs left.
#include "app/core/consola.h"
#include "app/core/estado_clases.h"
#include "app/core/senales.h"
#include "app/importadores.h"
#include "util/InifilesX.h"

#include <clocale>
#include <iostream>
#include <string>
#include <vector>

#ifdef REZ_CON_VENTANA
#include "app/gui/formPrincipal.h"

#include <QApplication>
#include <QSocketNotifier>
#endif

int main(int argc, char** argv) {
    // Before anything else runs: a session's end (SIGTERM, SIGHUP) or SIGINT that comes while the
    // program starts is noted too, and never kills it halfway through a step.
    rez::atiendo_senales();
    std::vector<std::string> argumentos(argv + 1, argv + argc);
    rez::set_exe_name(argv[0]);
    bool consola = false;
    for (const std::string& a : argumentos) {
        // A check run every minute: no window, no database, no start-up step, no lock.
        if (a == "--estado") return rez::corro_estado(std::cout);
        if (a == "--importar" || a.rfind("--lote=", 0) == 0) consola = true;
    }
#ifdef REZ_CON_VENTANA
    if (!consola) {
        QApplication app(argc, argv);
        // A session's end (SIGTERM, SIGHUP) or SIGINT: the work in hand stops after its guide or
        // file, its files stay pending, and the program ends.
        QSocketNotifier senal(rez::aviso_de_senal(), QSocketNotifier::Read);
        QObject::connect(&senal, &QSocketNotifier::activated, &app, [&app] { app.quit(); });
        rez::TfrmPrincipal ventana(argumentos, rez::importadores_del_sistema());
        if (!ventana.conectado()) return 1;
        ventana.show();
        return app.exec();
    }
#else
    if (!consola) {
        std::cerr << "Este programa se compilo sin ventana: use --lote=CLASE y --importar" << std::endl;
        return rez::kArgumentosMalos;
    }
#endif
    // The user's locale decides the decimal separator of the eShop declared values.
    std::setlocale(LC_ALL, "");
    return rez::corro_en_consola(argumentos, rez::importadores_del_sistema());
}
