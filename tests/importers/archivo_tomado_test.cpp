// A source file is taken once, from one descriptor: a name swapped after the folder was listed
// for a link, a FIFO, a folder or a device is refused with its reason and never followed nor
// waited on, and every reader parses the very bytes that were taken and hashed.
#include "courier_db.h"
#include "importers/archivo_tomado.h"
#include "importers/planilla.h"
#include "util/huella.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;
using namespace rez;

namespace {

void escribo(const std::string& ruta, const std::string& bytes) {
    std::ofstream out(ruta, std::ios::binary);
    out << bytes;
}

std::string carpeta_nueva(const std::string& nombre) {
    const std::string dir = test::scratch_folder() + "/" + nombre;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

std::vector<std::string> nombres_en(const std::string& dir) {
    std::vector<std::string> nombres;
    for (const auto& e : fs::directory_iterator(dir))
        nombres.push_back(e.path().filename().string());
    std::sort(nombres.begin(), nombres.end());
    return nombres;
}

TEST(TomaDeArchivos, LosBytesSonLosDelArchivoYSuHuellaLaDeEllos) {
    const std::string dir = carpeta_nueva("toma_bytes");
    std::string binario;
    for (int i = 0; i < 200000; ++i)
        binario.push_back(static_cast<char>(i * 7 % 256)); // NULs and bytes past 127 included
    for (const std::string& bytes : {std::string(), std::string("<A/>\n"), binario}) {
        SCOPED_TRACE(bytes.size());
        escribo(dir + "/f.xml", bytes);
        const ArchivoTomado t = tomo_archivo(dir, "f.xml");
        EXPECT_EQ(t.carpeta, dir);
        EXPECT_EQ(t.nombre, "f.xml");
        EXPECT_TRUE(t.bytes == bytes);
        EXPECT_EQ(t.tamano, static_cast<long long>(bytes.size()));
        EXPECT_EQ(t.sha256, sha256_hex(bytes));
    }
}

// Files swapped between the listing and the read: each is refused at once (a FIFO without a
// writer would hold a plain open() forever, /dev/zero would never end), with its reason, and
// what a link names is never read.
TEST(TomaDeArchivos, UnNombreCambiadoTrasListarSeRechazaConSuMotivo) {
    const std::string afuera = carpeta_nueva("toma_afuera");
    escribo(afuera + "/secreto.txt", "root:x:0:0\n");
    ASSERT_EQ(::mkfifo((afuera + "/tubo").c_str(), 0600), 0);

    struct Caso {
        const char* nombre;
        void (*cambio)(const std::string& ruta, const std::string& afuera);
        const char* motivo;
        bool no_esta;
    };
    const Caso casos[] = {
        {"enlace.xml", [](const std::string& r, const std::string& a) { fs::create_symlink(a + "/secreto.txt", r); },
         "es un enlace simbólico, que no se sigue", false},
        {"enlace_roto.xml", [](const std::string& r, const std::string& a) { fs::create_symlink(a + "/nada", r); },
         "es un enlace simbólico, que no se sigue", false},
        {"enlace_a_tubo.xls", [](const std::string& r, const std::string& a) { fs::create_symlink(a + "/tubo", r); },
         "es un enlace simbólico, que no se sigue", false},
        {"tubo.xml", [](const std::string& r, const std::string&) { ASSERT_EQ(::mkfifo(r.c_str(), 0600), 0); },
         "no es un archivo (es una tubería)", false},
        {"carpeta.xls", [](const std::string& r, const std::string&) { fs::create_directory(r); },
         "no es un archivo (es una carpeta)", false},
        {"borrado.xml", [](const std::string&, const std::string&) {}, "no se pudo abrir el archivo (", true},
    };
    const std::string dir = carpeta_nueva("toma_cambiados");
    for (const Caso& c : casos)
        escribo(dir + "/" + c.nombre, "<A/>");
    const std::vector<std::string> listados = nombres_en(dir);
    ASSERT_EQ(listados.size(), std::size(casos));
    for (const Caso& c : casos) {
        const std::string ruta = dir + "/" + c.nombre;
        fs::remove(ruta);
        c.cambio(ruta, afuera);
    }

    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const std::string ruta = dir + "/" + c.nombre;
        try {
            tomo_archivo(dir, c.nombre);
            ADD_FAILURE() << "se tomo";
        } catch (const ArchivoIlegible& e) {
            EXPECT_EQ(std::string(e.what()).rfind("No se pudo leer el archivo '" + ruta + "': ", 0), 0u) << e.what();
            EXPECT_NE(e.motivo().find(c.motivo), std::string::npos) << e.motivo();
            EXPECT_EQ(e.no_esta(), c.no_esta);
        }
        // The workbook reader refuses it the same way, naming the workbook.
        try {
            Planilla::abro(ruta);
            ADD_FAILURE() << "se abrio como planilla";
        } catch (const std::runtime_error& e) {
            const std::string m = e.what();
            EXPECT_EQ(m.rfind("No se pudo leer la planilla '" + ruta + "': ", 0), 0u) << m;
            EXPECT_NE(m.find(c.motivo), std::string::npos) << m;
            EXPECT_EQ(m.find("root:"), std::string::npos) << m;
        }
    }
}

TEST(TomaDeArchivos, UnDispositivoNoSeLee) {
    for (const char* nombre : {"zero", "null"}) {
        SCOPED_TRACE(nombre);
        try {
            tomo_archivo("/dev", nombre);
            ADD_FAILURE() << "se tomo";
        } catch (const ArchivoIlegible& e) {
            EXPECT_EQ(e.motivo(), "no es un archivo (es un dispositivo)");
        }
    }
}

} // namespace
