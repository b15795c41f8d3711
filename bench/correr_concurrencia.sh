#!/usr/bin/env bash
# Several savers at once, with one command: builds rez_bench_concurrencia, starts a throwaway
# PostgreSQL of its own (fsync and synchronous commit off, as the tests run it, and then once
# more with both on) and writes the tables to resultado-concurrencia.md in the build
# folder (build-bench unless REZ_BENCH_BUILD says otherwise). Extra arguments go to the program
# (for a short try: --guias=400 --jrx=1000 --m=2000; the import journal alone against every
# mechanism on: --costes=diario --turnos=9). It takes several minutes.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${REZ_BENCH_BUILD:-$root/build-bench}
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DREZ_BENCH_MECANISMOS=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target rez_bench_concurrencia
free_port() {
  /usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}
pgdir=$(mktemp -d /tmp/rezbench-pg-XXXXXX)
trap 'bash "$root/scripts/pg-throwaway.sh" stop "$pgdir"' EXIT
salida="$build/resultado-concurrencia.md"
{
  echo "Máquina: $(nproc) núcleos, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//'), \
$(awk '/MemTotal/ {printf "%.1f GB", $2 / 1048576}' /proc/meminfo) de memoria"
  echo
} >"$salida"
# First as the tests run the server; then PostgreSQL again, with fsync and synchronous commit on.
for durable in 0 1; do
  motores=sqlite
  if env_lines=$(REZ_PG_DURABLE=$durable bash "$root/scripts/pg-throwaway.sh" start "$pgdir" "$(free_port)"); then
    while IFS= read -r linea; do export "${linea?}"; done <<<"$env_lines"
    motores=sqlite,postgresql
  else
    echo "PostgreSQL no disponible: solo SQLite" >&2
    [ "$durable" = 1 ] && break
  fi
  extra=()
  [ "$durable" = 1 ] && extra=(--motores=postgresql --grabadores-pg=1,4 --sin-costes)
  [ "$durable" = 0 ] && extra=(--motores="$motores")
  "$build/bench/rez_bench_concurrencia" --salida="$salida.tabla" "${extra[@]}" "$@"
  cat "$salida.tabla" >>"$salida"
  echo >>"$salida"
  rm -f "$salida.tabla"
  bash "$root/scripts/pg-throwaway.sh" stop "$pgdir"
done
echo "Tabla escrita en $salida"
