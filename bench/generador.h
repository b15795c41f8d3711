// Large source files with realistic values for the benchmark, and the numbering they share
// with the recorded guides of the prepared database.
#pragma once

#include <string>

namespace rez::bench {

// Number of the recorded guide `i` (1-based). Every 50th guide lies under the YUMO
// placeholder manifest and the one after it under the pre-alert one, so that a source file
// naming them takes the row over.
std::string numero_registrada(long long i);
int manifiesto_registrada(long long i);
// The recorded guide that the `j`-th take-over of a source names (0 when M is too small).
long long registrada_yumo(long long j, long long m);
long long registrada_prealerta(long long j, long long m);

// A JRX movement file of `n` house waybills over four movements: document shipments, waybills
// repeated in another handling unit, declared values in euros and reais, and take-overs of
// guides recorded under the placeholder manifests.
void escribo_jrx(const std::string& ruta, int n, long long m);
// A YUMO manifest file of `n` guides with payments and goods; some repeated, some recorded.
void escribo_yumo(const std::string& ruta, int n, long long m);
// A pre-alert workbook (.xlsx) of `n` rows, written by python3-xlsxwriter from a CSV.
void escribo_prealerta(const std::string& ruta, int n, long long m);

} // namespace rez::bench
