#!/usr/bin/env bash
# The benchmark with one command: builds rez_bench, starts a throwaway PostgreSQL of its own,
# runs every scenario on SQLite and PostgreSQL and writes the table to resultado-bench.md in the
# build folder (build-bench unless REZ_BENCH_BUILD says otherwise).
# Extra arguments go to rez_bench (for a short try: --n=200,2000 --m=2000,20000 --ventana=2000;
# the reference tables in memory against their per-guide statements: --catalogos=10000,100000).
# It takes several minutes and is not part of the tests.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${REZ_BENCH_BUILD:-$root/build-bench}
# The build lets REZ_BENCH_SIN switch a mechanism off (--catalogos compares with "memoria" off).
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DREZ_BENCH_MECANISMOS=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target rez_bench
pgdir=$(mktemp -d /tmp/rezbench-pg-XXXXXX)
port=${REZ_BENCH_PG_PORT:-54377}
trap 'bash "$root/scripts/pg-throwaway.sh" stop "$pgdir"' EXIT
if env_lines=$(bash "$root/scripts/pg-throwaway.sh" start "$pgdir" "$port"); then
  while IFS= read -r linea; do export "${linea?}"; done <<<"$env_lines"
else
  echo "PostgreSQL no disponible: solo SQLite" >&2
fi
{
  echo "Máquina: $(nproc) núcleos, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//'), \
$(awk '/MemTotal/ {printf "%.1f GB", $2 / 1048576}' /proc/meminfo) de memoria"
  echo
} >"$build/resultado-bench.md"
"$build/bench/rez_bench" --salida="$build/resultado-bench.md.tabla" "$@"
cat "$build/resultado-bench.md.tabla" >>"$build/resultado-bench.md"
rm -f "$build/resultado-bench.md.tabla"
echo "Tabla escrita en $build/resultado-bench.md"
