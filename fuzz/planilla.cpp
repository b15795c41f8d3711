// The workbook reader on arbitrary bytes saved under the extension REZ_FUZZ_EXTENSION: open, first sheet,
// every cell of its first rows as text and as a number. The format is told by the content, not the name.
#include "importers/planilla.h"
#include "base_courier.h"

#include <algorithm>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, std::size_t tam) {
    const std::string nombre = rez::fuzz::archivo_de(datos, tam, "libro." REZ_FUZZ_EXTENSION);
    try {
        const auto hoja = rez::Planilla::abro(rez::fuzz::carpeta() + "/entrada/" + nombre);
        // A sheet may claim a million rows; the first ones are enough to reach every cell kind.
        const int filas = std::min(hoja->filas(), 64);
        for (int r = 1; r <= filas; ++r) {
            for (int c = 1; c <= 24; ++c) {
                try {
                    hoja->texto(r, c);
                } catch (const std::runtime_error&) {
                    // A number that is not finite is reported to the operator: an outcome.
                }
                try {
                    hoja->numero(r, c);
                } catch (const std::runtime_error&) {
                    // Text in a number cell is reported to the operator: an outcome, not a fault.
                }
            }
        }
    } catch (const std::runtime_error&) {
        // A file that is not a readable workbook: reported with its message.
    }
    return 0;
}
