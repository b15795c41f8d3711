#!/usr/bin/env bash
# Takes screenshots of the real window and the settings dialog under a virtual X server, for
# the README and the manual. Uses a private work area so the user's own settings are untouched.
#   scripts/capturas.sh [build folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
out="$root/docs/capturas"
mkdir -p "$out"

area=$(mktemp -d /tmp/rezcapturas-XXXXXX)
export WINDIR="$area/config" XDG_DATA_HOME="$area/data" XDG_STATE_HOME="$area/state" REZ_WORK_AREA="$area/trabajo"
export ODBCINI="$area/odbc.ini"
"$root/scripts/setup-default.sh" >/dev/null
# setup-default registers the data source in the user's file named by ODBCINI.
cd "$WINDIR"

display=:$((90 + RANDOM % 9))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
prog=""
cleanup() {
  [ -n "$prog" ] && kill "$prog" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  rm -rf "$area"
}
trap cleanup EXIT
export DISPLAY=$display QT_QPA_PLATFORM=xcb
for _ in $(seq 1 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

"$build/rezadavede" >/dev/null 2>&1 &
prog=$!
ventana=""
for _ in $(seq 1 100); do
  ventana=$(xdotool search --name "Rezadavede JRX - YUMO" 2>/dev/null | head -n 1) && [ -n "$ventana" ] && break
  sleep 0.1
done
[ -n "$ventana" ] || { echo "La ventana no aparecio" >&2; exit 1; }
sleep 1
import -window "$ventana" "$out/ventana-inicio.png"

# A YUMO batch on the sample files, as an operator would press the button.
xdotool windowactivate --sync "$ventana" 2>/dev/null || true
read -r wx wy < <(xwininfo -id "$ventana" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} END{print x, y}')
xdotool mousemove $((wx + 210)) $((wy + 45)) click 1
sleep 2
import -window "$ventana" "$out/ventana-lote.png"

xdotool key --window "$ventana" F4
dialogo=""
for _ in $(seq 1 50); do
  dialogo=$(xdotool search --name "^Configuración$" 2>/dev/null | head -n 1) && [ -n "$dialogo" ] && break
  sleep 0.1
done
if [ -n "$dialogo" ]; then
  sleep 0.5
  import -window "$dialogo" "$out/configuracion.png"
  xdotool key --window "$dialogo" Escape 2>/dev/null || true
fi
echo "Capturas en $out"
