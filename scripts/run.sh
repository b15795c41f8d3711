#!/usr/bin/env bash
# Installs what is missing, builds, prepares the embedded default and starts the importer on it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$root/build" >/dev/null
"$root/scripts/setup-default.sh"
config=${WINDIR:-${XDG_CONFIG_HOME:-$HOME/.config}/rezadavede}
# The reference-document list is found through IMPORTACION.INI of the working folder.
cd "$config"
exec "$root/build/rezadavede" "$@"
