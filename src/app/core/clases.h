// The five source kinds.
#pragma once

namespace rez {

enum class ClaseArchivo { JRX, YUMO, VIAJES, PREALERTA, ESHOP };

} // namespace rez
