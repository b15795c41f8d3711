#!/usr/bin/env bash
# Builds the Debian package from a build folder, checks what it holds and declares, and, from
# the package alone unpacked into a throwaway folder, prepares the embedded default for a fresh
# user and runs a headless batch and save on the samples.
#   packaging/prueba-paquete.sh BUILD_FOLDER
set -euo pipefail
build=$(cd "$1" && pwd)
out=$(mktemp -d "$build/paquete-prueba-XXXXXX")
trap 'rm -rf "$out"' EXIT

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 || { cat "$out/cpack.log"; exit 1; }
deb=$(ls "$out"/rezadavede_*.deb)
contenido=$(dpkg-deb -c "$deb")
campos=$(dpkg-deb -f "$deb" Package Depends Recommends)
echo "$campos"

falla=0
for ruta in ./usr/bin/rezadavede ./usr/share/applications/rezadavede.desktop \
  ./usr/share/icons/hicolor/scalable/apps/rezadavede.svg \
  ./usr/share/rezadavede/ejemplo/IMPORTACION.INI ./usr/share/rezadavede/ejemplo/rezadavede.ini \
  ./usr/bin/rezadavede-unidades ./usr/lib/systemd/user/rezadavede@.service \
  ./usr/lib/systemd/user/rezadavede@.timer ./usr/lib/systemd/user/rezadavede-aviso@.service \
  ./usr/bin/rezadavede-preparar \
  ./usr/share/rezadavede/db/courier_schema.sql ./usr/share/rezadavede/db/reference_data.sql \
  ./usr/share/rezadavede/samples/yumo/yumo_20240311.xml ./usr/share/rezadavede/samples/ref_documentos.txt; do
  grep -q " $ruta\$" <<<"$contenido" || { echo "falta en el paquete: $ruta" >&2; falla=1; }
done
# The unattended service starts the packaged program, wherever the build was configured to go.
servicio=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/lib/systemd/user/rezadavede@.service 2>/dev/null || true)
grep -qx 'ExecStart=/usr/bin/rezadavede --lote=%i --importar --reposo=10' <<<"$servicio" ||
  { echo "el servicio del paquete no arranca /usr/bin/rezadavede" >&2; falla=1; }
aviso=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/lib/systemd/user/rezadavede-aviso@.service 2>/dev/null || true)
grep -qx 'ExecStart=/usr/bin/rezadavede --estado=monitoreo' <<<"$aviso" ||
  { echo "el aviso del paquete no arranca /usr/bin/rezadavede --estado=monitoreo" >&2; falla=1; }
depends=$(dpkg-deb -f "$deb" Depends)
for dep in unixodbc qt6-qpa-plugins libodbc2 libqt6widgets6 libpugixml1v5 libcurl4 libfreexl1 \
  libzip4 libsimpleini1; do
  grep -Eq "(^|, )$dep( |,|\$)" <<<"$depends" || { echo "falta en Depends: $dep" >&2; falla=1; }
done
recommends=$(dpkg-deb -f "$deb" Recommends)
for dep in libsqliteodbc odbc-postgresql sqlite3; do
  grep -Eq "(^|, )$dep( |,|\$)" <<<"$recommends" || { echo "falta en Recommends: $dep" >&2; falla=1; }
done
[ "$falla" = 0 ] || exit 1

# A fresh user with nothing but the package: no settings, no data source, no database.
raiz="$out/raiz"
casa="$out/casa"
dpkg-deb -x "$deb" "$raiz"
mkdir -p "$casa"
corrida=0
(
  unset WINDIR XDG_CONFIG_HOME XDG_DATA_HOME XDG_STATE_HOME REZ_WORK_AREA ODBCSYSINI
  export HOME="$casa" ODBCINI="$casa/.odbc.ini"
  "$raiz/usr/bin/rezadavede-preparar" --unidades >"$out/preparar.txt" 2>&1 || { cat "$out/preparar.txt"; exit 10; }
  # An office's setup leaves its input folders empty: its units would import the samples.
  if [ -n "$(find "$casa/rezadavede" -path '*/entrada/*' -type f)" ]; then
    echo "rezadavede-preparar sin --ejemplos copio ejemplos a las carpetas de entrada" >&2; exit 11
  fi
  "$raiz/usr/bin/rezadavede-preparar" --ejemplos >>"$out/preparar.txt" 2>&1 || { cat "$out/preparar.txt"; exit 10; }
  cd "$casa/.config/rezadavede"
  "$raiz/usr/bin/rezadavede" --lote=jrx --importar --lote=yumo --importar --lote=viajes --importar \
    --lote=preAlerta --importar --lote=eShop --importar >"$out/corrida.txt" 2>"$out/errores.txt"
) || corrida=$?
# The setup knows no rate service: the one sample guide in euros is not saved (status 4), and
# the log says why in those words, never as a movement file that could not be read.
if [ "$corrida" != 4 ] || [ "$(grep -P '^\d+\t' "$out/errores.txt")" != $'8800000001\tsin tipo de cambio para EUR' ]; then
  echo "la corrida desde el paquete termino con $corrida" >&2
  cat "$out/corrida.txt" "$out/errores.txt" >&2
  exit 1
fi
grep -qx '^URL=$' "$casa/.config/rezadavede/rezadavede.ini" ||
  { echo "rezadavede-preparar no dejo vacia la direccion de cotizaciones" >&2; falla=1; }
grep -qF "Sin tipo de cambio para 'EUR': no hay servicio de cotizaciones configurado" "$out/corrida.txt" ||
  { echo "la corrida no dijo que falta el servicio de cotizaciones" >&2; falla=1; }
if grep -q 'La estructura del XML no es correcta' "$out/corrida.txt"; then
  echo "la falta del servicio de cotizaciones aparece como un XML incorrecto" >&2; falla=1
fi
grabadas=$(grep -c ' ingresada correctamente$' "$out/corrida.txt" || true)
echo "desde el paquete: $grabadas guias grabadas"
[ "$grabadas" -gt 0 ] || { echo "la corrida desde el paquete no grabo guias" >&2; falla=1; }
for clase in jrx yumo viajes prealerta eshop; do
  ls "$casa/rezadavede/$clase/temp/Procesados/"*.pro >/dev/null 2>&1 ||
    { echo "no se proceso ningun ejemplo de $clase" >&2; falla=1; }
done
for unidad in rezadavede-jrx.path rezadavede-yumo.path rezadavede-eShop.path rezadavede@.service.d/operador.conf \
  rezadavede-aviso@.service.d/operador.conf; do
  [ -f "$casa/.config/systemd/user/$unidad" ] || { echo "rezadavede-preparar --unidades no escribio $unidad" >&2; falla=1; }
done
exit $falla
