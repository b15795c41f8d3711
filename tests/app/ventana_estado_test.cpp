// What the operator sees of each guide before saving: the validation icon and tooltip of its
// row, the "already recorded" mark, and the save run's summary in the status bar.
#include "app/gui/formPrincipal.h"
#include "dialogos_grabados.h"
#include "importacion_fixture.h"
#include "util/InifilesX.h"
#include "ventana_fixture.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using namespace rez;
using namespace rez::test;

namespace {
constexpr int kProvisorio = 999999;

// Each line "NUMBER CASE [ID]" is one guide of the placeholder manifest, complete unless CASE
// says what it lacks: "aviso" no master (a warning when MASTER is validated), "error" no
// weight, "ambas" both.
Lectura guias_de_prueba(Trabajo& w, const std::string& dir_in, const std::string& archivo) {
    std::ifstream in(dir_in + "/" + archivo);
    w.ItemM = &w.obj.ManifImp->doy_item("M1", EncodeDate(2024, 3, 11), -1);
    std::string linea;
    while (std::getline(in, linea)) {
        std::istringstream campos(linea);
        std::string numero, caso;
        int id = 0;
        campos >> numero >> caso >> id;
        ItemConoc& item = w.ItemM->conocs->add();
        item.leido_de(archivo, w.ficha);
        conocImport& g = *item.conoc;
        g.inicializo();
        g.id = id;
        g.manifiesto = kProvisorio;
        g.numero = numero;
        g.tipo = 0;
        g.NombreCons = "ANA PEREZ";
        g.CodDocCons = 2;
        g.NumeroCons = "34567890";
        g.DireccionConsig = "BV ARTIGAS 1500";
        g.Pais = 840;
        g.embarque = "US MIA";
        g.descarga = "UY MVD";
        g.master = "M-" + numero;
        g.NombreRemitente = "TIENDA";
        g.DirRemitente = "MIAMI";
        g.PesoBruto = 1.5;
        g.TipoBulto = "BOX";
        g.Bultos = 1;
        g.Descripcion = "ROPA";
        g.TipoEnvio = 1;
        g.MonedaFOB = 2;
        g.ValorFOB = 50;
        if (caso == "aviso" || caso == "ambas") g.master.clear();
        if (caso == "error" || caso == "ambas") g.PesoBruto = 0;
        w.pantalla.agrego_fila(numero, "Destino " + numero);
    }
    return {};
}

struct Fila {
    std::string numero;
    int estado;
    std::string ayuda;
    bool ya_existe;
};

std::vector<Fila> filas(const TfrmPrincipal& v) {
    std::vector<Fila> out;
    for (int i = 0; i < v.lista->rowCount(); ++i) {
        const QTableWidgetItem* numero = v.lista->item(i, 0);
        const QVariant estado = numero->data(TfrmPrincipal::kRolEstado);
        out.push_back({numero->text().toStdString(), estado.isValid() ? estado.toInt() : -1,
                       numero->toolTip().toStdString(), numero->data(TfrmPrincipal::kRolYaExiste).toBool()});
    }
    return out;
}

bool operator==(const Fila& a, const Fila& b) {
    return a.numero == b.numero && a.estado == b.estado && a.ayuda == b.ayuda && a.ya_existe == b.ya_existe;
}

void PrintTo(const Fila& f, std::ostream* os) {
    *os << "{" << f.numero << ", " << f.estado << ", \"" << f.ayuda << "\", " << f.ya_existe << "}";
}
} // namespace

class VentanaEstadoTest : public VentanaFixture {
protected:
    void SetUp() override {
        CourierDbTest::SetUp();
        if (IsSkipped()) return;
        preparo("ve");
        // Recorded already: G-GRABADA under the same manifest, G-OTRA under another one, and
        // G-PROPIA, which the file takes over with its own key.
        exec(db, "insert into CONOCIMIENTOS (id, manifiesto, numero) values (500, 999999, 'G-GRABADA')");
        exec(db, "insert into CONOCIMIENTOS (id, manifiesto, numero) values (501, 999998, 'G-OTRA')");
        exec(db, "insert into CONOCIMIENTOS (id, manifiesto, numero) values (502, 999999, 'G-PROPIA')");
    }
    std::unique_ptr<TfrmPrincipal> ventana() {
        db.DeConnect(); // the window opens its own connection
        auto v = std::make_unique<TfrmPrincipal>(
            std::vector<std::string>{"/alias=" + alias_for(engine())},
            std::map<ClaseArchivo, Importador>{{ClaseArchivo::JRX, &guias_de_prueba}});
        // Modal boxes are kept, not shown.
        set_dialogos(&dialogos);
        return v;
    }
    Fila fila_ok(const std::string& n) const { return {n, 0, "Sin observaciones", false}; }
    DialogosGrabados dialogos;
};

TEST_P(VentanaEstadoTest, EachRowShowsItsGuidesValidationAndWhetherItIsRecorded) {
    std::ofstream(entrada + "/a.txt") << "G-OK valida\nG-AVISO aviso\nG-ERROR error\nG-AMBAS ambas\n"
                                         "G-DOBLE valida\nG-DOBLE error\n";
    std::ofstream(entrada + "/b.txt") << "G-GRABADA valida\nG-OTRA valida\nG-PROPIA valida 502\n";
    auto v = ventana();
    ASSERT_TRUE(v->conectado());
    v->show();
    QTest::mouseClick(v->boton(ClaseArchivo::JRX), Qt::LeftButton);
    EXPECT_EQ(filas(*v), (std::vector<Fila>{
                             fila_ok("G-OK"),
                             {"G-AVISO", 2, "Guia sin Nro de Master", false},
                             {"G-ERROR", 1, "Peso bruto Incorrecto", false},
                             {"G-AMBAS", 1, "Peso bruto Incorrecto\nGuia sin Nro de Master", false},
                             // One number read twice: both rows carry the worse state.
                             {"G-DOBLE", 1, "Peso bruto Incorrecto", false},
                             {"G-DOBLE", 1, "Peso bruto Incorrecto", false},
                             {"G-GRABADA", 0, "Sin observaciones\nYa existe en la base", true},
                             fila_ok("G-OTRA"),
                             fila_ok("G-PROPIA"),
                         }));
    // The icons: one per state, different from each other, and the recorded mark on the
    // destination cell only.
    const QIcon* iconos[] = {&v->icono_estado(0), &v->icono_estado(1), &v->icono_estado(2),
                             &v->icono_ya_existe()};
    for (const QIcon* a : iconos) {
        EXPECT_FALSE(a->isNull());
        for (const QIcon* b : iconos)
            if (a != b) {
                EXPECT_NE(a->cacheKey(), b->cacheKey());
            }
    }
    for (int i = 0; i < v->lista->rowCount(); ++i) {
        const QTableWidgetItem* numero = v->lista->item(i, 0);
        const QTableWidgetItem* destino = v->lista->item(i, 1);
        SCOPED_TRACE(numero->text().toStdString());
        EXPECT_EQ(numero->icon().cacheKey(),
                  v->icono_estado(numero->data(TfrmPrincipal::kRolEstado).toInt()).cacheKey());
        EXPECT_EQ(destino->toolTip(), numero->toolTip());
        if (numero->data(TfrmPrincipal::kRolYaExiste).toBool()) {
            EXPECT_EQ(destino->icon().cacheKey(), v->icono_ya_existe().cacheKey());
        } else {
            EXPECT_TRUE(destino->icon().isNull());
        }
    }
    // Nothing of the guides changed: the new guide keeps no key, the taken-over one its own.
    Manifs& manifs = *v->aplicacion().principal().trabajo().obj.ManifImp;
    std::map<std::string, int> ids;
    for (int i = 0; i < manifs.Count(); ++i)
        for (int j = 0; j < manifs.getitem(i)->conocs->Count(); ++j) {
            const conocImport& g = *manifs.getitem(i)->conocs->getitem(j)->conoc;
            ids[g.numero] = g.id;
            EXPECT_EQ(g.manifiesto, kProvisorio) << g.numero;
        }
    EXPECT_EQ(ids["G-GRABADA"], 0);
    EXPECT_EQ(ids["G-PROPIA"], 502);
    EXPECT_TRUE(dialogos.errores.empty());
}

TEST_P(VentanaEstadoTest, TheMasterFindingFollowsTheConfiguredValidations) {
    struct Caso {
        int validar;
        Fila esperada;
    } casos[] = {{1, {"G-AVISO", 2, "Guia sin Nro de Master", false}},
                 {0, {"G-AVISO", 0, "Sin observaciones", false}}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.validar);
        if (!db.IsConnected()) {
            ASSERT_TRUE(db.Connect(parameters_for(engine()), ""));
        }
        exec(db, "update VALIDACIONES set validar=" + std::to_string(c.validar) + " where campo='MASTER'");
        // Each window is closed without saving: the file it left pending is not this case's.
        fs::remove_all(temporal + "/Pendientes");
        std::ofstream(entrada + "/a" + std::to_string(c.validar) + ".txt") << "G-AVISO aviso\n";
        auto v = ventana();
        ASSERT_TRUE(v->conectado());
        v->boton(ClaseArchivo::JRX)->click();
        EXPECT_EQ(filas(*v), std::vector<Fila>{c.esperada});
    }
}

TEST_P(VentanaEstadoTest, TheSaveRunEndsWithItsSummaryInTheStatusBar) {
    // A number longer than its column cannot be saved.
    std::ofstream(entrada + "/a.txt") << "G1 valida\n" << std::string(41, 'N') << " valida\nG3 aviso\n";
    auto v = ventana();
    ASSERT_TRUE(v->conectado());
    v->show();
    v->boton(ClaseArchivo::JRX)->click();
    EXPECT_TRUE(v->statusBar()->currentMessage().isEmpty());
    v->btnImportar->click();
    EXPECT_EQ(v->statusBar()->currentMessage().toStdString(), "Guías grabadas: 2 - no grabadas: 1");
    // One box at the end names the guide that could not be saved, none in the middle of the run.
    EXPECT_TRUE(dialogos.errores.empty());
    ASSERT_EQ(dialogos.advertencias.size(), 1u);
    EXPECT_EQ(dialogos.advertencias[0].rfind("No se grabaron 1 de 3 guías:\n\nGuia: " + std::string(41, 'N') +
                                                 " no se grabo: ",
                                             0),
              0u)
        << dialogos.advertencias[0];
    // The summary is not a log line.
    EXPECT_EQ(v->memo->toPlainText().split('\n').last(), "Proceso finalizado");
    EXPECT_EQ(v->memo->toPlainText().count(QStringLiteral("Guías grabadas")), 0);
    // A new batch clears it.
    std::ofstream(entrada + "/b.txt") << "G4 valida\n";
    v->boton(ClaseArchivo::JRX)->click();
    EXPECT_TRUE(v->statusBar()->currentMessage().isEmpty());
}

REZ_ON_BOTH_ENGINES(VentanaEstadoTest);
