// Memory of a JRX batch: the peak resident size the batch adds over the program once started,
// per guide, for files of several sizes (SQLite, few recorded guides: the look-ups are not what
// is measured).
#pragma once

#include "base_bench.h"

#include <string>
#include <vector>

namespace rez::bench {

// One child process per size in `guias`, each reading a JRX file of that many guides and then
// saving them; the template of `m` recorded guides must exist. Returns the Markdown table.
std::string mido_memoria(const std::string& carpeta, const std::vector<long long>& guias, long long m,
                         bool& bien);

} // namespace rez::bench
