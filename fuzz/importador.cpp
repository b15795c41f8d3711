// One XML importer reading a file of arbitrary bytes into the run's collection; the importer is
// named at build time by REZ_FUZZ_IMPORTADOR (proceso_xml_jrx, _yumo or _viajes).
#include "base_courier.h"
#include "importers/jrx.h"
#include "importers/viajes.h"
#include "importers/yumo.h"

#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, std::size_t tam) {
    rez::Trabajo& w = rez::fuzz::trabajo();
    const std::string nombre = rez::fuzz::archivo_de(datos, tam, "entrada.xml");
    try {
        rez::REZ_FUZZ_IMPORTADOR(w, rez::fuzz::carpeta() + "/entrada", nombre);
    } catch (const std::exception&) {
        // A database error ends the batch with its message: an outcome, not a fault.
    }
    rez::fuzz::limpio();
    return 0;
}
