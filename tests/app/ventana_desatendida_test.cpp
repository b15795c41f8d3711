// What the window shows of the unattended side: the status line of every kind, the daily run
// log in a viewer with its days, and a kind's Rechazados folder opened with the desktop.
#include "app/core/registro_diario.h"
#include "app/gui/formPrincipal.h"
#include "app/gui/formRechazados.h"
#include "app/gui/formRegistro.h"
#include "util/InifilesX.h"
#include "ventana_fixture.h"

#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QDesktopServices>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTableWidget>
#include <QTimer>
#include <QUrl>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using namespace rez;
using namespace rez::test;

// Stands for the desktop's file manager: keeps the folders it was asked to open.
class GestorDeArchivos : public QObject {
    Q_OBJECT
public:
    QList<QUrl> abiertas;
public slots:
    void abro(const QUrl& url) { abiertas << url; }
};

namespace {

std::string hoy() {
    return QDate::currentDate().toString(Qt::ISODate).toStdString();
}

void escribo(const std::string& ruta, const std::string& texto) {
    fs::create_directories(fs::path(ruta).parent_path());
    std::ofstream(ruta, std::ios::app) << texto;
}

} // namespace

class VentanaDesatendidaTest : public VentanaFixture {
protected:
    void SetUp() override {
        CourierDbTest::SetUp();
        if (IsSkipped()) return;
        preparo("vd");
        // Every kind's temporary folder is this suite's own, and no earlier day's log remains.
        for (const char* s : {"YUMO", "VIAJES", "PREALERTA", "ESHOP"})
            set_ini("IMPORTACION.INI", s, "TEMP", temporal + "_" + s);
        for (const char* s : {"YUMO", "VIAJES", "PREALERTA", "ESHOP"})
            fs::remove_all(temporal + "_" + s);
        fs::remove_all(carpeta_registro());
        db.DeConnect();
    }
    std::unique_ptr<TfrmPrincipal> ventana() {
        return std::make_unique<TfrmPrincipal>(
            std::vector<std::string>{"/alias=" + alias_for(engine())},
            std::map<ClaseArchivo, Importador>{{ClaseArchivo::JRX, &una_guia_por_linea}});
    }
};

TEST_P(VentanaDesatendidaTest, TheStatusLineSaysWhatEachKindLeftAndFollowsTheWindowsOwnRuns) {
    {
        auto v = ventana();
        ASSERT_TRUE(v->conectado());
        EXPECT_EQ(v->lblEstado->text(), "") << "nothing to report, nothing shown";
    }
    escribo(temporal + "_YUMO/Rechazados/a.xml", "x");
    escribo(temporal + "_YUMO/Rechazados/b.xml", "x");
    escribo(carpeta_registro() + "/" + hoy() + ".log",
            "10:35:40 [yumo] Resumen pid=77 estado=0 grabadas=120 no_grabadas=0 rechazados=2\n");
    auto v = ventana();
    ASSERT_TRUE(v->conectado());
    v->show();
    EXPECT_EQ(v->lblEstado->text(), "Yumo: 2 rechazados · última corrida 10:35, 120 guías grabadas");
    // Read again every minute.
    bool cada_minuto = false;
    for (QTimer* t : v->findChildren<QTimer*>())
        cada_minuto = cada_minuto || (t->interval() == 60 * 1000 && t->isActive());
    EXPECT_TRUE(cada_minuto);

    // The window's own batch and save run are news of their kind at once.
    std::ofstream(entrada + "/mov.txt") << "G1\nG2\n";
    QTest::mouseClick(v->boton(ClaseArchivo::JRX), Qt::LeftButton);
    const QString tras_lote = v->lblEstado->text();
    // What needs someone comes first: a long line is cut at the window's edge. The window holds
    // the kind while its guides wait unsaved, which is not a run at work.
    EXPECT_TRUE(tras_lote.startsWith("Yumo: 2 rechazados · última corrida 10:35, 120 guías grabadas   |   "
                                     "JRX: ventana con 2 guías sin grabar · última corrida "))
        << tras_lote.toStdString();
    EXPECT_TRUE(tras_lote.endsWith(", 0 guías grabadas")) << tras_lote.toStdString();
    QTest::mouseClick(v->btnImportar, Qt::LeftButton);
    EXPECT_TRUE(v->lblEstado->text().endsWith(", 2 guías grabadas")) << v->lblEstado->text().toStdString();
    EXPECT_EQ(v->lblEstado->toolTip().split('\n').size(), 2);

    // What another process changes is seen at the next reading.
    fs::remove_all(temporal + "_YUMO/Rechazados");
    escribo(temporal + "_PREALERTA/Pendientes/preAlerta/p.xls", "x");
    v->refresco_estado();
    const QString despues = v->lblEstado->text();
    EXPECT_TRUE(despues.startsWith("Pre alertas: 1 pendiente   |   JRX: ")) << despues.toStdString();
    EXPECT_TRUE(despues.endsWith("Yumo: última corrida 10:35, 120 guías grabadas")) << despues.toStdString();
}

TEST_P(VentanaDesatendidaTest, F5OpensTheDailyLogReadOnlyWithItsDays) {
    const std::string ayer = QDate::currentDate().addDays(-1).toString(Qt::ISODate).toStdString();
    escribo(carpeta_registro() + "/" + ayer + ".log", "23:59:00 [yumo] Procesando archivo: ayer.xml\n");
    escribo(carpeta_registro() + "/notas.txt", "no es un dia");
    auto v = ventana();
    ASSERT_TRUE(v->conectado());
    v->show();
    auto* accion = v->findChild<QAction*>("accRegistro");
    ASSERT_NE(accion, nullptr);
    EXPECT_EQ(accion->shortcut(), QKeySequence(Qt::Key_F5));
    accion->trigger();
    auto* visor = v->findChild<TfrmRegistro*>();
    ASSERT_NE(visor, nullptr);
    EXPECT_TRUE(visor->isVisible());
    EXPECT_TRUE(visor->texto->isReadOnly());
    // Today first, then the earlier days kept; nothing else of the folder.
    ASSERT_EQ(visor->dias->count(), 2);
    EXPECT_EQ(visor->dias->itemData(0).toString().toStdString(), hoy() + ".log");
    EXPECT_EQ(visor->dias->itemText(1).toStdString(),
              ayer.substr(8, 2) + "/" + ayer.substr(5, 2) + "/" + ayer.substr(0, 4));
    EXPECT_TRUE(visor->texto->toPlainText().contains("[inicio] Prontos para procesar e importar Guías!"));
    visor->dias->setCurrentIndex(1);
    EXPECT_EQ(visor->texto->toPlainText().toStdString(), "23:59:00 [yumo] Procesando archivo: ayer.xml\n");

    // F5 again reads afresh and keeps the day chosen; the window's batch is in today's file.
    std::ofstream(entrada + "/mov.txt") << "G1\n";
    QTest::mouseClick(v->boton(ClaseArchivo::JRX), Qt::LeftButton);
    escribo(carpeta_registro() + "/" + ayer + ".log", "23:59:30 [yumo] Proceso finalizado\n");
    accion->trigger();
    EXPECT_EQ(v->findChildren<TfrmRegistro*>().size(), 1);
    EXPECT_EQ(visor->dias->currentIndex(), 1);
    EXPECT_TRUE(visor->texto->toPlainText().endsWith("[yumo] Proceso finalizado\n"));
    visor->dias->setCurrentIndex(0);
    EXPECT_TRUE(visor->texto->toPlainText().contains("[jrx] Procesando archivo: mov.txt"));
}

namespace {
// What the Rechazados view of a kind shows when it opens, and what `manejo` makes of it then.
struct VistaRechazados {
    std::vector<std::vector<std::string>> filas; // file, when, reason
    std::string aviso;
    bool abrir_carpeta = false;
};

VistaRechazados abro_vista(TfrmPrincipal& v, const char* clave, std::function<void(TfrmRechazados*)> manejo = {}) {
    VistaRechazados vista;
    auto reloj = al_abrirse<TfrmRechazados>([&](TfrmRechazados* d) {
        for (int i = 0; i < d->tabla->rowCount(); ++i)
            vista.filas.push_back({d->tabla->item(i, 0)->text().toStdString(),
                                   d->tabla->item(i, 1)->text().toStdString(),
                                   d->tabla->item(i, 2)->text().toStdString()});
        vista.aviso = d->lblAviso->text().toStdString();
        vista.abrir_carpeta = d->btnAbrirCarpeta->isEnabled();
        if (manejo) manejo(d);
        d->btnCerrar->click();
    });
    v.findChild<QAction*>(QString("accRechazados_") + clave)->trigger();
    return vista;
}
} // namespace

// The files a kind's batches refused, each with when and why; "Reintentar" puts one back in the
// input folder for the next batch and "Abrir carpeta" opens the folder with the desktop. A kind
// with nothing refused yet shows an empty view, not an error.
TEST_P(VentanaDesatendidaTest, TheRechazadosViewSaysWhyAndSendsAFileBack) {
    GestorDeArchivos gestor;
    QDesktopServices::setUrlHandler("file", &gestor, "abro");
    auto v = ventana();
    ASSERT_TRUE(v->conectado());
    v->show();
    std::vector<std::string> cajas;
    auto cuento_cajas = al_abrirse<QMessageBox>([&](QMessageBox* caja) {
        cajas.push_back(caja->text().toStdString());
        caja->accept();
    });
    const VistaRechazados nada = abro_vista(*v, "preAlerta");
    EXPECT_TRUE(nada.filas.empty());
    EXPECT_EQ(nada.aviso, "No hay archivos rechazados de Pre alertas.");
    EXPECT_FALSE(nada.abrir_carpeta);

    // A malformed movement is refused by the batch; another file goes on to Pendientes.
    escribo(entrada + "/malo.txt", "MALO\n");
    escribo(entrada + "/bueno.txt", "G1\n");
    QTest::mouseClick(v->boton(ClaseArchivo::JRX), Qt::LeftButton);
    ASSERT_TRUE(fs::exists(temporal + "/Rechazados/malo.txt"));
    const VistaRechazados uno = abro_vista(*v, "jrx", [&](TfrmRechazados* d) {
        d->btnAbrirCarpeta->click();
        // Fixed by the operator where it lies, then sent back.
        std::ofstream(temporal + "/Rechazados/malo.txt") << "G2\n";
        EXPECT_FALSE(d->btnReintentar->isEnabled()) << "nothing chosen yet";
        d->tabla->selectRow(0);
        d->btnReintentar->click();
        EXPECT_EQ(d->tabla->rowCount(), 0);
    });
    ASSERT_EQ(uno.filas.size(), 1u);
    EXPECT_EQ(uno.filas[0][0], "malo.txt");
    EXPECT_EQ(uno.filas[0][2], "Error al leer el XML (linea 3, columna 7)");
    // Today, as the journal dated it: AAAA-MM-DD HH:MM:SS.
    EXPECT_EQ(uno.filas[0][1].substr(0, 10), hoy()) << uno.filas[0][1];
    EXPECT_EQ(uno.filas[0][1].size(), 19u);
    EXPECT_TRUE(uno.abrir_carpeta);
    QDesktopServices::unsetUrlHandler("file");
    ASSERT_EQ(gestor.abiertas.size(), 1);
    EXPECT_EQ(gestor.abiertas[0], QUrl::fromLocalFile(QString::fromStdString(temporal + "/Rechazados")));
    EXPECT_TRUE(fs::exists(entrada + "/malo.txt"));
    EXPECT_FALSE(fs::exists(temporal + "/Rechazados/malo.txt"));
    EXPECT_EQ(lineas_del_log(v->memo).back(), "Se devolvio 'malo.txt' de Rechazados a '" + entrada +
                                                  "/malo.txt': lo lee el proximo lote de JRX");
    EXPECT_TRUE(cajas.empty()) << cajas.front();

    // The next batch reads it as a new file.
    QTest::mouseClick(v->boton(ClaseArchivo::JRX), Qt::LeftButton);
    EXPECT_EQ(v->lista->rowCount(), 2);
    EXPECT_TRUE(fs::exists(temporal + "/Pendientes/jrx/malo.txt"));
    EXPECT_TRUE(abro_vista(*v, "jrx").filas.empty());
}

REZ_ON_BOTH_ENGINES(VentanaDesatendidaTest);

#include "ventana_desatendida_test.moc"
