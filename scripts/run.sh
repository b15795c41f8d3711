#!/usr/bin/env bash
# Installs what is missing, builds, prepares the embedded default and starts the importer on it.
# Without a display it says so and runs every source kind's batch and the save run headless on
# the sample files instead.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$root/build" >/dev/null
"$root/scripts/setup-default.sh"
config=${WINDIR:-${XDG_CONFIG_HOME:-$HOME/.config}/rezadavede}
# The reference-document list is found through IMPORTACION.INI of the working folder.
cd "$config"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ "$#" -eq 0 ]; then
  echo "No hay pantalla disponible: se procesan los archivos de ejemplo sin ventana."
  exec "$root/build/rezadavede" --lote=jrx --importar --lote=yumo --importar --lote=viajes --importar \
    --lote=preAlerta --importar --lote=eShop --importar
fi
exec "$root/build/rezadavede" "$@"
