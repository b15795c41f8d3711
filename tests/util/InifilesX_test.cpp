#include "util/InifilesX.h"

#include "util/carpetas.h"

#include "util/dialogs.h"
#include "util_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace rez {
namespace {

using test::EnvGuard;
using test::read_file;
using test::TempDir;
using test::write_file;

// Records the boxes instead of showing them.
class RecordingDialogs : public Dialogos {
public:
    void error(const std::string& s) override { errors.push_back(s); }
    bool confirmacion(const std::string& s) override {
        questions.push_back(s);
        return answer;
    }
    std::vector<std::string> errors, questions;
    bool answer = true;
};

// A Windows folder of its own, the default executable name and the working folder restored.
class IniTest : public testing::Test {
protected:
    void SetUp() override {
        win_ = tmp_ / "win";
        fs::create_directory(win_);
        env_.set("WINDIR", win_);
        set_exe_name("rezadavede");
        old_cwd_ = fs::current_path();
    }
    void TearDown() override {
        fs::current_path(old_cwd_);
        set_exe_name("");
    }
    TempDir tmp_;
    EnvGuard env_;
    std::string win_;
    fs::path old_cwd_;
};

TEST(ExeName, TakesTheFileNameWithoutFolderNorExtension) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/usr/bin/orquel.exe", "orquel"},
        {"Rezadavede.exe", "Rezadavede"},
        {"C:\\Prog\\IMPORTADOR.EXE", "IMPORTADOR"},
        {"rezadavede", "rezadavede"},
        {"./mi.app.bin", "mi.app"},
        {"", "rezadavede"},
    };
    for (const auto& [arg, expected] : cases) {
        set_exe_name(arg);
        EXPECT_EQ(exe_name(), expected) << arg;
    }
    set_exe_name("");
}

TEST_F(IniTest, ExeSettingsFileIsTheExecutableNameInTheWindowsFolder) {
    EXPECT_EQ(exe_settings_file(), win_ + "/rezadavede.ini");
    set_exe_name("/opt/x/IMPORTADOR.EXE");
    EXPECT_EQ(exe_settings_file(), win_ + "/IMPORTADOR.ini");
}

TEST_F(IniTest, BareNamesLiveInTheWindowsFolderNotTheCurrentOne) {
    write_file(win_ + "/IMPORTACION.INI", "[JRX]\nDIR_IN=/desde/windows\n");
    fs::create_directory(tmp_ / "cwd");
    write_file(tmp_ / "cwd/IMPORTACION.INI", "[JRX]\nDIR_IN=/desde/actual\n");
    fs::current_path(tmp_ / "cwd");

    EXPECT_EQ(get_ini("IMPORTACION.INI", "JRX", "DIR_IN"), "/desde/windows");
    set_ini("IMPORTACION.INI", "JRX", "DIR_TEMP", "/tmp/jrx");
    EXPECT_EQ(get_ini("IMPORTACION.INI", "JRX", "DIR_TEMP"), "/tmp/jrx");
    EXPECT_NE(read_file(win_ + "/IMPORTACION.INI").find("DIR_TEMP=/tmp/jrx"), std::string::npos);
    EXPECT_EQ(read_file(tmp_ / "cwd/IMPORTACION.INI"), "[JRX]\nDIR_IN=/desde/actual\n");
}

TEST_F(IniTest, GetIniReadsWhatThereIsAndEmptyOtherwise) {
    write_file(win_ + "/rezadavede.ini",
               "; ajustes\n[Proxy]\nHost = proxy.local \nVacia=\n[BASE]\nUSER=courier\n");
    fs::create_directory(win_ + "/sub");
    write_file(win_ + "/sub/X.INI", "[A]\nk=relativo\n");
    write_file(tmp_ / "afuera.ini", "[A]\nk=absoluto\n");
    struct Case {
        std::string file, grupo, clave, expected;
    };
    const std::vector<Case> cases = {
        {"", "PROXY", "HOST", "proxy.local"}, // names without regard to case, value trimmed
        {"", "proxy", "host", "proxy.local"},
        {"rezadavede.ini", "BASE", "USER", "courier"},
        {"", "PROXY", "VACIA", ""},
        {"", "PROXY", "PORT", ""},
        {"", "NADA", "HOST", ""},
        {"NOEXISTE.INI", "PROXY", "HOST", ""},
        {"sub/X.INI", "A", "k", "relativo"},
        {tmp_ / "afuera.ini", "A", "k", "absoluto"}, // an absolute path is used as given
    };
    for (const auto& c : cases)
        EXPECT_EQ(get_ini(c.file, c.grupo, c.clave), c.expected)
            << c.file << " [" << c.grupo << "] " << c.clave;
}

TEST_F(IniTest, SetIniWritesKeyEqualsValueAndKeepsTheRest) {
    const std::string file = win_ + "/IMPORTACION.INI";
    write_file(file, "; comentario del operador\n[JRX]\nDIR_IN=/a\n\n[Yumo]\nExt=xml\n");
    set_ini("IMPORTACION.INI", "YUMO", "EXT", "XML2"); // an existing key, in another case
    set_ini("IMPORTACION.INI", "YUMO", "DIR_IN", "/ñandú/b=c");
    set_ini("IMPORTACION.INI", "NUEVA", "CLAVE", "1");

    std::string text = read_file(file);
    EXPECT_NE(text.find("; comentario del operador"), std::string::npos) << text;
    EXPECT_NE(text.find("DIR_IN=/a"), std::string::npos) << text;
    EXPECT_NE(text.find("DIR_IN=/ñandú/b=c"), std::string::npos) << text;
    EXPECT_EQ(text.find(" = "), std::string::npos) << text;
    EXPECT_EQ(text.find("xml\n"), std::string::npos) << "the old value stays: " << text;
    EXPECT_EQ(get_ini("IMPORTACION.INI", "yumo", "ext"), "XML2");
    EXPECT_EQ(get_ini("IMPORTACION.INI", "Yumo", "Dir_In"), "/ñandú/b=c");
    EXPECT_EQ(get_ini("IMPORTACION.INI", "NUEVA", "CLAVE"), "1");
}

// A key given twice is read from its first line; one pair of matching quotes around a value
// is not part of it.
TEST_F(IniTest, GetIniTakesTheFirstOfTwiceGivenKeysWithoutSurroundingQuotes) {
    write_file(win_ + "/IMPORTACION.INI",
               "[JRX]\nIN=/primera\nin=/segunda\nTEMP=\"/tmp/jrx\"\nEXT='xml'\n"
               "[VALORES]\nmixtas='xml\"\nsolo=\"\nvacias=\"\"\nblancos=  'a b'  \ndobles=''x''\n"
               "medio=a\"b\"c\nadentro=\"a\" y \"b\"\n"
               "[JRX]\nIN=/tercera\nEXT=txt\n");
    struct Caso {
        const char *grupo, *clave, *esperado;
    };
    for (const Caso& c : std::initializer_list<Caso>{
             {"JRX", "IN", "/primera"}, // the same key in another letter case, or in a repeated section
             {"JRX", "TEMP", "/tmp/jrx"},
             {"JRX", "EXT", "xml"},
             {"VALORES", "mixtas", "'xml\""}, // quotes that do not match stay
             {"VALORES", "solo", "\""},
             {"VALORES", "vacias", ""},
             {"VALORES", "blancos", "a b"},
             {"VALORES", "dobles", "'x'"}, // one pair only
             {"VALORES", "medio", "a\"b\"c"},
             {"VALORES", "adentro", "a\" y \"b"},
         })
        EXPECT_EQ(get_ini("IMPORTACION.INI", c.grupo, c.clave), c.esperado) << c.grupo << " " << c.clave;
}

// The dialog's write goes over the line that is read, so that what it wrote is what the next
// batch reads; the other lines of the key stay.
TEST_F(IniTest, SetIniWritesOverTheFirstOfTwiceGivenKeys) {
    const std::string file = win_ + "/IMPORTACION.INI";
    write_file(file, "[YUMO]\nIN=/primera\nTEMP=/t\nin=/segunda\n[ESHOP]\nEXT=xls\n");
    set_ini("IMPORTACION.INI", "YUMO", "IN", "/nueva");
    EXPECT_EQ(get_ini("IMPORTACION.INI", "YUMO", "IN"), "/nueva");
    const std::string text = read_file(file);
    EXPECT_EQ(text.find("/primera"), std::string::npos) << text;
    EXPECT_NE(text.find("=/segunda"), std::string::npos) << text;
    EXPECT_LT(text.find("=/nueva"), text.find("=/segunda")) << text;
    EXPECT_EQ(get_ini("IMPORTACION.INI", "YUMO", "TEMP"), "/t");
    EXPECT_EQ(get_ini("IMPORTACION.INI", "ESHOP", "EXT"), "xls");

    set_ini("IMPORTACION.INI", "ESHOP", "EXT", "'xlsx'");
    EXPECT_EQ(get_ini("IMPORTACION.INI", "ESHOP", "EXT"), "xlsx");
    EXPECT_NE(read_file(file).find("EXT='xlsx'"), std::string::npos);
}

TEST_F(IniTest, SetIniUsesAPathOnlyWhenItNamesTheWindowsFolder) {
    set_ini(win_ + "/DENTRO.INI", "A", "k", "v");
    EXPECT_EQ(get_ini("DENTRO.INI", "A", "k"), "v");
    EXPECT_NO_THROW(set_ini("", "A", "k", "exe"));
    EXPECT_EQ(get_ini(exe_settings_file(), "A", "k"), "exe");

    // A full path elsewhere is appended to the Windows folder, where no such folder exists.
    fs::create_directory(tmp_ / "otro");
    EXPECT_THROW(set_ini(tmp_ / "otro/X.INI", "A", "k", "v"), std::runtime_error);
    EXPECT_FALSE(fs::exists(tmp_ / "otro/X.INI"));
}

TEST_F(IniTest, SetIniCreatesAMissingWindowsFolder) {
    env_.set("WINDIR", tmp_ / "nueva/win");
    set_ini("", "PROXY", "HOST", "p");
    EXPECT_TRUE(fs::exists(tmp_ / "nueva/win/rezadavede.ini"));
    EXPECT_EQ(get_ini("", "PROXY", "HOST"), "p");
}

TEST_F(IniTest, SetIniFailureNamesTheFile) {
    write_file(tmp_ / "soy_archivo", "");
    env_.set("WINDIR", tmp_ / "soy_archivo"); // a Windows folder that cannot hold files
    try {
        set_ini("IMPORTACION.INI", "A", "k", "v");
        FAIL() << "set_ini wrote into a regular file's path";
    } catch (const std::runtime_error& e) {
        std::string msg = e.what();
        EXPECT_NE(msg.find("No se pudo"), std::string::npos) << msg;
        EXPECT_NE(msg.find(tmp_ / "soy_archivo/IMPORTACION.INI"), std::string::npos) << msg;
    }
}

// A NUL byte would cut the file at that point for the library: the file is not used at all,
// as an unreadable one, and the box names it and its line once.
TEST_F(IniTest, AFileWithANulByteIsRefusedWhole) {
    RecordingDialogs cajas;
    set_dialogos(&cajas);
    const std::string ini = win_ + "/IMPORTACION.INI";
    const std::string contenido = std::string("[YUMO]\nK1=uno\nK2=do\0s\nK3=tres\n", 30);
    write_file(ini, contenido);
    for (const char* clave : {"K1", "K2", "K3", "K1"})
        EXPECT_EQ(get_ini("IMPORTACION.INI", "YUMO", clave), "") << clave;
    const std::string motivo =
        "El archivo de configuración \"" + ini + "\" tiene un carácter nulo en la línea 3: no se usa";
    EXPECT_EQ(cajas.errors, std::vector<std::string>{motivo});
    // Nor is it written over: what the operator fixes by hand stays as it was meanwhile.
    try {
        set_ini("IMPORTACION.INI", "YUMO", "K1", "nuevo");
        ADD_FAILURE() << "set_ini wrote over a file with a NUL byte";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(e.what(), motivo);
    }
    EXPECT_EQ(read_file(ini), contenido);
    set_dialogos(nullptr);
}

// What is put under a settings file's name is read only when it is a plain file of at most
// 1 MB: a link is not followed (nor written through), a FIFO is not waited on (the test would
// hang), a folder or an oversized file is not allocated. Each is said once, read as empty, and
// left as it was by a write.
TEST_F(IniTest, OnlyAPlainSettingsFileIsReadOrWritten) {
    RecordingDialogs cajas;
    set_dialogos(&cajas);
    const std::string fuera = tmp_ / "fuera.ini";
    write_file(fuera, "[CAMBIO]\nURL=http://fuera\n");
    struct Caso {
        const char* que;
        void (*pongo)(const std::string& ini, const std::string& fuera);
        const char* motivo;
    };
    const Caso casos[] = {
        {"enlace", [](const std::string& i, const std::string& f) { fs::create_symlink(f, i); },
         "es un enlace simbólico, que no se sigue"},
        {"enlace roto",
         [](const std::string& i, const std::string& f) { fs::create_symlink(f + ".nuevo", i); },
         "es un enlace simbólico, que no se sigue"},
        {"tuberia", [](const std::string& i, const std::string&) { ASSERT_EQ(::mkfifo(i.c_str(), 0600), 0); },
         "no es un archivo (es una tubería)"},
        {"carpeta", [](const std::string& i, const std::string&) { fs::create_directory(i); },
         "no es un archivo (es una carpeta)"},
        {"grande",
         [](const std::string& i, const std::string&) {
             write_file(i, "[CAMBIO]\nURL=http://grande\n" + std::string(1 << 20, '#'));
         },
         "es demasiado grande (tiene 1048603 bytes; se aceptan hasta 1048576 bytes)"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        cajas.errors.clear();
        // A file of its own per case: each reason is said once per file and process.
        const std::string nombre = std::string(c.que) + ".INI";
        const std::string ini = win_ + "/" + nombre;
        c.pongo(ini, fuera);
        const std::string motivo = "El archivo de configuración \"" + ini + "\" " + c.motivo + ": no se usa";
        EXPECT_EQ(get_ini(nombre, "CAMBIO", "URL"), "");
        EXPECT_EQ(get_ini(nombre, "CAMBIO", "URL"), "");
        EXPECT_EQ(cajas.errors, std::vector<std::string>{motivo});
        try {
            set_ini(nombre, "CAMBIO", "URL", "http://nuevo");
            ADD_FAILURE() << "set_ini wrote over it";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(e.what(), motivo);
        }
        EXPECT_EQ(read_file(fuera), "[CAMBIO]\nURL=http://fuera\n");
        EXPECT_FALSE(fs::exists(fuera + ".nuevo"));
        fs::remove_all(ini);
    }
    set_dialogos(nullptr);
}

// A write replaces the file whole (a crash or a full disk mid-way leaves the old one) and keeps
// its permissions: a settings file may hold a password its owner closed to others.
TEST_F(IniTest, SetIniReplacesTheFileKeepingItsPermissions) {
    const std::string ini = win_ + "/IMPORTACION.INI";
    write_file(ini, "[CAMBIO]\nURL=http://a\n");
    ASSERT_EQ(::chmod(ini.c_str(), 0600), 0);
    struct stat antes {};
    ASSERT_EQ(::stat(ini.c_str(), &antes), 0);
    set_ini("IMPORTACION.INI", "CAMBIO", "URL", "http://b");
    struct stat despues {};
    ASSERT_EQ(::stat(ini.c_str(), &despues), 0);
    EXPECT_NE(antes.st_ino, despues.st_ino) << "written in place";
    EXPECT_EQ(despues.st_mode & 07777, 0600u);
    EXPECT_EQ(get_ini("IMPORTACION.INI", "CAMBIO", "URL"), "http://b");
    // Nothing of the temporary name is left beside it.
    std::vector<std::string> nombres;
    for (const auto& e : fs::directory_iterator(win_)) nombres.push_back(e.path().filename().string());
    EXPECT_EQ(nombres, std::vector<std::string>{"IMPORTACION.INI"});
}

// A value with a line break would end there and add a key of its own to the file.
TEST_F(IniTest, AValueWithALineBreakIsNotWritten) {
    const std::string ini = win_ + "/IMPORTACION.INI";
    write_file(ini, "[CAMBIO]\nURL=http://a\n");
    for (const std::string valor : {"linea1\nURL=file:///etc/passwd", "a\rURL=x", "\n", "fin\r\n"}) {
        try {
            set_ini("IMPORTACION.INI", "CAMBIO", "DESTINO", valor);
            ADD_FAILURE() << "written: " << valor;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()).rfind("El valor de DESTINO tiene un salto de línea", 0), 0u)
                << e.what();
        }
        EXPECT_EQ(read_file(ini), "[CAMBIO]\nURL=http://a\n");
    }
    set_ini("IMPORTACION.INI", "CAMBIO", "DESTINO", "una\tlinea");
    EXPECT_EQ(get_ini("IMPORTACION.INI", "CAMBIO", "URL"), "http://a");
    EXPECT_EQ(get_ini("IMPORTACION.INI", "CAMBIO", "DESTINO"), "una\tlinea");
}

TEST_F(IniTest, RegistryValueOfTheMakersBranch) {
    write_file(win_ + "/REGISTRO.INI", "[Software\\Veltrano\\rezadavede]\nDESA=1\nNEG=-3\nTEXTO=abc\n"
                                       "GRANDE=99999999999\nVACIO=\n"
                                       "[Software\\Veltrano\\TRIVEN]\nDESA=7\n"
                                       "[Software\\Veltrano\\orquel]\nDESA=5\n");
    struct Case {
        std::string exe, clave;
        int expected;
    };
    const std::vector<Case> cases = {
        {"rezadavede", "DESA", 1},   {"Rezadavede.exe", "DESA", 1}, {"rezadavede", "desa", 1},
        {"rezadavede", "NEG", -3},   {"rezadavede", "NADA", 0},     {"rezadavede", "TEXTO", 0},
        {"rezadavede", "GRANDE", 0}, {"rezadavede", "VACIO", 0},    {"orquel.exe", "DESA", 7},
        {"ORQUEL", "DESA", 7},       {"Orquel", "DESA", 7},         {"otro", "DESA", 0},
    };
    for (const auto& c : cases) {
        set_exe_name(c.exe);
        EXPECT_EQ(get_key_value_CURRENT_USER(c.clave), c.expected) << c.exe << " " << c.clave;
    }
}

TEST_F(IniTest, RegistryWithoutItsFileGivesZero) {
    EXPECT_EQ(get_key_value_CURRENT_USER("DESA"), 0);
}

TEST_F(IniTest, GetCurrentDirHasNoTrailingSeparator) {
    std::string real = fs::canonical(tmp_.path()).string();
    fs::current_path(real);
    EXPECT_EQ(GetCurrentDir(), real);
    fs::current_path("/");
    EXPECT_EQ(GetCurrentDir(), "/");
}

class CleanFolder : public IniTest {
protected:
    void SetUp() override {
        IniTest::SetUp();
        set_dialogos(&boxes_);
    }
    void TearDown() override {
        set_dialogos(nullptr);
        IniTest::TearDown();
    }
    RecordingDialogs boxes_;
};

TEST_F(CleanFolder, RefusesShortNamesWithTheErrorBox) {
    // A three-letter folder next to the test, so a wrong delete would show.
    fs::current_path(tmp_.path());
    fs::create_directory("abc");
    write_file("abc/queda.txt", "x");
    for (std::string direc : {"", "abc", "C:\\", "/ab", "ñáé"}) {
        boxes_.errors.clear();
        EXPECT_FALSE(limpio_directorio(direc)) << direc;
        ASSERT_EQ(boxes_.errors.size(), 1u) << direc;
        EXPECT_EQ(boxes_.errors[0],
                  "Se intento limpiar un directorio no configurado. Directorio: \"" + direc + "\"");
    }
    EXPECT_TRUE(fs::exists("abc/queda.txt"));
}

TEST_F(CleanFolder, DeletesEveryPlainFileAndNothingElse) {
    for (std::string sufijo : {"", "/"}) {
        const std::string dir = tmp_ / "trabajo";
        fs::create_directories(dir + "/sub");
        write_file(dir + "/a.xml", "1");
        write_file(dir + "/.oculto", "2");
        write_file(dir + "/sin_extension", "3");
        write_file(dir + "/solo_lectura.txt", "4");
        chmod((dir + "/solo_lectura.txt").c_str(), 0444);
        write_file(dir + "/sub/queda.xml", "5");
        fs::create_directory_symlink(dir + "/sub", dir + "/enlace_sub");
        // Things that are not working files: a link to a file elsewhere, a pipe.
        write_file(tmp_ / "ajeno.txt", "6");
        fs::create_symlink(tmp_ / "ajeno.txt", dir + "/enlace_archivo");
        ASSERT_EQ(::mkfifo((dir + "/tubo").c_str(), 0600), 0);

        std::vector<std::string> borrados;
        EXPECT_TRUE(limpio_directorio(dir + sufijo, &borrados));
        std::vector<std::string> quedan;
        for (const auto& e : fs::directory_iterator(dir))
            quedan.push_back(e.path().filename().string());
        std::sort(quedan.begin(), quedan.end());
        EXPECT_EQ(quedan, (std::vector<std::string>{"enlace_archivo", "enlace_sub", "sub", "tubo"}))
            << "with \"" << sufijo << "\"";
        std::sort(borrados.begin(), borrados.end());
        EXPECT_EQ(borrados,
                  (std::vector<std::string>{".oculto", "a.xml", "sin_extension", "solo_lectura.txt"}));
        EXPECT_TRUE(fs::exists(dir + "/sub/queda.xml"));
        EXPECT_TRUE(fs::exists(tmp_ / "ajeno.txt"));
        fs::remove_all(dir);
    }
    EXPECT_TRUE(boxes_.errors.empty());
}

TEST_F(CleanFolder, AMissingFolderIsAlreadyClean) {
    EXPECT_TRUE(limpio_directorio(tmp_ / "no/existe"));
    EXPECT_TRUE(boxes_.errors.empty());
}

} // namespace
} // namespace rez
