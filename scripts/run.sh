#!/usr/bin/env bash
# Installs what is missing, builds the program (only what it starts: the tests are built by the
# test command), prepares the embedded default and starts the importer on it. Each stage says
# itself, and the build shows its own percentage, so a first start is never a silent terminal.
# Without a display it says so and runs every source kind's batch and the save run headless on
# the sample files instead.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build

etapa() { echo "==> $*"; }

etapa "1/4 Paquetes del sistema (los que falten)"
"$root/scripts/install-deps.sh"

etapa "2/4 Compilando el programa en $build (la primera vez tarda unos minutos)"
log=$(mktemp /tmp/rezadavede-compilacion-XXXXXX.log)
# The same configuration as the test command's, so that it reuses this build folder.
if ! cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$log" 2>&1; then
  cat "$log" >&2
  exit 1
fi
# The build's own progress lines ("[ 42%] Building ..."); the compiler's output stays in the log
# and is shown whole when the build fails.
# Ninja prints "[12/340]" instead: then nothing matches, and grep's status 1 must not end the
# script under set -e (only the build's own status counts).
set +o pipefail
cmake --build "$build" --target rezadavede -j"$(nproc)" 2>&1 | tee -a "$log" |
  { grep --line-buffered -E '^\[ *[0-9]+(%|/[0-9]+)\]' || true; }
estado=${PIPESTATUS[0]}
set -o pipefail
if [ "$estado" != 0 ]; then
  echo "La compilacion fallo; su salida completa:" >&2
  cat "$log" >&2
  exit 1
fi
rm -f "$log"

etapa "3/4 Base local de ejemplo y configuracion"
# A newcomer's first start: the sample files wait in the input folders.
"$root/scripts/setup-default.sh" --ejemplos

config=${WINDIR:-${XDG_CONFIG_HOME:-$HOME/.config}/rezadavede}
# The reference-document list is found through IMPORTACION.INI of the working folder.
cd "$config"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ "$#" -eq 0 ]; then
  etapa "4/4 Sin pantalla disponible: se procesan los archivos de ejemplo sin ventana"
  exec "$build/rezadavede" --lote=jrx --importar --lote=yumo --importar --lote=viajes --importar \
    --lote=preAlerta --importar --lote=eShop --importar
fi
etapa "4/4 Abriendo la ventana del importador"
exec "$build/rezadavede" "$@"
