// The window while it works and after: nothing the operator does during a batch or a save acts
// on it, "Cancelar" stops it with the files where they belong, unsaved guides are never set
// aside without a question, and the list shows what the save will write and then what it did.
#include "app/gui/dialogo_avance.h"
#include "app/gui/formConfig.h"
#include "app/core/senales.h"
#include "app/gui/formPrincipal.h"
#include "util/InifilesX.h"
#include "ventana_fixture.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointingDevice>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTableWidget>
#include <QTest>
#include <QWindow>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;
using namespace rez;
using namespace rez::test;

namespace {

// The texts of a row of the list, column by column.
std::vector<std::string> fila(const TfrmPrincipal& v, int i) {
    std::vector<std::string> textos;
    for (int c = 0; c < TfrmPrincipal::kColumnas; ++c) {
        const QTableWidgetItem* item = v.lista->item(i, c);
        textos.push_back(item ? item->text().toStdString() : "");
    }
    return textos;
}

std::vector<std::string> columna(const TfrmPrincipal& v, TfrmPrincipal::Columna c) {
    std::vector<std::string> textos;
    for (int i = 0; i < v.lista->rowCount(); ++i)
        textos.push_back(v.lista->item(i, c) ? v.lista->item(i, c)->text().toStdString() : "");
    return textos;
}

bool hay_linea(const TfrmPrincipal& v, const std::string& linea) {
    const auto lineas = lineas_del_log(v.memo);
    return std::find(lineas.begin(), lineas.end(), linea) != lineas.end();
}

// The point of `w`'s centre in its window's coordinates, where the window system clicks.
QPoint en_ventana(QWidget* w) {
    return w->mapTo(w->window(), w->rect().center());
}

} // namespace

class VentanaTrabajoTest : public VentanaFixture {
protected:
    void SetUp() override {
        CourierDbTest::SetUp();
        if (IsSkipped()) return;
        preparo("vt");
        const CarpetasFuente y = preparo_carpetas("vt_yumo", {"YUMO"}, "txt");
        entrada_yumo = y.entrada;
        temporal_yumo = y.temporal;
        db.DeConnect(); // the window opens its own connection
    }
    std::unique_ptr<TfrmPrincipal> ventana() {
        auto v = std::make_unique<TfrmPrincipal>(
            std::vector<std::string>{"/alias=" + alias_for(engine())},
            std::map<ClaseArchivo, Importador>{{ClaseArchivo::JRX, &una_guia_por_linea},
                                               {ClaseArchivo::YUMO, &una_guia_por_linea}});
        v->show();
        return v;
    }
    std::vector<std::vector<std::string>> grabadas() {
        DBConn otra;
        EXPECT_TRUE(otra.Connect(parameters_for(engine()), ""));
        return rows(otra, "select numero from CONOCIMIENTOS order by numero");
    }
    std::string entrada_yumo, temporal_yumo;
};

// Clicks, keys and a close request that come while a batch reads are dropped then: the batch
// ends as if nothing had come, and nothing of it runs afterwards.
TEST_P(VentanaTrabajoTest, InputDuringABatchIsNeverActedOnDuringOrAfterIt) {
    std::ofstream(entrada + "/mov.txt") << "G1\nG2\n";
    std::ofstream(entrada_yumo + "/y.txt") << "Y1\n";
    auto v = ventana();
    ASSERT_TRUE(v->conectado());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(v.get()));
    QWindow* ventana_qt = v->windowHandle();
    ASSERT_NE(ventana_qt, nullptr);
    const QPoint en_yumo = en_ventana(v->boton(ClaseArchivo::YUMO));
    const QPoint en_importar = en_ventana(v->btnImportar);
    bool dialogo_durante = false;
    // The pointing device the window system's clicks come from, made here: the thread that
    // clicks must not be the one to make it.
    ASSERT_NE(QPointingDevice::primaryPointingDevice(), nullptr);
    std::atomic<bool> entregados{false};
    std::thread operador;
    QObject::connect(v.get(), &TfrmPrincipal::linea_registrada, v.get(), [&](const QString& linea) {
        if (linea != "Procesando archivo: mov.txt") return;
        dialogo_durante = qobject_cast<DialogoAvance*>(QApplication::activeModalWidget()) != nullptr;
        // Keys and the desktop's close, as the window system hands them over...
        QTest::keyClick(ventana_qt, Qt::Key_Y, Qt::AltModifier);
        QTest::keyClick(ventana_qt, Qt::Key_Q, Qt::ControlModifier);
        QTest::keyClick(ventana_qt, Qt::Key_F4);
        v->close();
        // ...and clicks on "Archivo Yumo" and " Importar Guias" that the window system queues
        // while the program is busy: they come from another thread, as a platform's input does,
        // and reach the program only when it next takes events.
        operador = std::thread([&] {
            QTest::mouseClick(ventana_qt, Qt::LeftButton, {}, en_yumo);
            QTest::mouseClick(ventana_qt, Qt::LeftButton, {}, en_importar);
            entregados = true;
        });
        // The file's reading goes on until the program has taken both clicks: the test holds it
        // on that, not on time.
        while (!entregados)
            v->progreso(0, 1);
    });
    v->boton(ClaseArchivo::JRX)->click();
    operador.join();
    // Anything still queued is delivered now, with the window free again: none of it may act.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();

    EXPECT_TRUE(dialogo_durante) << "the progress dialog kept the window";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(v->isVisible()) << "neither Ctrl+Q nor the close request ended the program";
    EXPECT_EQ(v->findChild<TfrmConfig*>(), nullptr);
    EXPECT_EQ(columna(*v, TfrmPrincipal::kGuia), (std::vector<std::string>{"G1", "G2"}));
    EXPECT_TRUE(fs::exists(entrada_yumo + "/y.txt")) << "no Yumo batch ran";
    EXPECT_FALSE(hay_linea(*v, "Proceso finalizado")) << "no save ran";
    EXPECT_TRUE(grabadas().empty());
    for (QPushButton* b : v->findChildren<QPushButton*>())
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_TRUE(v->menuBar()->isEnabled());
    // The window answers again once the work is done.
    QTest::mouseClick(v->btnImportar, Qt::LeftButton);
    EXPECT_EQ(grabadas(), (std::vector<std::vector<std::string>>{{"G1"}, {"G2"}}));
}

// "Cancelar" while a file is read: that file and the ones after it stay in the input folder,
// the ones read before wait in Pendientes with their guides in the list, and the next batch
// runs as usual.
TEST_P(VentanaTrabajoTest, CancelStopsTheReadWithItsFileInPlace) {
    std::ofstream(entrada + "/a.txt") << "G1\n";
    std::ofstream(entrada + "/b.txt") << "G2\nG3\n";
    std::ofstream(entrada + "/c.txt") << "G4\n";
    auto v = ventana();
    ASSERT_TRUE(v->conectado());
    std::vector<std::string> textos;
    bool cancelo = true;
    QObject::connect(v.get(), &TfrmPrincipal::linea_registrada, v.get(), [&](const QString& linea) {
        auto* avance = v->findChild<DialogoAvance*>();
        if (avance) textos.push_back(avance->texto->text().toStdString());
        if (cancelo && linea == "Procesando archivo: b.txt") {
            ASSERT_NE(avance, nullptr);
            QTest::mouseClick(avance->btnCancelar, Qt::LeftButton);
        }
    });
    v->boton(ClaseArchivo::JRX)->click();
    EXPECT_TRUE(hay_linea(*v, "Corrida detenida por pedido del operador: 1 guias sin grabar; sus archivos quedan "
                              "pendientes"));
    EXPECT_TRUE(fs::exists(temporal + "/Pendientes/jrx/a.txt"));
    EXPECT_TRUE(fs::exists(entrada + "/b.txt"));
    EXPECT_TRUE(fs::exists(entrada + "/c.txt"));
    EXPECT_FALSE(fs::exists(temporal + "/Rechazados"));
    EXPECT_EQ(columna(*v, TfrmPrincipal::kGuia), (std::vector<std::string>{"G1"}));
    EXPECT_EQ(v->findChild<DialogoAvance*>(), nullptr);
    // The dialog named the file being read, and the files of the batch.
    EXPECT_NE(std::find(textos.begin(), textos.end(), "archivo 2 de 3: b.txt"), textos.end());

    // The stop is forgotten: the next batch reads the rest, and the list shows both batches'.
    cancelo = false;
    v->boton(ClaseArchivo::JRX)->click();
    EXPECT_FALSE(hay_linea(*v, "Corrida detenida por pedido del operador: 1 guias sin grabar; sus archivos quedan "
                               "pendientes"));
    EXPECT_EQ(columna(*v, TfrmPrincipal::kGuia), (std::vector<std::string>{"G1", "G2", "G3", "G4"}));
    EXPECT_EQ(columna(*v, TfrmPrincipal::kArchivo), (std::vector<std::string>{"a.txt", "b.txt", "b.txt", "c.txt"}));
    EXPECT_FALSE(fs::exists(entrada + "/b.txt"));
}

// After each batch the list is what " Importar Guias" will write: every guide of every file,
// with its manifest, arrival and file.
TEST_P(VentanaTrabajoTest, TheListShowsEveryGuideTheSaveWillWrite) {
    std::ofstream(entrada + "/a.txt") << "G1\nG2\n";
    std::ofstream(entrada + "/b.txt") << "G3\n";
    auto v = ventana();
    ASSERT_TRUE(v->conectado());
    EXPECT_EQ(v->lista->horizontalHeaderItem(TfrmPrincipal::kManifiesto)->text(), "Manifiesto");
    EXPECT_EQ(v->lista->horizontalHeaderItem(TfrmPrincipal::kArribo)->text(), "Arribo");
    EXPECT_EQ(v->lista->horizontalHeaderItem(TfrmPrincipal::kArchivo)->text(), "Archivo");
    EXPECT_EQ(v->lista->horizontalHeaderItem(TfrmPrincipal::kResultado)->text(), "Resultado");
    v->boton(ClaseArchivo::JRX)->click();
    ASSERT_EQ(v->lista->rowCount(), 3);
    EXPECT_EQ(fila(*v, 0), (std::vector<std::string>{"G1", "Destino G1", "M1", "11/03/2024", "a.txt", ""}));
    EXPECT_EQ(fila(*v, 2), (std::vector<std::string>{"G3", "Destino G3", "M1", "11/03/2024", "b.txt", ""}));
    // A second movement adds to the first, and so does the list.
    std::ofstream(entrada + "/c.txt") << "G4\n";
    v->boton(ClaseArchivo::JRX)->click();
    EXPECT_EQ(columna(*v, TfrmPrincipal::kGuia), (std::vector<std::string>{"G1", "G2", "G3", "G4"}));
    v->btnImportar->click();
    EXPECT_EQ(grabadas(), (std::vector<std::vector<std::string>>{{"G1"}, {"G2"}, {"G3"}, {"G4"}}));
    EXPECT_EQ(columna(*v, TfrmPrincipal::kResultado),
              (std::vector<std::string>{"grabada", "grabada", "grabada", "grabada"}));
}

// After the save each row says what became of its guide; the box names each guide not saved as
// the log does, with what was kept and what to do.
TEST_P(VentanaTrabajoTest, EachRowSaysWhatTheSaveDidAndTheBoxNamesTheGuidesNotSaved) {
    // A number longer than its column is refused by the database; G2's value found no rate.
    const std::string larga(41, 'N');
    std::ofstream(entrada + "/a.txt") << "G1\nG2 EUR\n" << larga << "\n";
    auto v = ventana();
    ASSERT_TRUE(v->conectado());
    v->boton(ClaseArchivo::JRX)->click();
    QString caja;
    QString boton;
    auto manejo = al_abrirse<QMessageBox>([&](QMessageBox* m) {
        caja = m->text();
        boton = m->button(QMessageBox::Ok)->text();
        m->accept();
    });
    v->btnImportar->click();
    const std::vector<std::string> resultado = columna(*v, TfrmPrincipal::kResultado);
    ASSERT_EQ(resultado.size(), 3u);
    EXPECT_EQ(resultado[0], "grabada");
    EXPECT_EQ(resultado[1], "no grabada (sin tipo de cambio para EUR)");
    EXPECT_EQ(resultado[2].rfind("no grabada (", 0), 0u) << resultado[2];
    EXPECT_GT(resultado[2].size(), std::string("no grabada ()").size()) << "with the database's reason";
    EXPECT_EQ(v->statusBar()->currentMessage().toStdString(), "Guías grabadas: 1 - no grabadas: 2");
    EXPECT_EQ(boton, "Aceptar");
    const std::string texto = caja.toStdString();
    EXPECT_EQ(texto.rfind("No se grabaron 2 de 3 guías:\n\nGuia: G2 no se grabo: sin tipo de cambio para EUR\n"
                          "Guia: " + larga + " no se grabo: ",
                          0),
              0u)
        << texto;
    EXPECT_TRUE(hay_linea(*v, "Guia: G2 no se grabo: sin tipo de cambio para EUR"));
    for (const char* parte : {"La guía grabada queda en la base.", "Pendientes", "Qué hacer:", "cotizaciones"})
        EXPECT_NE(texto.find(parte), std::string::npos) << parte << "\n" << texto;
    EXPECT_EQ(grabadas(), (std::vector<std::vector<std::string>>{{"G1"}}));
    EXPECT_TRUE(fs::exists(temporal + "/Pendientes/jrx/a.txt"));
}

// "Cancelar" during the save: the guides saved stay saved, the rest wait with their file. The
// next program reads the file again, leaves out what was saved and says so in the list; a save
// with nothing left to do keeps that result on screen.
TEST_P(VentanaTrabajoTest, CancelDuringTheSaveKeepsWhatWasSavedAndTheRerunLeavesItOut) {
    std::ofstream(entrada + "/mov.txt") << "G1\nG2\n";
    {
        auto v = ventana();
        ASSERT_TRUE(v->conectado());
        v->boton(ClaseArchivo::JRX)->click();
        std::vector<std::string> textos;
        QObject::connect(v.get(), &TfrmPrincipal::linea_registrada, v.get(), [&](const QString& linea) {
            auto* avance = v->findChild<DialogoAvance*>();
            if (!avance) return;
            textos.push_back(avance->texto->text().toStdString());
            if (linea == "Guia: G1 ingresada correctamente") QTest::mouseClick(avance->btnCancelar, Qt::LeftButton);
        });
        v->btnImportar->click();
        EXPECT_TRUE(hay_linea(*v, "Corrida detenida por pedido del operador: 1 guias sin grabar; sus archivos "
                                  "quedan pendientes"));
        EXPECT_EQ(columna(*v, TfrmPrincipal::kResultado),
                  (std::vector<std::string>{"grabada", "no grabada (la grabación se detuvo antes de llegar a ella)"}));
        EXPECT_NE(std::find(textos.begin(), textos.end(), "1 de 2 guías"), textos.end());
        EXPECT_TRUE(fs::exists(temporal + "/Pendientes/jrx/mov.txt"));
        EXPECT_EQ(grabadas(), (std::vector<std::vector<std::string>>{{"G1"}}));
    }
    auto v = ventana();
    ASSERT_TRUE(v->conectado());
    v->boton(ClaseArchivo::JRX)->click();
    EXPECT_TRUE(hay_linea(*v, "Guia: G1 ya grabada desde mov.txt: se omite"));
    ASSERT_EQ(v->lista->rowCount(), 2);
    EXPECT_EQ(fila(*v, 0), (std::vector<std::string>{"G2", "Destino G2", "M1", "11/03/2024", "mov.txt", ""}));
    EXPECT_EQ(fila(*v, 1), (std::vector<std::string>{"G1", "Destino G1", "M1", "11/03/2024", "mov.txt",
                                                     "omitida (ya grabada desde este archivo)"}));
    v->btnImportar->click();
    const std::vector<std::string> resultado{"grabada", "omitida (ya grabada desde este archivo)"};
    EXPECT_EQ(columna(*v, TfrmPrincipal::kResultado), resultado);
    EXPECT_EQ(v->statusBar()->currentMessage().toStdString(), "Guías grabadas: 1 - no grabadas: 0");
    EXPECT_EQ(grabadas(), (std::vector<std::vector<std::string>>{{"G1"}, {"G2"}}));
    EXPECT_TRUE(fs::exists(temporal + "/Procesados/mov.txt.pro"));
    // Nothing left to save: the last result stays.
    v->btnImportar->click();
    EXPECT_EQ(columna(*v, TfrmPrincipal::kResultado), resultado);
    EXPECT_EQ(v->statusBar()->currentMessage().toStdString(), "Guías grabadas: 1 - no grabadas: 0");
    EXPECT_EQ(lineas_del_log(v->memo).back(), "Proceso finalizado");
}

// A batch that starts afresh, or closing the window, with guides of another kind unsaved: the
// question names them; "No" changes nothing.
TEST_P(VentanaTrabajoTest, SettingUnsavedGuidesAsideIsAskedFirst) {
    std::ofstream(entrada + "/mov.txt") << "G1\nG2\n";
    std::ofstream(entrada_yumo + "/y.txt") << "Y1\n";
    auto v = ventana();
    ASSERT_TRUE(v->conectado());
    v->boton(ClaseArchivo::JRX)->click();
    std::vector<std::string> preguntas;
    bool si = false;
    auto respondo = [&] {
        return al_abrirse<QMessageBox>([&](QMessageBox* m) {
            preguntas.push_back(m->text().toStdString());
            EXPECT_EQ(m->button(QMessageBox::Yes)->text(), "Sí");
            EXPECT_EQ(m->button(QMessageBox::No)->text(), "No");
            EXPECT_EQ(m->defaultButton(), m->button(QMessageBox::No));
            m->button(si ? QMessageBox::Yes : QMessageBox::No)->click();
        });
    };
    {
        auto r = respondo();
        v->boton(ClaseArchivo::YUMO)->click();
    }
    ASSERT_EQ(preguntas.size(), 1u);
    for (const char* parte : {"Hay 2 guías leídas sin grabar (2 de JRX)", "Leer Yumo empieza de cero",
                              "quedan en Pendientes", "¿Seguir de todos modos?"})
        EXPECT_NE(preguntas[0].find(parte), std::string::npos) << parte << "\n" << preguntas[0];
    EXPECT_EQ(columna(*v, TfrmPrincipal::kGuia), (std::vector<std::string>{"G1", "G2"}));
    EXPECT_TRUE(fs::exists(entrada_yumo + "/y.txt"));
    {
        auto r = respondo();
        EXPECT_FALSE(v->close());
    }
    ASSERT_EQ(preguntas.size(), 2u);
    EXPECT_NE(preguntas[1].find("Si cierra el programa, esas guías no se graban ahora"), std::string::npos)
        << preguntas[1];
    EXPECT_TRUE(v->isVisible());

    si = true;
    {
        auto r = respondo();
        v->boton(ClaseArchivo::YUMO)->click();
    }
    EXPECT_EQ(preguntas.size(), 3u);
    EXPECT_EQ(columna(*v, TfrmPrincipal::kGuia), (std::vector<std::string>{"Y1"}));
    EXPECT_TRUE(fs::exists(temporal + "/Pendientes/jrx/mov.txt")) << "set aside, still pending";
    // Its own kind's batch reads its files again at once: nothing to ask.
    std::ofstream(entrada_yumo + "/z.txt") << "Y2\n";
    {
        auto r = respondo();
        v->boton(ClaseArchivo::YUMO)->click();
    }
    EXPECT_EQ(preguntas.size(), 3u);
    EXPECT_EQ(columna(*v, TfrmPrincipal::kGuia), (std::vector<std::string>{"Y1", "Y2"}));
    {
        auto r = respondo();
        EXPECT_TRUE(v->close());
    }
    ASSERT_EQ(preguntas.size(), 4u);
    EXPECT_NE(preguntas[3].find("Hay 2 guías leídas sin grabar (2 de Yumo)"), std::string::npos) << preguntas[3];
    EXPECT_FALSE(v->isVisible());
}

// The box of a batch that a file ended names that file where it is now, says what was kept and
// what to do.
TEST_P(VentanaTrabajoTest, TheBoxOfABatchAFileEndedSaysWhereItWentAndWhatToDo) {
    std::ofstream(entrada + "/a.txt") << "G1\n";
    std::ofstream(entrada + "/b.xls") << "x";
    std::ofstream(entrada + "/c.txt") << "G3\n";
    set_ini("IMPORTACION.INI", "JRX", "EXT", "*");
    auto v = std::make_unique<TfrmPrincipal>(
        std::vector<std::string>{"/alias=" + alias_for(engine())},
        std::map<ClaseArchivo, Importador>{
            {ClaseArchivo::JRX, [](Trabajo& w, const std::string& dir, const std::string& archivo) {
                 if (archivo != "b.xls") return una_guia_por_linea(w, dir, archivo);
                 // As a workbook reader says it: with the path it read.
                 throw std::runtime_error("No se pudo leer la planilla '" + dir + "/" + archivo +
                                          "': la planilla esta danada");
             }}});
    ASSERT_TRUE(v->conectado());
    v->show();
    QString caja;
    auto manejo = al_abrirse<QMessageBox>([&](QMessageBox* m) {
        caja = m->text();
        m->accept();
    });
    v->boton(ClaseArchivo::JRX)->click();
    set_ini("IMPORTACION.INI", "JRX", "EXT", "txt");
    const std::string texto = caja.toStdString();
    EXPECT_EQ(texto.rfind("No se pudo leer la planilla 'b.xls': la planilla esta danada\n\nEl archivo 'b.xls' pasó a "
                          "Rechazados (" + temporal + "/Rechazados/b.xls) y ninguna de sus guías quedó en la lista.",
                          0),
              0u)
        << texto;
    EXPECT_EQ(texto.find(entrada), std::string::npos) << texto;
    EXPECT_NE(texto.find("Qué hacer:"), std::string::npos) << texto;
    EXPECT_TRUE(fs::exists(temporal + "/Rechazados/b.xls"));
    EXPECT_TRUE(fs::exists(entrada + "/c.txt")) << "read by the next batch";
    EXPECT_EQ(columna(*v, TfrmPrincipal::kGuia), (std::vector<std::string>{"G1"}));
}

// A session's end (SIGTERM) closes the window without a question: nobody is there to answer,
// and the files of the unsaved guides wait in Pendientes. Run in a child process, which alone
// receives the signal.
TEST_P(VentanaTrabajoTest, ASessionsEndClosesWithoutAsking) {
    std::ofstream(entrada + "/mov.txt") << "G1\n";
    auto v = ventana();
    ASSERT_TRUE(v->conectado());
    v->boton(ClaseArchivo::JRX)->click();
    ASSERT_EQ(v->lista->rowCount(), 1);
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            atiendo_senales();
            ::raise(SIGTERM);
            int preguntas = 0;
            auto respondo = al_abrirse<QMessageBox>([&](QMessageBox* m) {
                ++preguntas;
                m->button(QMessageBox::No)->click();
            });
            const bool cerro = v->close();
            std::_Exit(cerro && preguntas == 0 && !v->isVisible() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    // Here, without the signal, the same close asks.
    int preguntas = 0;
    auto respondo = al_abrirse<QMessageBox>([&](QMessageBox* m) {
        ++preguntas;
        m->button(QMessageBox::No)->click();
    });
    EXPECT_FALSE(v->close());
    EXPECT_EQ(preguntas, 1);
}

// Alt and a letter for the menu, the five source buttons and " Importar Guias"; Ctrl+Q leaves;
// the list and the log share what the window grows by.
TEST_P(VentanaTrabajoTest, KeyboardMnemonicsSalirAndAListThatGrowsWithTheWindow) {
    auto v = ventana();
    ASSERT_TRUE(v->conectado());
    const struct {
        QPushButton* boton;
        Qt::Key letra;
    } atajos[] = {{v->boton(ClaseArchivo::JRX), Qt::Key_J},      {v->boton(ClaseArchivo::YUMO), Qt::Key_Y},
                  {v->boton(ClaseArchivo::VIAJES), Qt::Key_V},   {v->boton(ClaseArchivo::PREALERTA), Qt::Key_P},
                  {v->boton(ClaseArchivo::ESHOP), Qt::Key_E},    {v->btnImportar, Qt::Key_I}};
    for (const auto& a : atajos)
        EXPECT_EQ(QKeySequence::mnemonic(a.boton->text()), QKeySequence(Qt::ALT | a.letra))
            << a.boton->text().toStdString();
    ASSERT_FALSE(v->menuBar()->actions().isEmpty());
    EXPECT_EQ(QKeySequence::mnemonic(v->menuBar()->actions()[0]->text()), QKeySequence(Qt::ALT | Qt::Key_A));
    // The program's own texts name the kind "Pre alertas".
    auto* pre = v->findChild<QAction*>("accRechazados_preAlerta");
    ASSERT_NE(pre, nullptr);
    EXPECT_EQ(pre->text().remove('&'), "Pre alertas");

    const int lista = v->lista->width();
    const int log = v->memo->width();
    v->resize(v->width() + 600, v->height());
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    // Each takes its share: neither keeps its width while the other takes it all.
    EXPECT_GE(v->lista->width() - lista, 200) << lista << " -> " << v->lista->width();
    EXPECT_GE(v->memo->width() - log, 200) << log << " -> " << v->memo->width();

    auto* salir = v->findChild<QAction*>("accSalir");
    ASSERT_NE(salir, nullptr);
    EXPECT_EQ(salir->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    EXPECT_EQ(salir->text().remove('&'), "Salir");
    v->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(v.get()));
    QTest::keyClick(v.get(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(v->isVisible()) << "nothing unsaved: it closes without asking";
}

REZ_ON_BOTH_ENGINES(VentanaTrabajoTest);
