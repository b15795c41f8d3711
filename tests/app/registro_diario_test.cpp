// The run log that stays: every line of the window and of the headless program also lands in
// the daily file of the state folder, with its time and what it belonged to.
#include "app/core/registro_diario.h"
#include "app/gui/formPrincipal.h"
#include "consola_fixture.h"
#include "ventana_fixture.h"

#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <regex>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace rez;
using namespace rez::test;

namespace {

// One line of the daily file once its time is dropped; equality ignores the time, so expected
// lines can be compared without knowing when they were written.
struct LineaRegistro {
    std::string clase;
    std::string texto;
    bool operator==(const LineaRegistro& o) const { return clase == o.clase && texto == o.texto; }
};

// Lets gtest print a mismatch as "[clase] texto", the way the line looked in the file minus its
// time.
std::ostream& operator<<(std::ostream& os, const LineaRegistro& l) {
    return os << "[" << l.clase << "] " << l.texto;
}

// Every line of the daily files, oldest file first (a run across midnight spans two); a line
// not of the form "HH:MM:SS [clase] texto" fails the test.
std::vector<LineaRegistro> lineas_registradas() {
    // Names are sorted as strings; for daily names like 2024-03-11.log that order is also the date
    // order, so a run across midnight reads the earlier file first.
    std::vector<std::string> archivos;
    for (const auto& e : fs::directory_iterator(carpeta_registro()))
        archivos.push_back(e.path().string());
    std::sort(archivos.begin(), archivos.end());
    // Hour 00-23, minutes and seconds 00-59, a class of letters only; group 2 is the class and
    // group 3 the rest, e.g. "10:35:40 [yumo] Resumen pid=77 ..." gives clase "yumo" and texto
    // "Resumen pid=77 ...".
    static const std::regex forma(R"(([01][0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9] \[([A-Za-z]+)\] (.*))");
    std::vector<LineaRegistro> out;
    for (const std::string& a : archivos) {
        std::ifstream in(a);
        for (const std::string& l : lineas_de(in)) {
            std::smatch m;
            // EXPECT_TRUE records a bad line without stopping, so every bad line of every file is
            // reported in one run.
            EXPECT_TRUE(std::regex_match(l, m, forma)) << a << ": " << l;
            out.push_back({m[2], m[3]});
        }
    }
    return out;
}

// Gives each text the same class, building the expected entries of one step.
std::vector<LineaRegistro> de_clase(const std::string& clase, const std::vector<std::string>& textos) {
    std::vector<LineaRegistro> out;
    for (const std::string& t : textos)
        out.push_back({clase, t});
    return out;
}

// Appends b after a, keeping the order in which the steps are expected to log.
void agrego(std::vector<LineaRegistro>& a, const std::vector<LineaRegistro>& b) {
    a.insert(a.end(), b.begin(), b.end());
}

// Binary mode keeps every byte as written, so the control-character count below sees what the file
// really holds.
std::string leo_todo(const std::string& ruta) {
    std::ifstream in(ruta, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Permission bits plus setuid, setgid and sticky (mask 07777); when stat fails it returns 010000,
// a value outside that mask, so it can never equal 0700 or 0600.
unsigned modo(const std::string& ruta) {
    struct stat st {};
    return ::stat(ruta.c_str(), &st) == 0 ? (st.st_mode & 07777) : 010000;
}

} // namespace

// Day numbers count from 1899-12-30: 1899-12-31 is day 1, and 2024-02-29 is 45351, eleven days
// before 2024-03-11 (45362). A 29 February is a day only in leap years (2000 and 2024, not 1900 or
// 2023); name shape, digits, month and day range are also checked.
TEST(RegistroDiario, OnlyDailyFileNamesHaveADay) {
    const struct {
        const char* nombre;
        bool es;
        long dia;
    } casos[] = {{"1899-12-31.log", true, 1},      {"2024-03-11.log", true, 45362},
                 {"2024-02-29.log", true, 45351},  {"2000-02-29.log", true, 36585},
                 {"2023-02-29.log", false, 0},     {"1900-02-29.log", false, 0},
                 {"2024-04-31.log", false, 0},     {"2024-13-01.log", false, 0},
                 {"2024-00-10.log", false, 0},     {"2024-1-01.log", false, 0},
                 {"2024-01-01.log.bak", false, 0}, {"2024-01-01.txt", false, 0},
                 {"2024_01_01.log", false, 0},     {"notas.log", false, 0},
                 {"2024-01-0a.log", false, 0},     {"", false, 0}};
    for (const auto& c : casos) {
        // Starts at -1 so a call that wrongly leaves it untouched shows; it is only checked when
        // the name is expected to be a day.
        long dia = -1;
        EXPECT_EQ(dia_de_archivo(c.nombre, dia), c.es) << c.nombre;
        if (c.es) {
            EXPECT_EQ(dia, c.dia) << c.nombre;
        }
    }
}

// Old means more than 90 days before the given time: 2023-12-11 (91 days) and 2023-01-01 go, while
// a later day, a name that is not a day, and the impossible 2023-02-30 all stay.
TEST(RegistroDiario, FilesMoreThanNinetyDaysOldGoAtStartAndNothingElse) {
    fs::remove_all(carpeta_registro());
    fs::create_directories(carpeta_registro());
    const char* nombres[] = {"2024-03-11.log", "2023-12-12.log", "2023-12-11.log", "2023-01-01.log",
                             "2024-04-01.log", "notas.txt",      "2023-02-30.log"};
    for (const char* n : nombres)
        std::ofstream(carpeta_registro() + "/" + n) << "x\n";
    // Noon of 11 March 2024, local time: 12 December 2023 is 90 days before, the 11th is 91.
    std::tm mediodia{};
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 2 are 2024 and March; tm_isdst -1
    // lets mktime decide daylight saving for that local date.
    mediodia.tm_year = 124;
    mediodia.tm_mon = 2;
    mediodia.tm_mday = 11;
    mediodia.tm_hour = 12;
    mediodia.tm_isdst = -1;
    RegistroDiario().limpio_viejos(std::mktime(&mediodia));
    std::vector<std::string> quedan;
    for (const auto& e : fs::directory_iterator(carpeta_registro()))
        quedan.push_back(e.path().filename().string());
    std::sort(quedan.begin(), quedan.end());
    EXPECT_EQ(quedan, (std::vector<std::string>{"2023-02-30.log", "2023-12-12.log", "2024-03-11.log",
                                                "2024-04-01.log", "notas.txt"}));
}

// Starts each test with the reference list that holds a DOX line, which gives the "Archivo
// cargado!" line at start, and with no daily file left by an earlier test.
class RegistroDiarioTest : public VentanaFixture {
protected:
    void SetUp() override {
        CourierDbTest::SetUp();
        if (IsSkipped()) return;
        preparo("rd");
        const std::string ref = scratch_folder() + "/rd_ref";
        fs::create_directories(ref);
        std::ofstream(ref + "/ref_documentos.txt") << "DOX=DOCUMENTOS\n";
        set_ini("IMPORTACION.INI", "GENERAL", "REF_DOC", ref);
        db.DeConnect(); // the window and the program open their own connections
        fs::remove_all(carpeta_registro());
    }
    // The window gets the engine's alias as its argument, and its JRX import is
    // una_guia_por_linea, so each line of mov.txt becomes one guide.
    std::unique_ptr<TfrmPrincipal> ventana() {
        return std::make_unique<TfrmPrincipal>(
            std::vector<std::string>{"/alias=" + alias_for(engine())},
            std::map<ClaseArchivo, Importador>{{ClaseArchivo::JRX, &una_guia_por_linea}});
    }
};

TEST_P(RegistroDiarioTest, AWindowRunAndAHeadlessRunAreBothInTheDailyFileInOrder) {
    const std::vector<std::string> arranque = {
        "Conectado a la base de datos", "Cargando archivo de 'Referencia de Documentos ...'",
        "Archivo cargado!", "Inicializando Objetos", "Prontos para procesar e importar Guías!"};
    std::ofstream(entrada + "/mov.txt") << "G1\nG2\n";
    {
        // The inner block destroys the window before the headless run, so the window's lines are
        // all in the file before the headless ones.
        auto v = ventana();
        ASSERT_TRUE(v->conectado());
        v->show();
        QTest::mouseClick(v->boton(ClaseArchivo::JRX), Qt::LeftButton);
        QTest::mouseClick(v->btnImportar, Qt::LeftButton);
        ASSERT_EQ(lineas_del_log(v->memo).back(), "Proceso finalizado");
    }
    // The headless program writes to the same day's file, after the window's lines. The name
    // carries a terminal's escape sequence: cleaned as on the screen, nothing raw is kept.
    std::ofstream(entrada + "/otro\x1b[2J.txt") << "<no_es_un_movimiento/>\n";
    // --importar makes this run do both steps after its batch, which is why its log holds a jrx
    // and an importar part.
    Salidas r = corro("/ALIAS=" + alias_for(engine()) + " --lote=jrx --importar");
    ASSERT_EQ(r.estado, 0) << ::testing::PrintToString(r.errores);

    std::vector<LineaRegistro> esperadas = de_clase("inicio", arranque);
    // The pane is cleared when the batch starts; the file keeps the line before it.
    agrego(esperadas, de_clase("jrx", {"Limpiando temporales", "Buscando archivos en " + entrada,
                                       "Se encontraron 1 de archivos", "Procesando archivo: mov.txt"}));
    // Each step closes with its kind's summary, carrying the process that ran it.
    const std::string pid = "pid=" + std::to_string(::getpid());
    agrego(esperadas,
           de_clase("jrx", {"Resumen " + pid + " estado=0 grabadas=0 no_grabadas=0 rechazados=0"}));
    agrego(esperadas, de_clase("importar", {"Guia: G1 ingresada correctamente",
                                            "Guia: G2 ingresada correctamente", "Proceso finalizado"}));
    agrego(esperadas,
           de_clase("jrx", {"Resumen " + pid + " estado=0 grabadas=2 no_grabadas=0 rechazados=0"}));
    // The headless run's lines are its standard output, each with what it belonged to.
    const std::size_t inicio_consola = esperadas.size();
    for (const std::string& l : r.salida)
        esperadas.push_back({"", l});
    std::vector<LineaRegistro> vistas = lineas_registradas();
    // The headless run's summaries are not on its standard output: checked apart.
    std::vector<std::string> resumenes_consola;
    // Starts at the headless part, clamped so a file shorter than expected cannot index past its
    // end; after an erase i stays put, so the line that moved into place is checked too.
    for (std::size_t i = std::min(inicio_consola, vistas.size()); i < vistas.size();) {
        if (vistas[i].texto.rfind("Resumen pid=", 0) != 0) {
            ++i;
            continue;
        }
        // Keeps from " estado=" on, dropping the pid, which is the child process's and unknown
        // here.
        resumenes_consola.push_back("[" + vistas[i].clase + "] " +
                                    vistas[i].texto.substr(vistas[i].texto.find(" estado=") + 1));
        vistas.erase(vistas.begin() + static_cast<long>(i));
    }
    EXPECT_EQ(resumenes_consola,
              (std::vector<std::string>{"[jrx] estado=0 grabadas=0 no_grabadas=0 rechazados=0",
                                        "[jrx] estado=0 grabadas=0 no_grabadas=0 rechazados=0"}));
    // Counts must match before classes are copied by index from vistas into esperadas.
    ASSERT_EQ(vistas.size(), esperadas.size()) << ::testing::PrintToString(vistas);
    for (std::size_t i = inicio_consola; i < esperadas.size(); ++i)
        esperadas[i].clase = vistas[i].clase;
    EXPECT_EQ(vistas, esperadas);
    // Collapses runs of the same class: inicio, inicio, jrx, jrx, importar becomes inicio, jrx,
    // importar, so the order of the headless steps is checked apart from their texts.
    const std::vector<std::string> clases_consola = [&] {
        std::vector<std::string> c;
        for (std::size_t i = inicio_consola; i < vistas.size(); ++i)
            if (c.empty() || c.back() != vistas[i].clase) c.push_back(vistas[i].clase);
        return c;
    }();
    EXPECT_EQ(clases_consola, (std::vector<std::string>{"inicio", "jrx", "importar"}));
    EXPECT_EQ(std::count(r.salida.begin(), r.salida.end(), "Proceso finalizado"), 1);
    // The ESC byte is gone from the shown name, so "otro\x1b[2J.txt" appears as "otro[2J.txt".
    EXPECT_NE(std::find(r.salida.begin(), r.salida.end(), "Procesando archivo: otro[2J.txt"), r.salida.end());
    // No byte below 32 except the newline in any daily file, so the escape sequence was not
    // written raw either.
    for (const auto& e : fs::directory_iterator(carpeta_registro())) {
        const std::string texto = leo_todo(e.path().string());
        EXPECT_EQ(std::count_if(texto.begin(), texto.end(),
                                [](char c) { return static_cast<unsigned char>(c) < 32 && c != '\n'; }),
                  0)
            << e.path();
    }

    // Folder readable by its owner only, and each daily file read-write by its owner only.
    EXPECT_EQ(modo(carpeta_registro()), 0700u);
    for (const auto& e : fs::directory_iterator(carpeta_registro()))
        EXPECT_EQ(modo(e.path().string()), 0600u) << e.path();
}

// As root the window ignores a read-only folder; a file where the folder should be refuses it
// to anyone.
TEST_P(RegistroDiarioTest, AFolderThatCannotBeWrittenIsSaidOnceAndTheBatchRuns) {
    // A plain file where the folder should be makes creating the folder fail for any user, root
    // included.
    std::ofstream(carpeta_registro()) << "no es una carpeta";
    std::ofstream(entrada + "/mov.txt") << "G1\nG2\n";
    auto v = ventana();
    ASSERT_TRUE(v->conectado());
    const std::vector<std::string> arranque = lineas_del_log(v->memo);
    // The five usual start lines plus the one warning, which comes right after the connection
    // line.
    ASSERT_EQ(arranque.size(), 6u) << ::testing::PrintToString(arranque);
    EXPECT_EQ(arranque[0], "Conectado a la base de datos");
    EXPECT_EQ(arranque[1].rfind("No se pudo escribir el registro diario: " + carpeta_registro(), 0), 0u)
        << arranque[1];
    v->show();
    QTest::mouseClick(v->boton(ClaseArchivo::JRX), Qt::LeftButton);
    QTest::mouseClick(v->btnImportar, Qt::LeftButton);
    const std::vector<std::string> log = lineas_del_log(v->memo);
    EXPECT_EQ(log.back(), "Proceso finalizado");
    // Said once: after the batch and import no pane line mentions the daily log again.
    EXPECT_EQ(
        std::count_if(log.begin(), log.end(),
                      [](const std::string& l) { return l.find("registro diario") != std::string::npos; }),
        0);
    // The batch still ran: the input was moved to Procesados with .pro and both guides are listed.
    EXPECT_TRUE(fs::exists(temporal + "/Procesados/mov.txt.pro"));
    EXPECT_EQ(v->lista->rowCount(), 2);
    fs::remove(carpeta_registro());
}

REZ_ON_BOTH_ENGINES(RegistroDiarioTest);
