// The window on the offscreen platform, against a test database.
#include "app/gui/formConfig.h"
#include "app/gui/formPrincipal.h"
#include "bloqueo_ajeno.h"
#include "dialogos_grabados.h"
#include "importacion_fixture.h"
#include "util/InifilesX.h"
#include "util/version.h"
#include "ventana_fixture.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace rez;
using namespace rez::test;

// Each test gets the "v" input and temporary folders, the login, and a reference-document list,
// with the test database left disconnected. If the base SetUp skipped this engine, nothing is
// prepared.
class VentanaTest : public VentanaFixture {
protected:
    void SetUp() override {
        CourierDbTest::SetUp();
        if (IsSkipped()) return;
        preparo("v");
        // A normal start finds its reference-document list.
        const std::string ref = scratch_folder() + "/v_ref";
        fs::create_directories(ref);
        std::ofstream(ref + "/ref_documentos.txt") << "DOX=DOCUMENTOS\n";
        // Points GENERAL/REF_DOC at the folder just written. The start-up log checked below
        // expects this list to load.
        set_ini("IMPORTACION.INI", "GENERAL", "REF_DOC", ref);
        db.DeConnect(); // the window opens its own connection
    }
    // Only the JRX kind is mapped, to the line-per-guide reader. No dialog recorder is installed
    // here, so tests that expect a box answer it through al_abrirse.
    std::unique_ptr<TfrmPrincipal> ventana() {
        auto v = std::make_unique<TfrmPrincipal>(
            std::vector<std::string>{"/alias=" + alias_for(engine())},
            std::map<ClaseArchivo, Importador>{{ClaseArchivo::JRX, &una_guia_por_linea}});
        return v;
    }
};

TEST_P(VentanaTest, StartsWithItsLayoutAndTheStartUpLog) {
    auto v = ventana();
    ASSERT_TRUE(v->conectado());
    EXPECT_EQ(v->windowTitle(), "Rezadavede JRX - YUMO");
    // The start-up lines in order: the connection, the reference list loaded from SetUp's file,
    // then the initialization.
    EXPECT_EQ(lineas_del_log(v->memo),
              (std::vector<std::string>{
                  "Conectado a la base de datos", "Cargando archivo de 'Referencia de Documentos ...'",
                  "Archivo cargado!", "Inicializando Objetos", "Prontos para procesar e importar Guías!"}));
    // Pairs each button's object name with its caption. The captions keep their leading space.
    struct Boton {
        const char* nombre;
        const char* texto;
    } botones[] = {{"btnAgregarJRX", " Archivo JRX"}, {"btnAgregarYumo", " Archivo Yumo"},
                   {"btnViajes", " Archivo Viajes"},  {"btnPreAlerta", " Archivo Pre alertas"},
                   {"btnEshop", " Archivo eShop"},    {"btnImportar", " Importar Guias"}};
    for (const Boton& b : botones) {
        auto* boton = v->findChild<QPushButton*>(b.nombre);
        ASSERT_NE(boton, nullptr) << b.nombre;
        // The caption, with one letter marked as its keyboard mnemonic.
        EXPECT_EQ(boton->text().remove('&').toStdString(), b.texto);
        EXPECT_EQ(boton->text().count('&'), 1) << b.nombre;
    }
    EXPECT_EQ(v->lista->columnCount(), TfrmPrincipal::kColumnas);
    EXPECT_EQ(v->lista->horizontalHeaderItem(0)->text(), "Guia");
    EXPECT_EQ(v->lista->horizontalHeaderItem(1)->text(), "Destino");
    EXPECT_EQ(v->lista->columnWidth(0), 150);
    EXPECT_EQ(v->lista->columnWidth(1), 100);
    // Rows are read-only and are selected whole.
    EXPECT_EQ(v->lista->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(v->lista->selectionBehavior(), QAbstractItemView::SelectRows);
    auto* config = v->findChild<QAction*>("accConfiguracion");
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->text().remove('&'), "Configuración");
    // F4 is the shortcut the F4 test relies on.
    EXPECT_EQ(config->shortcut(), QKeySequence(Qt::Key_F4));
}

// The click returns only after the batch has run, so the rows, the log and the pending file are
// checked right after it.
TEST_P(VentanaTest, SourceButtonRunsTheBatchAndImportSavesTheGuides) {
    std::ofstream(entrada + "/mov.txt") << "G1\nG2\n";
    auto v = ventana();
    ASSERT_TRUE(v->conectado());
    v->show();
    QTest::mouseClick(v->boton(ClaseArchivo::JRX), Qt::LeftButton);
    EXPECT_TRUE(v->boton(ClaseArchivo::JRX)->isEnabled());
    ASSERT_EQ(v->lista->rowCount(), 2);
    EXPECT_EQ(v->lista->item(1, 0)->text(), "G2");
    EXPECT_EQ(v->lista->item(1, 1)->text(), "Destino G2");
    // One file in the input folder gives "Se encontraron 1 de archivos", then one processing line
    // naming it.
    EXPECT_EQ(lineas_del_log(v->memo),
              (std::vector<std::string>{"Buscando archivos en " + entrada, "Se encontraron 1 de archivos",
                                        "Procesando archivo: mov.txt"}));
    // Read, and waiting for its guides to be saved.
    EXPECT_TRUE(fs::exists(temporal + "/Pendientes/jrx/mov.txt"));
    EXPECT_FALSE(fs::exists(temporal + "/Procesados/mov.txt.pro"));
    // Saving moves the file out of Pendientes/jrx and into Procesados with the ".pro" suffix
    // added.
    QTest::mouseClick(v->btnImportar, Qt::LeftButton);
    EXPECT_TRUE(v->btnImportar->isEnabled());
    EXPECT_EQ(lineas_del_log(v->memo).back(), "Proceso finalizado");
    EXPECT_TRUE(fs::exists(temporal + "/Procesados/mov.txt.pro"));
    EXPECT_FALSE(fs::exists(temporal + "/Pendientes/jrx/mov.txt"));
    // A separate connection reads what was committed, independent of the window's own connection.
    DBConn otra;
    ASSERT_TRUE(otra.Connect(parameters_for(engine()), ""));
    EXPECT_EQ(rows(otra, "select numero from CONOCIMIENTOS order by numero"),
              (std::vector<std::vector<std::string>>{{"G1"}, {"G2"}}));
}

// The program closed with guides read and not saved: their file waits, the kind stays held while
// the window keeps them, and the next program's batch reads the file again and saves them once.
TEST_P(VentanaTest, AFileReadAndNotSavedIsReadAgainByTheNextProgram) {
    std::ofstream(entrada + "/mov.txt") << "G1\nG2\n";
    {
        auto v = ventana();
        ASSERT_TRUE(v->conectado());
        QTest::mouseClick(v->boton(ClaseArchivo::JRX), Qt::LeftButton);
        ASSERT_EQ(v->lista->rowCount(), 2);
        // While the window lives with unsaved guides, constructing another holder of the JRX kind
        // throws.
        EXPECT_THROW(BloqueoAjeno otra(ClaseArchivo::JRX), std::runtime_error) << "the kind is held";
    }
    EXPECT_TRUE(fs::exists(temporal + "/Pendientes/jrx/mov.txt"));
    // The window was destroyed at the closing brace, so the kind is free again.
    EXPECT_NO_THROW(BloqueoAjeno otra(ClaseArchivo::JRX)) << "let go with the program";

    auto v = ventana();
    ASSERT_TRUE(v->conectado());
    QTest::mouseClick(v->boton(ClaseArchivo::JRX), Qt::LeftButton);
    // The input folder is empty now, so the new batch finds 0 files and picks up the pending one
    // instead.
    EXPECT_EQ(lineas_del_log(v->memo),
              (std::vector<std::string>{"Buscando archivos en " + entrada, "Se encontraron 0 de archivos",
                                        "Se retoma el archivo pendiente mov.txt"}));
    ASSERT_EQ(v->lista->rowCount(), 2);
    QTest::mouseClick(v->btnImportar, Qt::LeftButton);
    EXPECT_EQ(lineas_del_log(v->memo).back(), "Proceso finalizado");
    EXPECT_TRUE(fs::exists(temporal + "/Procesados/mov.txt.pro"));
    EXPECT_FALSE(fs::exists(temporal + "/Pendientes/jrx/mov.txt"));
    DBConn otra;
    ASSERT_TRUE(otra.Connect(parameters_for(engine()), ""));
    // Each guide appears once, although its file was read twice.
    EXPECT_EQ(rows(otra, "select numero from CONOCIMIENTOS order by numero"),
              (std::vector<std::vector<std::string>>{{"G1"}, {"G2"}}));
}

// The window must be active for the F4 key to reach its shortcut. The handler is armed before the
// key press because the dialog opens, and is answered, within that press.
TEST_P(VentanaTest, F4OpensTheSettingsDialog) {
    auto v = ventana();
    v->show();
    v->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(v.get()));
    bool abierto = false;
    auto manejo = al_abrirse<TfrmConfig>([&](TfrmConfig* dialogo) {
        abierto = true;
        EXPECT_EQ(dialogo->windowTitle(), "Configuración");
        dialogo->btnCancelar->click();
    });
    QTest::keyClick(v.get(), Qt::Key_F4);
    EXPECT_TRUE(abierto);
}

// The log pane takes a batch's lines at each repaint; an error box shown in between must not
// hide the lines written before it.
TEST_P(VentanaTest, AnErrorBoxFindsEveryEarlierLineInTheLog) {
    std::ofstream(entrada + "/mov.txt") << "G1\n";
    // The importer writes 50 log lines and then raises an error, so a box opens with those lines
    // pending in the log.
    auto v = std::make_unique<TfrmPrincipal>(
        std::vector<std::string>{"/alias=" + alias_for(engine())},
        std::map<ClaseArchivo, Importador>{
            {ClaseArchivo::JRX, [](Trabajo& w, const std::string&, const std::string&) {
                 for (int i = 0; i < 50; ++i)
                     w.muestroDato("linea " + std::to_string(i));
                 rez::error("falla del importador");
                 return Lectura();
             }}});
    ASSERT_TRUE(v->conectado());
    v->show();
    std::vector<std::string> visto;
    QString caja;
    // The handler takes a copy of the log at the moment the box is open.
    auto manejo = al_abrirse<QMessageBox>([&](QMessageBox* dialogo) {
        caja = dialogo->text();
        visto = lineas_del_log(v->memo);
        dialogo->accept();
    });
    QTest::mouseClick(v->boton(ClaseArchivo::JRX), Qt::LeftButton);
    EXPECT_EQ(caja, "falla del importador");
    ASSERT_FALSE(visto.empty());
    EXPECT_EQ(visto.back(), "linea 49");
    // 3 batch lines plus 50 importer lines gives 53. A shorter log would mean lines were held back
    // behind the box.
    EXPECT_EQ(visto.size(), 3u + 50u); // searching, found, processing, and the importer's lines
}

// An error that left a slot used to end the program, and with it the guides collected and not
// yet saved, whose files were already in Procesados.
TEST_P(VentanaTest, AnErrorInASlotIsShownAndTheWindowKeepsItsGuides) {
    std::ofstream(entrada + "/mov.txt") << "G1\nG2\n";
    auto v = ventana();
    ASSERT_TRUE(v->conectado());
    v->show();
    QTest::mouseClick(v->boton(ClaseArchivo::JRX), Qt::LeftButton);
    ASSERT_EQ(v->lista->rowCount(), 2);

    // Accepting the settings dialog when a folder stands where IMPORTACION.INI should be.
    const std::string ini = std::string(std::getenv("WINDIR")) + "/IMPORTACION.INI";
    const std::string guardado = ini + ".guardado";
    // The real file is moved aside and restored right after the trigger, before any assertion can
    // end the test early.
    fs::rename(ini, guardado);
    std::vector<QString> cajas;
    std::unique_ptr<QTimer> confirmacion, falla;
    // Each handler arms the next before clicking the button that opens that next box. The timers
    // live in the outer pointers so that they outlast the handler that created them.
    auto dialogo = al_abrirse<TfrmConfig>([&](TfrmConfig* d) {
        // A folder is created where the ini file was, so that writing the accepted settings fails.
        fs::create_directory(ini);
        confirmacion = al_abrirse<QMessageBox>([&](QMessageBox* caja) {
            cajas.push_back(caja->text());
            falla = al_abrirse<QMessageBox>([&](QMessageBox* error) {
                cajas.push_back(error->text());
                error->accept();
            });
            caja->button(QMessageBox::Ok)->click();
        });
        d->btnAceptar->click();
    });
    // The trigger returns only after the dialog, the confirmation and the error box have all
    // closed.
    v->findChild<QAction*>("accConfiguracion")->trigger();
    fs::remove_all(ini);
    fs::rename(guardado, ini);
    ASSERT_EQ(cajas.size(), 2u);
    EXPECT_EQ(cajas[0], "¿Seguro quiere modificar la configuración?");
    EXPECT_EQ(cajas[1].toStdString(),
              "El archivo de configuración \"" + ini + "\" no es un archivo (es una carpeta): no se usa");
    // The error is shown in a box; the window stays open and keeps both rows.
    EXPECT_TRUE(v->isVisible());
    EXPECT_EQ(v->lista->rowCount(), 2);

    // The guides are still there to be saved.
    QTest::mouseClick(v->btnImportar, Qt::LeftButton);
    DBConn otra;
    ASSERT_TRUE(otra.Connect(parameters_for(engine()), ""));
    EXPECT_EQ(rows(otra, "select numero from CONOCIMIENTOS order by numero"),
              (std::vector<std::vector<std::string>>{{"G1"}, {"G2"}}));
}

// The importer throws an int, which is not a known exception type. The box then shows the generic
// "Error inesperado".
TEST_P(VentanaTest, AnErrorOfNoKnownKindInABatchIsShownToo) {
    std::ofstream(entrada + "/mov.txt") << "G1\n";
    auto v = std::make_unique<TfrmPrincipal>(
        std::vector<std::string>{"/alias=" + alias_for(engine())},
        std::map<ClaseArchivo, Importador>{
            {ClaseArchivo::JRX,
             [](Trabajo&, const std::string&, const std::string&) -> Lectura { throw 7; }}});
    ASSERT_TRUE(v->conectado());
    v->show();
    QString caja;
    auto manejo = al_abrirse<QMessageBox>([&](QMessageBox* error) {
        caja = error->text();
        error->accept();
    });
    QTest::mouseClick(v->boton(ClaseArchivo::JRX), Qt::LeftButton);
    EXPECT_EQ(caja, "Error inesperado");
    // The source button is enabled again after the failed batch.
    EXPECT_TRUE(v->boton(ClaseArchivo::JRX)->isEnabled());
}

TEST_P(VentanaTest, AKindHeldByAnotherRunIsShownInTheErrorBoxAndNothingIsTouched) {
    std::ofstream(entrada + "/mov.txt") << "G1\n";
    auto v = ventana();
    ASSERT_TRUE(v->conectado());
    v->show();
    QString caja, boton;
    {
        // The lock is held by this same process, so the message names this test's pid. It is
        // released at the closing brace, before the second click.
        BloqueoAjeno otra(ClaseArchivo::JRX);
        auto manejo = al_abrirse<QMessageBox>([&](QMessageBox* error) {
            caja = error->text();
            boton = error->button(QMessageBox::Ok)->text();
            error->accept();
        });
        QTest::mouseClick(v->boton(ClaseArchivo::JRX), Qt::LeftButton);
    }
    // Who holds it and since when, that nothing was done, and what to do.
    const std::string texto = caja.toStdString();
    // rfind with position 0 is a prefix check: it returns 0 only if the text starts with the
    // expected holder line.
    EXPECT_EQ(texto.rfind("Otra ejecucion de jrx en curso (proceso " + std::to_string(::getpid()) + ", desde las ", 0),
              0u)
        << texto;
    for (const char* parte : {"no se leyó, grabó ni movió ningún archivo", "Qué hacer:"})
        EXPECT_NE(texto.find(parte), std::string::npos) << parte;
    EXPECT_EQ(boton, "Aceptar");
    EXPECT_TRUE(v->boton(ClaseArchivo::JRX)->isEnabled());
    // The batch stopped before touching anything: the file is still in the input folder and no
    // rows were added.
    EXPECT_TRUE(fs::exists(entrada + "/mov.txt"));
    EXPECT_EQ(v->lista->rowCount(), 0);
    // With the lock released, the same click reads the file and moves it to Pendientes/jrx.
    QTest::mouseClick(v->boton(ClaseArchivo::JRX), Qt::LeftButton);
    EXPECT_EQ(v->lista->rowCount(), 1);
    EXPECT_TRUE(fs::exists(temporal + "/Pendientes/jrx/mov.txt"));
}

// Messages quote texts of files: the box shows them as written, never as rich text.
TEST_P(VentanaTest, AnErrorBoxShowsItsTextAsPlainText) {
    std::ofstream(entrada + "/mov.txt") << "G1\n";
    // Static: the importer is a plain function and captures nothing.
    static const std::string texto =
        "No se pudo leer '<b>x</b><a href=\"file:///etc\">aqui</a><img src=\"y\">'";
    auto v = std::make_unique<TfrmPrincipal>(
        std::vector<std::string>{"/alias=" + alias_for(engine())},
        std::map<ClaseArchivo, Importador>{
            {ClaseArchivo::JRX, [](Trabajo&, const std::string&, const std::string&) {
                 rez::error(texto);
                 return Lectura();
             }}});
    ASSERT_TRUE(v->conectado());
    v->show();
    QString caja;
    // The format starts as AutoText, so the check fails if the box never opened.
    Qt::TextFormat formato = Qt::AutoText;
    auto manejo = al_abrirse<QMessageBox>([&](QMessageBox* dialogo) {
        caja = dialogo->text();
        formato = dialogo->textFormat();
        dialogo->accept();
    });
    QTest::mouseClick(v->boton(ClaseArchivo::JRX), Qt::LeftButton);
    EXPECT_EQ(caja.toStdString(), texto);
    // PlainText makes the tags and link appear literally instead of being rendered.
    EXPECT_EQ(formato, Qt::PlainText);
}

// The TEST_P cases of VentanaTest run only through this instantiation.
REZ_ON_BOTH_ENGINES(VentanaTest);

// Started from the desktop nobody reads the log: a box says why before the program ends, naming
// the data source and the driver's reason, never the password.
TEST(VentanaSinBase, FailedConnectionLogsTheAliasAndSaysWhyInABox) {
    // No database fixture is used here; only the Qt application is needed.
    aplicacion_qt();
    const std::string clave = "clave-que-no-se-muestra";
    // The previous password is saved and restored right after the constructor, before any
    // assertion.
    const std::string antes = get_ini("", "BASE", "PASS");
    set_ini("", "BASE", "PASS", clave);
    QString caja;
    auto manejo = al_abrirse<QMessageBox>([&](QMessageBox* m) {
        caja = m->text();
        m->accept();
    });
    // The connection is attempted inside the constructor, so the box handler must be armed first.
    // The empty importer map leaves no kinds.
    TfrmPrincipal v({"/ALIAS=no_existe"}, {});
    set_ini("", "BASE", "PASS", antes);
    EXPECT_FALSE(v.conectado());
    // The alias is logged in upper case: "no_existe" becomes "NO_EXISTE".
    EXPECT_EQ(v.memo->toPlainText(), "No se conecto a base de datos Courier, alias:NO_EXISTE");
    const std::string texto = caja.toStdString();
    EXPECT_EQ(texto.rfind("No se pudo conectar a la base de datos Courier.\n\nOrigen de datos: NO_EXISTE\nMotivo: ", 0),
              0u)
        << texto;
    // The driver's own reason is quoted, including its ODBC state code IM002 for an unknown data
    // source.
    EXPECT_NE(texto.find("Data source name not found"), std::string::npos) << texto;
    EXPECT_NE(texto.find("(IM002)"), std::string::npos) << texto;
    EXPECT_EQ(texto.find(clave), std::string::npos) << texto;
    EXPECT_NE(texto.find("vuelva a abrir el programa"), std::string::npos) << texto;
}

// No database is used. Each test rewrites IMPORTACION.INI under WINDIR with known values. The
// recorder answers confirmations with dialogos.respuesta.
class ConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        aplicacion_qt();
        set_dialogos(&dialogos);
        ini = std::string(std::getenv("WINDIR")) + "/IMPORTACION.INI";
        fs::remove(ini);
        std::ofstream(ini) << "[GENERAL]\nREF_DOC=/ref\n[JRX]\nIN=/jrx/in\nTEMP=/jrx/tmp\nEXT=xml\n"
                              "[ESHOP]\nIN=/e/in\nTEMP=/e/tmp\nEXT=xlsx\n";
    }
    // The recorder is a member of this fixture, so it is unset before the fixture goes away.
    void TearDown() override { set_dialogos(nullptr); }
    // Returns the whole ini file as text, so that an unchanged file can be compared exactly.
    std::string leo_ini() {
        std::ifstream in(ini);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    DialogosGrabados dialogos;
    std::string ini;
};

TEST_F(ConfigTest, OpensWithTheSettingsReadAfresh) {
    TfrmConfig d;
    EXPECT_EQ(d.windowTitle(), "Configuración");
    EXPECT_EQ(d.paginas->count(), 6);
    EXPECT_EQ(d.paginas->tabText(4), "Pre alerta");
    EXPECT_EQ(d.paginas->currentIndex(), 0);
    EXPECT_EQ(d.txtDirRefDoc->text(), "/ref");
    EXPECT_EQ(d.dir_in("JRX")->text(), "/jrx/in");
    // The file holds "xml"; the listed item is "XML".
    EXPECT_EQ(d.tipo("JRX")->currentText(), "XML") << "the setting matches its item in any letter case";
    EXPECT_EQ(d.tipo("JRX")->count(), 4);
    // A value the page does not list is one more item, selected; no value selects nothing.
    ASSERT_EQ(d.tipo("ESHOP")->count(), 2);
    EXPECT_EQ(d.tipo("ESHOP")->itemText(0), "XLS");
    EXPECT_EQ(d.tipo("ESHOP")->currentText(), "xlsx");
    EXPECT_EQ(d.tipo("PREALERTA")->count(), 1);
    EXPECT_EQ(d.tipo("PREALERTA")->currentIndex(), -1);
    EXPECT_FALSE(d.tipo("JRX")->isEditable());
    EXPECT_EQ(d.version->text().toStdString(), "Version: " + doy_version(4));
}

TEST_F(ConfigTest, AcceptWritesEveryKeyInOrderAndNoLeavesTheFileAlone) {
    const std::string antes = leo_ini();
    {
        // The operator answers no. The dialog still closes as Accepted, but the file stays byte
        // for byte as before.
        dialogos.respuesta = false;
        TfrmConfig d;
        d.dir_in("JRX")->setText("/otro");
        d.btnAceptar->click();
        EXPECT_EQ(dialogos.confirmaciones,
                  (std::vector<std::string>{"¿Seguro quiere modificar la configuración?"}));
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(leo_ini(), antes);
    }
    dialogos.respuesta = true;
    TfrmConfig d;
    d.dir_in("JRX")->setText("/otro");
    d.btnAceptar->click();
    EXPECT_EQ(get_ini("IMPORTACION.INI", "JRX", "IN"), "/otro");
    EXPECT_EQ(get_ini("IMPORTACION.INI", "JRX", "EXT"), "XML");
    EXPECT_EQ(get_ini("IMPORTACION.INI", "ESHOP", "EXT"), "xlsx") << "a value the page does not list is kept";
    // VIAJES had no setting, so its key is written with an empty value.
    EXPECT_EQ(get_ini("IMPORTACION.INI", "VIAJES", "EXT"), "") << "no setting, no selection, an empty value";
    const std::string despues = leo_ini();
    // Sections in the order written.
    std::size_t pos = 0;
    // Each section must start at or after the previous one's position. YUMO, VIAJES and PREALERTA,
    // absent from the original file, are written too.
    for (const char* s : {"[GENERAL]", "[JRX]", "[ESHOP]", "[YUMO]", "[VIAJES]", "[PREALERTA]"}) {
        std::size_t p = despues.find(s);
        ASSERT_NE(p, std::string::npos) << s;
        EXPECT_GE(p, pos) << s;
        pos = p;
    }
    // Opening again shows what was written.
    TfrmConfig otra;
    EXPECT_EQ(otra.dir_in("JRX")->text(), "/otro");
    EXPECT_EQ(otra.tipo("ESHOP")->currentText(), "xlsx");
    // The operator may still choose a listed item instead.
    otra.tipo("ESHOP")->setCurrentIndex(0);
    otra.btnAceptar->click();
    EXPECT_EQ(get_ini("IMPORTACION.INI", "ESHOP", "EXT"), "XLS");
}
