// One source kind's importer reading a file of arbitrary bytes, then the save of what it read,
// every statement checked by the oracle; the kind is named at build time by REZ_FUZZ_CLASE
// (JRX, YUMO, VIAJES, PREALERTA or ESHOP).
#include "base_courier.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, std::size_t tam) {
    rez::fuzz::importo_y_grabo(rez::ClaseArchivo::REZ_FUZZ_CLASE, datos, tam);
    return 0;
}
