#!/usr/bin/env bash
# Takes screenshots of the real window and the settings dialog under a virtual X server, for
# the README and the manual. Uses a private work area and its own X display, so it can be run
# again at any time and the user's own settings are untouched.
#   scripts/capturas.sh [build folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
out="$root/docs/capturas"
mkdir -p "$out"

area=$(mktemp -d /tmp/rezcapturas-XXXXXX)
export WINDIR="$area/config" XDG_DATA_HOME="$area/data" XDG_STATE_HOME="$area/state" REZ_WORK_AREA="$area/trabajo"
export ODBCINI="$area/odbc.ini"
"$root/scripts/setup-default.sh" --ejemplos >/dev/null
# setup-default registers the data source in the user's file named by ODBCINI.
trabajo="$REZ_WORK_AREA"

# The movement of the state shots: two guides the YUMO file records first (the movement
# completes them; the second one lacks its master: a warning) and one nobody recorded (an error).
cat >"$area/movimiento_estados.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<JrxMovementFile>
  <Movement>
    <MovementNumber>JR 2040</MovementNumber>
    <MovementDepartureDate>2024/03/11 21:15:00</MovementDepartureDate>
    <ModeOfTransport>1</ModeOfTransport>
    <MovementOriginCountry>US</MovementOriginCountry>
    <MovementOrigin>MIA</MovementOrigin>
    <MovementDestination>MVD</MovementDestination>
  </Movement>
  <Mawb>
    <MawbNumber>123-45679000</MawbNumber>
    <HandlingUnit>
      <HandlingUnitNumber>HU0100</HandlingUnitNumber>
      <Hawb>
        <AirwayBillNumber>YM240311001</AirwayBillNumber>
        <ProductCode>WPX</ProductCode>
        <NumberOfPieces>1</NumberOfPieces>
        <ShipmentActualWeight>1.2</ShipmentActualWeight>
        <ShipmentDeclaredValue>60</ShipmentDeclaredValue>
        <DeclaredValueCurrencyCode>USD</DeclaredValueCurrencyCode>
        <ShipmentOriginCountry>US</ShipmentOriginCountry>
        <ShipmentOrigin>MIA</ShipmentOrigin>
        <GoodsDescription>ZAPATILLAS DEPORTIVAS</GoodsDescription>
        <ConsigneeName>MARIA FERNANDA LOPEZ</ConsigneeName>
        <ShipperName>RUNNERS OUTLET LLC</ShipperName>
        <ShipperStreetName>8200 NW 41ST ST DORAL FL</ShipperStreetName>
      </Hawb>
      <Hawb>
        <AirwayBillNumber>7700000900</AirwayBillNumber>
        <ProductCode>WPX</ProductCode>
        <NumberOfPieces>1</NumberOfPieces>
        <ShipmentActualWeight>0.8</ShipmentActualWeight>
        <ShipmentDeclaredValue>40</ShipmentDeclaredValue>
        <DeclaredValueCurrencyCode>USD</DeclaredValueCurrencyCode>
        <ShipmentOriginCountry>US</ShipmentOriginCountry>
        <ShipmentOrigin>MIA</ShipmentOrigin>
        <GoodsDescription>LIBROS</GoodsDescription>
        <ConsigneeName>PEDRO SILVA</ConsigneeName>
        <ShipperName>BOOK STORE</ShipperName>
        <ShipperStreetName>MAIN ST 1</ShipperStreetName>
      </Hawb>
    </HandlingUnit>
  </Mawb>
  <Mawb>
    <MawbNumber></MawbNumber>
    <HandlingUnit>
      <HandlingUnitNumber>HU0101</HandlingUnitNumber>
      <Hawb>
        <AirwayBillNumber>YM240311002</AirwayBillNumber>
        <ProductCode>WPX</ProductCode>
        <NumberOfPieces>2</NumberOfPieces>
        <ShipmentActualWeight>3.75</ShipmentActualWeight>
        <ShipmentDeclaredValue>120</ShipmentDeclaredValue>
        <DeclaredValueCurrencyCode>USD</DeclaredValueCurrencyCode>
        <ShipmentOriginCountry>CN</ShipmentOriginCountry>
        <ShipmentOrigin>MIA</ShipmentOrigin>
        <GoodsDescription>AURICULARES Y FUNDAS</GoodsDescription>
        <ConsigneeName>JORGE RODRIGUEZ</ConsigneeName>
        <ShipperName>GADGET WORLD INC</ShipperName>
        <ShipperStreetName>1200 BRICKELL AVE MIAMI FL</ShipperStreetName>
      </Hawb>
    </HandlingUnit>
  </Mawb>
</JrxMovementFile>
XML
rm -f "$trabajo/jrx/entrada/"*
cp "$area/movimiento_estados.xml" "$trabajo/jrx/entrada/"
cd "$WINDIR"

# The server picks a free display and writes its number to a file.
Xvfb -displayfd 4 -screen 0 1024x768x24 -nolisten tcp 4>"$area/display" >/dev/null 2>&1 &
xvfb=$!
prog=""
cleanup() {
  [ -n "$prog" ] && kill "$prog" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  rm -rf "$area"
}
trap cleanup EXIT
for _ in $(seq 1 100); do [ -s "$area/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n 1 "$area/display")" QT_QPA_PLATFORM=xcb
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

xdotool windowactivate --sync "$ventana" 2>/dev/null || true
read -r wx wy ww wh < <(xwininfo -id "$ventana" |
  awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} /Width:/{w=$2} /Height:/{h=$2} END{print x, y, w, h}')
# Centres of the source buttons (JRX, Yumo, Viajes, ...) and of " Importar Guias".
boton() { xdotool mousemove $((wx + 73 + $1 * 135)) $((wy + 45)) click 1; }
importar() { xdotool mousemove $((wx + 55)) $((wy + wh - 42)) click 1; }

# A YUMO batch on the sample files, as an operator would press the button.
boton 1
sleep 2
import -window "$ventana" "$out/ventana-lote.png"

# Saving it: the status bar sums the run up.
importar
sleep 2
import -window "$ventana" "$out/ventana-grabacion.png"

# The movement that completes them: a valid guide, a warning and an error; the tooltip of
# the guide with the warning.
boton 0
sleep 3
xdotool mousemove $((wx + 60)) $((wy + 101 + 2 * 30))
sleep 2
import -window root -crop "${ww}x${wh}+${wx}+${wy}" +repage "$out/ventana-estados.png"
xdotool mousemove $((wx + 600)) $((wy + 20))

# The same movement saved and then read again: its guides are already recorded.
importar
sleep 2
cp "$area/movimiento_estados.xml" "$trabajo/jrx/entrada/"
boton 0
sleep 3
xdotool mousemove $((wx + 200)) $((wy + 101))
sleep 2
import -window root -crop "${ww}x${wh}+${wx}+${wy}" +repage "$out/ventana-ya-existe.png"

# What the unattended side left: a pre-alert run without the window rejects a file that is not a
# workbook; the next batch of the window reads the status of every kind again.
# The movement read again is saved first: a batch of another kind would ask before setting its
# guides aside.
importar
sleep 2
printf 'no es una planilla' >"$trabajo/prealerta/entrada/no_es_planilla.xls"
"$build/rezadavede" --lote=preAlerta --importar >/dev/null 2>&1 || true
boton 1
sleep 2
import -window "$ventana" "$out/ventana-estado-clases.png"

# The daily log in the window (F5).
xdotool key --window "$ventana" F5
visor=""
for _ in $(seq 1 50); do
  visor=$(xdotool search --name "^Registro diario$" 2>/dev/null | head -n 1) && [ -n "$visor" ] && break
  sleep 0.1
done
if [ -n "$visor" ]; then
  sleep 0.5
  import -window "$visor" "$out/registro-diario.png"
  xdotool key --window "$visor" Escape 2>/dev/null || true
fi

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
