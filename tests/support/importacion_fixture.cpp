/*
 * Sets up the import fixture: the courier database fixture first, then the process-wide objects
 * and a Trabajo built on the database, those objects and the recording screen. Teardown undoes
 * this in the reverse order.
 */
#include "importacion_fixture.h"

#include <fstream>

namespace fs = std::filesystem;

namespace rez::test {

void ImportacionTest::SetUp() {
    CourierDbTest::SetUp();
    // When the base fixture skipped or failed, the objects and Trabajo are not built on a database
    // that was not prepared.
    if (IsSkipped() || HasFatalFailure()) return;
    inicializar_objetos(db, obj);
    w = std::make_unique<Trabajo>(db, obj, pantalla);
}

void ImportacionTest::TearDown() {
    // Trabajo was built on db and obj, so it is dropped before they are reset.
    w.reset();
    obj = ObjetosProceso();
    CourierDbTest::TearDown();
}

std::string ImportacionTest::carpeta(const std::string& nombre) {
    std::string path = scratch_folder() + "/" + nombre;
    // Clears what an earlier run left under the same name, so each test starts from an empty
    // folder.
    fs::remove_all(path);
    fs::create_directories(path);
    return path;
}

void ImportacionTest::escribo(const std::string& carpeta, const std::string& archivo,
                              const std::string& contenido) {
    std::ofstream out(carpeta + "/" + archivo, std::ios::binary);
    out << contenido;
}

} // namespace rez::test
