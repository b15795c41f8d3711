// The folders of the five kinds checked together: a kind whose batch would empty or take files
// that are not its own is refused with a message naming both keys; nesting that harms nothing
// stays allowed. Real folders and links, no database.
#include "app/core/archivos_fuente.h" // motivo_carpetas() of the settings as written
#include "app/core/carpetas_lote.h"
#include "courier_db.h"
#include "util/InifilesX.h"
#include "util/carpetas.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <pwd.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace rez;
using namespace rez::test;

namespace {

// These are the five sections whose IN and TEMP keys the second test saves, blanks and restores.
const char* const kSecciones[] = {"JRX", "YUMO", "VIAJES", "PREALERTA", "ESHOP"};

class CarpetasLote : public ::testing::Test {
protected:
    // Builds a fresh tree under the scratch folder: three kinds' folders with their temp folders,
    // a shared srv/t holding Procesados and Pendientes/yumo, and casa, used as the personal
    // folder.
    void SetUp() override {
        base = scratch_folder() + "/carpetas_lote";
        // The tree is cleared first, so folders left from another run cannot change what the cases
        // resolve to.
        fs::remove_all(base);
        for (const char* d : {"srv/jrx/temp", "srv/yumo/temp", "srv/viajes/temp", "srv/t/Procesados",
                              "srv/t/Pendientes/yumo", "casa"})
            fs::create_directories(base + "/" + d);
        fs::create_directory_symlink(base + "/srv/jrx", base + "/enlace_jrx");
        // A relative link target is resolved from the link's own folder, base, so enlace_proc
        // reaches base/srv/t/Procesados.
        fs::create_directory_symlink("srv/t/Procesados", base + "/enlace_proc");
    }
    void TearDown() override { fs::remove_all(base); }

    // "@" stands for the scratch folder of the case.
    std::string con_base(std::string texto) const {
        // The next search starts after the inserted base, so the inserted text is never scanned
        // for '@'.
        for (std::size_t i = texto.find('@'); i != std::string::npos; i = texto.find('@', i + base.size()))
            texto.replace(i, 1, base);
        return texto;
    }

    std::string base;
};

// One kind's section with its IN and TEMP texts, with '@' not yet replaced.
struct Clase {
    const char* seccion;
    const char* in;
    const char* temp;
};

struct Caso {
    const char* que;
    std::vector<Clase> clases;
    // The message of each refused kind; every other kind of the case is allowed.
    std::map<std::string, std::string> rechazos;
};

} // namespace

// Each kind of a case is checked against all of that case's kinds together. The expected messages
// also pass through con_base, since they name '@' paths.
TEST_F(CarpetasLote, EachKindIsRefusedOnlyWhenItsBatchWouldTouchFilesNotItsOwn) {
    // Two well-formed kinds, each with TEMP inside its own IN, reused by several cases.
    const Clase jrx{"JRX", "@/srv/jrx", "@/srv/jrx/temp"};
    const Clase yumo{"YUMO", "@/srv/yumo", "@/srv/yumo/temp"};
    const std::string inc = "Configuracion incompatible: ";
    const Caso casos[] = {
        // Allowed.
        {"each kind its own folders, TEMP inside its IN", {jrx, yumo}, {}},
        {"two kinds share one TEMP",
         {{"JRX", "@/srv/jrx", "@/srv/t"}, {"YUMO", "@/srv/yumo", "@/srv/t"}},
         {}},
        {"an IN inside another TEMP but outside the folders files are moved to",
         {{"JRX", "@/srv/t/entrada", "@/srv/jrx/temp"}, {"YUMO", "@/srv/yumo", "@/srv/t"}},
         {}},
        {"a name that only begins like Procesados",
         {{"JRX", "@/srv/t/Procesados2", "@/srv/jrx/temp"}, {"YUMO", "@/srv/yumo", "@/srv/t"}},
         {}},
        {"a TEMP above another kind's IN", {jrx, {"YUMO", "@/srv/yumo", "@/srv"}}, {}},

        // A TEMP that is another kind's IN: only the kind that would empty it.
        {"TEMP is another IN",
         {jrx, {"YUMO", "@/srv/yumo", "@/srv/jrx"}},
         {{"YUMO", inc + "YUMO TEMP es la carpeta JRX IN"}}},
        {"TEMP is another IN through a link",
         {jrx, {"YUMO", "@/srv/yumo", "@/enlace_jrx/"}},
         {{"YUMO", inc + "YUMO TEMP es la carpeta JRX IN"}}},
        {"TEMP is another IN through ..",
         {jrx, {"YUMO", "@/srv/yumo", "@/srv/yumo/../jrx"}, {"VIAJES", "@/srv/viajes", "@/srv/jrx/."}},
         {{"YUMO", inc + "YUMO TEMP es la carpeta JRX IN"},
          {"VIAJES", inc + "VIAJES TEMP es la carpeta JRX IN"}}},

        // An IN among the folders a batch moves files to: both kinds would take the same files.
        {"IN inside another kind's Pendientes",
         {{"JRX", "@/srv/t/Pendientes/yumo", "@/srv/jrx/temp"}, {"YUMO", "@/srv/yumo", "@/srv/t"}},
         {{"JRX", inc + "JRX IN esta dentro de YUMO TEMP/Pendientes"},
          {"YUMO", inc + "JRX IN esta dentro de YUMO TEMP/Pendientes"}}},
        {"IN is another kind's Procesados through a link",
         {{"JRX", "@/enlace_proc", "@/srv/jrx/temp"}, {"YUMO", "@/srv/yumo", "@/srv/t"}},
         {{"JRX", inc + "JRX IN es la carpeta YUMO TEMP/Procesados"},
          {"YUMO", inc + "JRX IN es la carpeta YUMO TEMP/Procesados"}}},
        {"IN inside its own Rechazados",
         {{"JRX", "@/srv/jrx/temp/Rechazados/x", "@/srv/jrx/temp"}, yumo},
         {{"JRX", inc + "JRX IN esta dentro de JRX TEMP/Rechazados"}}},
        // Emptied, it would delete what the other kind keeps there.
        {"TEMP is another kind's Procesados",
         {{"JRX", "@/srv/jrx", "@/srv/t"}, {"VIAJES", "@/srv/viajes", "@/srv/t/Procesados"}},
         {{"VIAJES", inc + "VIAJES TEMP es la carpeta JRX TEMP/Procesados"}}},

        {"TEMP is a protected folder",
         {jrx, {"YUMO", "@/srv/yumo", "@/casa/"}},
         {{"YUMO", inc + "YUMO TEMP es la carpeta personal \"@/casa\""}}},

        // A kind's own folders keep their message.
        {"TEMP is its own IN",
         {jrx, {"YUMO", "@/srv/yumo", "@/srv/yumo/"}},
         {{"YUMO", "Configuracion incompleta: YUMO TEMP no es una carpeta valida"}}},
        {"TEMP is the root",
         {jrx, {"YUMO", "@/srv/yumo", "/"}},
         {{"YUMO", "Configuracion incompleta: YUMO TEMP no es una carpeta valida"}}},
        // A kind without a batch moves nothing into its TEMP; a folder set as an input keeps its files.
        {"empty keys",
         {{"JRX", "@/srv/t/Procesados", "@/srv/jrx/temp"},
          {"ESHOP", "", "@/srv/t"},
          {"PREALERTA", "@/srv/viajes", ""},
          {"YUMO", "@/srv/yumo", "@/srv/viajes"}},
         {{"ESHOP", "Configuracion incompleta: ESHOP IN no es una carpeta valida"},
          {"PREALERTA", "Configuracion incompleta: PREALERTA TEMP no es una carpeta valida"},
          {"YUMO", inc + "YUMO TEMP es la carpeta PREALERTA IN"}}},
    };
    // The protected folders are given directly, so this test does not read HOME or the real
    // account.
    const std::vector<CarpetaProtegida> protegidas = {{"la carpeta personal", con_base("@/casa")},
                                                      {"la carpeta de estado", ""}};
    for (const Caso& c : casos) {
        std::vector<CarpetasDeClase> clases;
        // All kinds are built before any is checked, since each kind's verdict depends on the
        // others.
        for (const Clase& k : c.clases)
            clases.push_back({k.seccion, con_base(k.in), con_base(k.temp)});
        for (const Clase& k : c.clases) {
            SCOPED_TRACE(std::string(c.que) + ": " + k.seccion);
            const auto r = c.rechazos.find(k.seccion);
            // A kind not listed in rechazos must get the empty text, which the cases use for
            // allowed.
            const std::string esperado = r == c.rechazos.end() ? "" : r->second;
            EXPECT_EQ(motivo_carpetas(k.seccion, clases, protegidas), con_base(esperado));
        }
    }
}

// The settings as the batch reads them: every kind's section of IMPORTACION.INI, and the folders of
// this user and this program found where the program finds them.
TEST_F(CarpetasLote, TheSettingsAndTheProtectedFoldersAreReadWhereTheProgramFindsThem) {
    // Every key and variable this test changes is saved here and put back after the cases.
    std::map<std::string, std::pair<std::string, std::string>> antes;
    for (const char* s : kSecciones)
        antes[s] = {get_ini("IMPORTACION.INI", s, "IN"), get_ini("IMPORTACION.INI", s, "TEMP")};
    const std::string ref_doc_antes = get_ini("IMPORTACION.INI", "GENERAL", "REF_DOC");
    const char* home = std::getenv("HOME");
    // HOME may be unset. nullopt records that, so the end unsets it again instead of setting it
    // empty.
    const std::optional<std::string> home_antes = home ? std::optional<std::string>(home) : std::nullopt;

    // All five kinds are blanked, so only JRX, with IN and TEMP, and YUMO, with each case's TEMP,
    // are configured.
    for (const char* s : kSecciones) {
        set_ini("IMPORTACION.INI", s, "IN", "");
        set_ini("IMPORTACION.INI", s, "TEMP", "");
    }
    set_ini("IMPORTACION.INI", "JRX", "IN", base + "/srv/jrx");
    set_ini("IMPORTACION.INI", "JRX", "TEMP", base + "/srv/jrx/temp");
    set_ini("IMPORTACION.INI", "YUMO", "IN", base + "/srv/yumo");
    // REF_DOC is set so that its folder is among those a TEMP may not be.
    set_ini("IMPORTACION.INI", "GENERAL", "REF_DOC", base + "/srv/ref");
    ::setenv("HOME", (base + "/casa").c_str(), 1);
    const passwd* pw = ::getpwuid(::getuid());
    ASSERT_TRUE(pw && pw->pw_dir);
    const std::string cuenta = pw->pw_dir;

    const std::string inc = "Configuracion incompatible: YUMO TEMP es ";
    const struct {
        std::string temp, motivo;
    } casos[] = {
        {base + "/srv/yumo/temp", ""},
        {base + "/srv/jrx", inc + "la carpeta JRX IN"},
        {base + "/srv/t/../jrx/temp/Pendientes", inc + "la carpeta JRX TEMP/Pendientes"},
        {base + "/casa", inc + "la carpeta personal \"" + base + "/casa\""},
        {cuenta, cuenta == "/" ? "Configuracion incompleta: YUMO TEMP no es una carpeta valida"
                               : inc + "la carpeta personal de la cuenta \"" +
                                     fs::weakly_canonical(cuenta).string() + "\""},
        {windows_folder(),
         inc + "la carpeta de configuracion \"" + fs::weakly_canonical(windows_folder()).string() + "\""},
        {state_folder_path() + "/",
         inc + "la carpeta de estado \"" + fs::weakly_canonical(state_folder_path()).string() + "\""},
        {base + "/srv/ref", inc + "la carpeta GENERAL REF_DOC \"" + base + "/srv/ref\""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE("TEMP=" + c.temp);
        set_ini("IMPORTACION.INI", "YUMO", "TEMP", c.temp);
        // Only YUMO's TEMP changes. JRX keeps its folders and is allowed in every case.
        EXPECT_EQ(motivo_carpetas("YUMO"), c.motivo);
        EXPECT_EQ(motivo_carpetas("JRX"), "");
    }

    // Restoring writes every saved value back, including keys that were empty before.
    for (const auto& [s, v] : antes) {
        set_ini("IMPORTACION.INI", s, "IN", v.first);
        set_ini("IMPORTACION.INI", s, "TEMP", v.second);
    }
    set_ini("IMPORTACION.INI", "GENERAL", "REF_DOC", ref_doc_antes);
    if (home_antes)
        ::setenv("HOME", home_antes->c_str(), 1);
    else
        ::unsetenv("HOME");
}
