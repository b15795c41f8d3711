// The importer: the main window, or the headless run when the command line names batches
// (--lote=KIND) or save runs (--importar); --estado prints what the unattended runs left.
#include "app/core/consola.h"
#include "app/core/estado_clases.h"
#include "app/core/linea_ordenes.h"
#include "app/core/monitoreo.h"
#include "app/core/registro_diario.h"
#include "app/core/senales.h"
#include "util/text.h"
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
    // Decided before the toolkit is started: usage, version, a refusal and the checks need no
    // display, and none of them connects.
    const rez::LineaOrdenes linea = rez::leo_linea_ordenes(argumentos);
    switch (linea.modo) {
    case rez::ModoLinea::ayuda:
        std::cout << rez::texto_uso() << std::flush;
        return rez::kTodoBien;
    case rez::ModoLinea::version:
        std::cout << rez::texto_version() << std::endl;
        return rez::kTodoBien;
    case rez::ModoLinea::rechazo: {
        std::cerr << rez::limpio_linea_log(linea.motivo) << "\n\n" << rez::texto_uso() << std::flush;
        // A scheduler's line that never runs is said in the day's file too.
        rez::RegistroDiario registro;
        registro.escribo(rez::limpio_linea_log(linea.motivo));
        return rez::kArgumentosMalos;
    }
    case rez::ModoLinea::estado:
        // A check run every minute: no window, no database, no start-up step, no lock.
        if (linea.forma == rez::FormaEstado::monitoreo) return rez::corro_monitoreo(std::cout, linea.limites);
        if (linea.forma == rez::FormaEstado::prometheus) return rez::corro_prometheus(std::cout);
        return rez::corro_estado(std::cout);
    case rez::ModoLinea::consola:
    case rez::ModoLinea::ventana:
        break;
    }
    const bool consola = linea.modo == rez::ModoLinea::consola;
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
