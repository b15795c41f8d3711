#include "app/core/principal.h"
#include "bloqueo_ajeno.h"
#include "dialogos_grabados.h"
#include "importacion_fixture.h"
#include "util/InifilesX.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace rez;
using namespace rez::test;

namespace {
// A source kind whose files name one guide per line, under the manifest "M1" of 11/03/2024.
std::vector<std::string> g_llamadas;

Lectura importador_de_prueba(Trabajo& w, const std::string& dir_in, const std::string& archivo) {
    g_llamadas.push_back(archivo);
    std::ifstream in(dir_in + "/" + archivo);
    std::string numero;
    w.ItemM = &w.obj.ManifImp->doy_item("M1", EncodeDate(2024, 3, 11), -1);
    while (std::getline(in, numero)) {
        if (numero == "FALLA") throw DBError("HY000", 0, "falla de prueba");
        ItemConoc& c = w.ItemM->conocs->add();
        c.conoc->inicializo();
        c.conoc->numero = numero;
        c.leido_de(archivo, w.ficha);
        w.pantalla.agrego_fila(numero, "");
    }
    return {};
}
} // namespace

// The daily log's lines as "[clase] texto", without their time, oldest file first.
std::vector<std::string> lineas_del_dia() {
    std::vector<std::string> archivos;
    for (const auto& e : fs::directory_iterator(carpeta_registro()))
        archivos.push_back(e.path().string());
    std::sort(archivos.begin(), archivos.end());
    std::vector<std::string> out;
    for (const std::string& a : archivos) {
        std::ifstream in(a);
        for (std::string l; std::getline(in, l);)
            out.push_back(l.substr(9));
    }
    return out;
}

class PrincipalTest : public ImportacionTest {
protected:
    void SetUp() override {
        ImportacionTest::SetUp();
        if (IsSkipped()) return;
        g_llamadas.clear();
        set_dialogos(&dialogos);
        entrada = carpeta("entrada");
        temporal = carpeta("temporal");
        for (const char* seccion : {"JRX", "YUMO", "VIAJES", "PREALERTA", "ESHOP"}) {
            set_ini("IMPORTACION.INI", seccion, "IN", entrada);
            set_ini("IMPORTACION.INI", seccion, "TEMP", temporal);
            set_ini("IMPORTACION.INI", seccion, "EXT", "xml");
        }
        std::map<ClaseArchivo, Importador> todas;
        for (ClaseArchivo c : {ClaseArchivo::JRX, ClaseArchivo::YUMO, ClaseArchivo::VIAJES,
                               ClaseArchivo::PREALERTA, ClaseArchivo::ESHOP})
            todas[c] = &importador_de_prueba;
        p = std::make_unique<Principal>(db, obj, pantalla, todas);
    }
    void TearDown() override {
        p.reset();
        set_dialogos(nullptr);
        ImportacionTest::TearDown();
    }
    bool existe(const std::string& ruta) { return fs::exists(ruta); }

    std::string entrada, temporal;
    DialogosGrabados dialogos;
    std::unique_ptr<Principal> p;
};

TEST_P(PrincipalTest, BatchListsMatchingFilesInNameOrderAndMovesThemAway) {
    escribo(entrada, "b.xml", "G2\n");
    escribo(entrada, "A.XML", "G1\n");
    escribo(entrada, "c.txt", "X\n");
    escribo(entrada, ".oculto.xml", "X\n");
    escribo(entrada, "d.xmlx", "X\n");
    fs::create_directories(entrada + "/carpeta.xml");
    escribo(temporal, "viejo.tmp", "basura");
    ASSERT_TRUE(p->lote(ClaseArchivo::YUMO));
    EXPECT_EQ(g_llamadas, (std::vector<std::string>{"A.XML", "b.xml"}));
    EXPECT_EQ(pantalla.log,
              (std::vector<std::string>{"Buscando archivos en " + entrada, "Se encontraron 2 de archivos",
                                        "Procesando archivo: A.XML", "Procesando archivo: b.xml"}));
    EXPECT_EQ(p->trabajo().archivos, (std::vector<std::string>{"A.XML", "b.xml"}));
    EXPECT_EQ(p->trabajo().idManifYumo, 999999);
    EXPECT_EQ(p->trabajo().idManifViajes, 0);
    // Read, they wait for their guides to be saved.
    EXPECT_TRUE(existe(temporal + "/Pendientes/yumo/A.XML"));
    EXPECT_TRUE(existe(temporal + "/Pendientes/yumo/b.xml"));
    EXPECT_FALSE(existe(temporal + "/Procesados/A.XML.pro"));
    EXPECT_FALSE(existe(entrada + "/A.XML"));
    EXPECT_TRUE(existe(entrada + "/c.txt"));
    EXPECT_FALSE(existe(temporal + "/viejo.tmp")) << "the temporary folder is emptied";
    EXPECT_EQ(pantalla.lista.size(), 2u);
}

TEST_P(PrincipalTest, EachKindSetsItsPlaceholderAndAllButJrxStartFromAnEmptyCollection) {
    escribo(entrada, "a.xml", "G1\n");
    ASSERT_TRUE(p->lote(ClaseArchivo::JRX));
    escribo(entrada, "b.xml", "G2\n");
    ASSERT_TRUE(p->lote(ClaseArchivo::JRX));
    EXPECT_EQ(obj.ManifImp->getitem(0)->conocs->Count(), 2) << "a JRX batch adds to what the collection held";
    struct Caso {
        ClaseArchivo clase;
        int Trabajo::*campo;
        int valor;
    } casos[] = {{ClaseArchivo::YUMO, &Trabajo::idManifYumo, 999999},
                 {ClaseArchivo::VIAJES, &Trabajo::idManifViajes, 999998},
                 {ClaseArchivo::PREALERTA, &Trabajo::idManifPreAlerta, 999997},
                 {ClaseArchivo::ESHOP, &Trabajo::idManifEshop, 999996}};
    for (const Caso& c : casos) {
        escribo(entrada, "c.xml", "G3\n");
        ASSERT_TRUE(p->lote(c.clase));
        EXPECT_EQ(p->trabajo().*(c.campo), c.valor);
        ASSERT_EQ(obj.ManifImp->Count(), 1);
        EXPECT_EQ(obj.ManifImp->getitem(0)->conocs->Count(), 1);
    }
}

// A name already taken in Pendientes or Procesados gets a number before its extension: no file
// there is ever replaced, and none is lost.
TEST_P(PrincipalTest, ANameAlreadyTakenGetsANumberAndTheOlderFileStays) {
    fs::create_directories(temporal + "/Procesados");
    escribo(temporal + "/Procesados", "movimiento.xml.pro", "anterior");
    fs::create_directories(temporal + "/Pendientes/jrx");
    escribo(temporal + "/Pendientes/jrx", "movimiento.xml", "G0\n");
    escribo(entrada, "movimiento.xml", "G1\n");
    // The temporary folder is emptied first, but not its sub-folders.
    ASSERT_TRUE(p->lote(ClaseArchivo::JRX));
    EXPECT_EQ(g_llamadas, (std::vector<std::string>{"movimiento.xml", "movimiento.xml"}));
    EXPECT_FALSE(existe(entrada + "/movimiento.xml"));
    EXPECT_TRUE(existe(temporal + "/Pendientes/jrx/movimiento-1.xml"));
    ASSERT_TRUE(p->importar_guias());
    EXPECT_EQ(count(db, "CONOCIMIENTOS"), 2);
    const std::vector<std::pair<std::string, std::string>> procesados{
        {"movimiento.xml.pro", "anterior"}, {"movimiento-1.xml.pro", "G0"}, {"movimiento-2.xml.pro", "G1"}};
    for (const auto& [nombre, contenido] : procesados) {
        std::ifstream f(temporal + "/Procesados/" + nombre);
        std::string linea;
        std::getline(f, linea);
        EXPECT_EQ(linea, contenido) << nombre;
    }
    EXPECT_TRUE(fs::is_empty(temporal + "/Pendientes/jrx") ||
                (fs::directory_iterator(temporal + "/Pendientes/jrx")->path().filename() == ".bloqueo"));
}

TEST_P(PrincipalTest, SaveRunWritesManifestThenGuidesAndReleasesWhatItSaved) {
    escribo(entrada, "a.xml", "G1\nG2\n");
    ASSERT_TRUE(p->lote(ClaseArchivo::JRX));
    ItemManif& sin_numero = obj.ManifImp->add();
    sin_numero.manif->numero_manif = "   ";
    ItemConoc& suelta = sin_numero.conocs->add();
    suelta.conoc->inicializo();
    suelta.conoc->numero = "G3";
    pantalla.log.clear();
    ASSERT_TRUE(p->importar_guias());
    EXPECT_EQ(pantalla.log, (std::vector<std::string>{
                                "Guia: G1 ingresada correctamente", "Guia: G2 ingresada correctamente",
                                "Guia: G3 ingresada correctamente", "Proceso finalizado"}));
    EXPECT_EQ(rows(db, "select numero_manif, fecha, estado from MANIFIESTOS"),
              (std::vector<std::vector<std::string>>{{"M1", "20240311", "2"}}));
    const std::string id_manif = value(db, "select id from MANIFIESTOS");
    EXPECT_EQ(rows(db, "select numero, manifiesto from CONOCIMIENTOS order by numero"),
              (std::vector<std::vector<std::string>>{{"G1", id_manif}, {"G2", id_manif}, {"G3", "0"}}));
    EXPECT_EQ(p->ultimo_resumen().grabadas, 3);
    EXPECT_EQ(obj.ManifImp->getitem(0)->conocs->Count(), 0);
    // A second save run finds nothing left to save and writes nothing twice.
    pantalla.log.clear();
    ASSERT_TRUE(p->importar_guias());
    EXPECT_EQ(pantalla.log, (std::vector<std::string>{"Proceso finalizado"}));
    EXPECT_EQ(count(db, "CONOCIMIENTOS"), 3);
    EXPECT_EQ(count(db, "MANIFIESTOS"), 1);
}

TEST_P(PrincipalTest, GuideThatCannotBeSavedIsNamedWithItsReasonAndStaysForAnotherTry) {
    const std::string larga(41, '9'); // longer than the guide number's column
    for (bool sin_ventana : {false, true}) {
        SCOPED_TRACE(sin_ventana ? "sin ventana" : "ventana");
        fs::remove_all(temporal + "/Procesados");
        fs::remove_all(temporal + "/Pendientes");
        escribo(entrada, "a.xml", larga + "\nG2\n");
        escribo(entrada, "b.xml", "G3\n");
        p->rechazo_archivos_no_grabados(sin_ventana);
        ASSERT_TRUE(p->lote(ClaseArchivo::YUMO));
        pantalla.log.clear();
        dialogos.errores.clear();
        const long long g2_antes = count(db, "CONOCIMIENTOS", "numero = 'G2'");
        ASSERT_TRUE(p->importar_guias());
        const ResumenGrabacion& r = p->ultimo_resumen();
        EXPECT_EQ(r.no_grabadas, 1);
        ASSERT_EQ(r.sin_grabar.size(), 1u);
        EXPECT_EQ(r.sin_grabar[0].numero, larga);
        EXPECT_EQ(r.sin_grabar[0].archivo, "a.xml");
        EXPECT_FALSE(r.sin_grabar[0].motivo.empty());
        // Said in the log with its number, not in a box of its own in the middle of the run.
        EXPECT_TRUE(dialogos.errores.empty());
        std::vector<std::string> esperado{
            "Guia: " + larga + " no se grabo: " + en_una_linea(r.sin_grabar[0].motivo),
            "Guia: G2 ingresada correctamente", "Guia: G3 ingresada correctamente", "Proceso finalizado"};
        if (sin_ventana) esperado.push_back("Archivo rechazado: a.xml: no se grabo la guia " + larga);
        EXPECT_EQ(pantalla.log, esperado);
        // The window keeps the guide for another try; without a window it leaves with its file.
        ASSERT_EQ(obj.ManifImp->getitem(0)->conocs->Count(), sin_ventana ? 0 : 1);
        EXPECT_EQ(count(db, "CONOCIMIENTOS", "numero = 'G2'"), g2_antes + 1);
        // Without a window nobody keeps the guide: its file goes back to the operator. The window
        // keeps it, and its file waits with it.
        EXPECT_FALSE(existe(temporal + "/Procesados/a.xml.pro"));
        EXPECT_EQ(existe(temporal + "/Pendientes/yumo/a.xml"), !sin_ventana);
        EXPECT_EQ(existe(temporal + "/Rechazados/a.xml"), sin_ventana);
        EXPECT_TRUE(existe(temporal + "/Procesados/b.xml.pro"));
    }
}

TEST_P(PrincipalTest, AnErrorEndsTheBatchRefusesItsFileAndLeavesTheRest) {
    escribo(entrada, "a.xml", "G1\n");
    escribo(entrada, "b.xml", "FALLA\n");
    escribo(entrada, "c.xml", "G3\n");
    fs::create_directories(temporal + "/Rechazados");
    escribo(temporal + "/Rechazados", "b.xml", "de antes");
    EXPECT_FALSE(p->lote(ClaseArchivo::JRX));
    ASSERT_EQ(dialogos.errores.size(), 1u);
    EXPECT_EQ(dialogos.errores[0], "falla de prueba");
    EXPECT_EQ(pantalla.log.back(), "Archivo rechazado: b.xml: falla de prueba");
    EXPECT_TRUE(existe(temporal + "/Pendientes/jrx/a.xml"));
    EXPECT_FALSE(existe(entrada + "/b.xml"));
    std::ifstream rechazado(temporal + "/Rechazados/b-1.xml");
    std::string linea;
    std::getline(rechazado, linea);
    EXPECT_EQ(linea, "FALLA") << "a refused file never replaces one already there";
    EXPECT_TRUE(existe(entrada + "/c.xml"));
    EXPECT_EQ(obj.ManifImp->getitem(0)->conocs->Count(), 1) << "what the collection holds stays";
    // The save run marks processed only what the batch finished: c.xml waits for the next batch.
    ASSERT_TRUE(p->importar_guias());
    EXPECT_TRUE(existe(temporal + "/Procesados/a.xml.pro"));
    EXPECT_TRUE(existe(entrada + "/c.xml"));
    EXPECT_FALSE(existe(temporal + "/Procesados/c.xml.pro"));
    ASSERT_TRUE(p->lote(ClaseArchivo::JRX));
    EXPECT_EQ(g_llamadas, (std::vector<std::string>{"a.xml", "b.xml", "c.xml"}));
    EXPECT_TRUE(existe(temporal + "/Pendientes/jrx/c.xml"));
}

TEST_P(PrincipalTest, FoldersABatchMustNotUseRefuseItBeforeAnythingChanges) {
    escribo(entrada, "a.xml", "G1\n");
    ASSERT_TRUE(p->lote(ClaseArchivo::JRX));
    escribo(entrada, "b.xml", "G2\n");
    escribo(temporal, "queda.tmp", "x");
    struct Caso {
        const char* clave;
        std::string in, temp;
    } casos[] = {{"IN", "", temporal},
                 {"IN", "/", temporal},
                 {"IN", "//.", temporal},
                 {"TEMP", entrada, ""},
                 {"TEMP", entrada, "/"},
                 {"TEMP", entrada, entrada + "/"},
                 {"TEMP", entrada, entrada + "/../" + fs::path(entrada).filename().string()}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.in + " | " + c.temp);
        dialogos.errores.clear();
        pantalla.log.clear();
        set_ini("IMPORTACION.INI", "YUMO", "IN", c.in);
        set_ini("IMPORTACION.INI", "YUMO", "TEMP", c.temp);
        EXPECT_FALSE(p->lote(ClaseArchivo::YUMO));
        EXPECT_EQ(dialogos.errores,
                  (std::vector<std::string>{"Configuracion incompleta: YUMO " + std::string(c.clave) +
                                            " no es una carpeta valida"}));
        EXPECT_TRUE(pantalla.log.empty());
        EXPECT_EQ(obj.ManifImp->getitem(0)->conocs->Count(), 1) << "the guides collected earlier stay";
        EXPECT_TRUE(existe(entrada + "/b.xml"));
        EXPECT_TRUE(existe(temporal + "/queda.tmp"));
    }
    EXPECT_EQ(g_llamadas, (std::vector<std::string>{"a.xml"}));
}

TEST_P(PrincipalTest, UnconfiguredOrMissingFolders) {
    // A temporary folder of fewer than 4 characters is refused with the error box; the batch goes on.
    set_ini("IMPORTACION.INI", "YUMO", "TEMP", "tmp");
    set_ini("IMPORTACION.INI", "YUMO", "IN", entrada + "/no_existe");
    EXPECT_TRUE(p->lote(ClaseArchivo::YUMO));
    ASSERT_EQ(dialogos.errores.size(), 1u);
    EXPECT_EQ(dialogos.errores[0], "Se intento limpiar un directorio no configurado. Directorio: \"tmp\"");
    EXPECT_EQ(pantalla.log.back(), "Se encontraron 0 de archivos");
    // A temporary folder that does not exist: the "Pendientes" folder cannot be made and the
    // batch ends with the file still in its place and none of its guides kept.
    set_ini("IMPORTACION.INI", "VIAJES", "TEMP", temporal + "/no/existe");
    escribo(entrada, "a.xml", "G1\n");
    EXPECT_FALSE(p->lote(ClaseArchivo::VIAJES));
    EXPECT_TRUE(existe(entrada + "/a.xml"));
    EXPECT_NE(dialogos.errores.back().find("Pendientes"), std::string::npos);
    EXPECT_EQ(p->guias_en_coleccion(), 0);
}

TEST_P(PrincipalTest, SettingsLoaderReadsTheKindsSectionAndIgnoresUnknownKeys) {
    set_ini("IMPORTACION.INI", "ESHOP", "IN", "/datos/eshop");
    set_ini("IMPORTACION.INI", "ESHOP", "EXT", "xls");
    p->cargoDatosConfig("eShop");
    EXPECT_EQ(p->trabajo().dir_in, "/datos/eshop");
    EXPECT_EQ(p->trabajo().extension, "xls");
    p->cargoDatosConfig("eshop"); // case counts: nothing changes
    p->cargoDatosConfig("OTRA");
    EXPECT_EQ(p->trabajo().dir_in, "/datos/eshop");
    p->cargoDatosConfig("jrx");
    EXPECT_EQ(p->trabajo().dir_in, entrada);
}

TEST_P(PrincipalTest, MissingProcessWideObjectsAreRefusedWithALogLine) {
    obj._lugares.reset();
    EXPECT_FALSE(p->lote(ClaseArchivo::JRX));
    EXPECT_EQ(pantalla.log.back(), "No se puede procesar: al iniciar no se crearon _lugares");
    EXPECT_TRUE(p->lote(ClaseArchivo::PREALERTA)) << "the pre-alert kind does not need the places";
    obj.ManifImp.reset();
    EXPECT_FALSE(p->importar_guias());
    EXPECT_EQ(pantalla.log.back(), "No se puede grabar: al iniciar no se crearon ManifImp");
}

REZ_ON_BOTH_ENGINES(PrincipalTest);

// The window keeps a kind's lock from its batch while the collection holds unsaved guides of
// that kind (so that no other run reads their files again), and lets it go once they are saved
// or dropped by a batch that empties the collection.
TEST_P(PrincipalTest, AKindIsHeldWhileItsGuidesWaitUnsaved) {
    using C = ClaseArchivo;
    // Whether another run can take a kind's lock now.
    auto libre = [](C clase) {
        try {
            BloqueoAjeno otra(clase);
            return true;
        } catch (const std::runtime_error&) {
            return false;
        }
    };
    const struct {
        std::vector<C> lotes;
        std::vector<C> tomadas; // after the batches
    } casos[] = {{{C::YUMO}, {C::YUMO}},
                 {{C::YUMO, C::JRX}, {C::YUMO, C::JRX}},
                 {{C::YUMO, C::VIAJES}, {C::VIAJES}},
                 {{C::JRX}, {C::JRX}}};
    int n = 0;
    for (const auto& c : casos) {
        for (C lote : c.lotes) {
            const std::string numero = "B" + std::to_string(++n);
            escribo(entrada, numero + ".xml", numero + "\n");
            ASSERT_TRUE(p->lote(lote));
        }
        // A batch that empties the collection says what it dropped; the files wait for their kind.
        const bool descarta = c.lotes.size() > 1 && definicion(c.lotes.back()).vacia_coleccion;
        EXPECT_EQ(std::count(pantalla.log.begin(), pantalla.log.end(),
                             "Se descartan 1 guias leidas sin grabar: sus archivos quedan pendientes"),
                  descarta ? 1 : 0);
        for (C clase : {C::JRX, C::YUMO, C::VIAJES, C::PREALERTA, C::ESHOP}) {
            const bool tomada = std::find(c.tomadas.begin(), c.tomadas.end(), clase) != c.tomadas.end();
            EXPECT_EQ(libre(clase), !tomada) << definicion(clase).clave << " tras " << n;
            // Whoever looks tells a window keeping unsaved guides from a run at work.
            const TitularBloqueo t = titular_en_curso(ruta_bloqueo(clase));
            EXPECT_EQ(t.pid, tomada ? ::getpid() : 0) << definicion(clase).clave;
            if (!tomada) continue;
            EXPECT_EQ(t.rol, "ventana");
            EXPECT_EQ(t.guias, 1) << definicion(clase).clave << " tras " << n;
            EXPECT_GT(t.desde, 0);
            EXPECT_LE(t.desde, std::time(nullptr));
        }
        ASSERT_TRUE(p->importar_guias());
        for (C clase : {C::JRX, C::YUMO, C::VIAJES, C::PREALERTA, C::ESHOP})
            EXPECT_TRUE(libre(clase)) << definicion(clase).clave << " tras grabar " << n;
    }
}

// Each step's closing line per kind is how the status line and --estado find a kind's last run;
// what stopped a step is in the day's file with its kind, not only in the box.
TEST_P(PrincipalTest, EveryStepEndsWithASummaryPerKindAndWhatStoppedItIsInTheDailyLog) {
    fs::remove_all(carpeta_registro());
    const std::string pid = "pid=" + std::to_string(::getpid());
    const std::string larga(41, '9'); // longer than the guide number's column: not saved
    auto resumenes = [] {
        std::vector<std::string> r;
        for (const std::string& l : lineas_del_dia())
            if (l.find("] Resumen ") != std::string::npos) r.push_back(l);
        return r;
    };
    escribo(entrada, "y.xml", "Y1\n");
    ASSERT_TRUE(p->lote(ClaseArchivo::YUMO));
    escribo(entrada, "j.xml", "J1\n" + larga + "\n");
    escribo(entrada, "k.xml", "FALLA\n");
    EXPECT_FALSE(p->lote(ClaseArchivo::JRX));
    EXPECT_TRUE(p->importar_guias());
    {
        // A step another run held did nothing: no summary hides that run's own.
        BloqueoAjeno otra(ClaseArchivo::YUMO);
        EXPECT_FALSE(p->lote(ClaseArchivo::YUMO));
    }
    set_ini("IMPORTACION.INI", "VIAJES", "IN", "");
    EXPECT_FALSE(p->lote(ClaseArchivo::VIAJES));
    EXPECT_EQ(resumenes(),
              (std::vector<std::string>{
                  "[yumo] Resumen " + pid + " estado=0 grabadas=0 no_grabadas=0 rechazados=0",
                  "[jrx] Resumen " + pid + " estado=3 grabadas=0 no_grabadas=0 rechazados=1",
                  // One line per kind the save run saved, each with its own guides.
                  "[jrx] Resumen " + pid + " estado=4 grabadas=1 no_grabadas=1 rechazados=0",
                  "[yumo] Resumen " + pid + " estado=4 grabadas=1 no_grabadas=0 rechazados=0",
                  "[viajes] Resumen " + pid + " estado=3 grabadas=0 no_grabadas=0 rechazados=0"}));
    const std::vector<std::string> dia = lineas_del_dia();
    for (const std::string esperada :
         {"[jrx] falla de prueba", "[viajes] Configuracion incompleta: VIAJES IN no es una carpeta valida"})
        EXPECT_NE(std::find(dia.begin(), dia.end(), esperada), dia.end()) << esperada;
    // The boxes themselves are shown as before.
    EXPECT_EQ(dialogos.errores.front(), "falla de prueba");
}

TEST(ClasesDeArchivo, NamesOfTheKinds) {
    ClaseArchivo c;
    EXPECT_TRUE(clase_por_nombre("PREALERTA", c));
    EXPECT_EQ(c, ClaseArchivo::PREALERTA);
    EXPECT_TRUE(clase_por_nombre("eshop", c));
    EXPECT_EQ(c, ClaseArchivo::ESHOP);
    EXPECT_FALSE(clase_por_nombre("excel", c));
    EXPECT_EQ(std::string(definicion(ClaseArchivo::PREALERTA).boton), " Archivo Pre alertas");
}
