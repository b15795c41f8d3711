#!/usr/bin/env bash
# Builds the Debian package from a build folder and checks what it holds and declares.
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
  ./usr/lib/systemd/user/rezadavede@.timer; do
  grep -q " $ruta\$" <<<"$contenido" || { echo "falta en el paquete: $ruta" >&2; falla=1; }
done
# The unattended service starts the packaged program, wherever the build was configured to go.
servicio=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/lib/systemd/user/rezadavede@.service 2>/dev/null || true)
grep -qx 'ExecStart=/usr/bin/rezadavede --lote=%i --importar --reposo=10' <<<"$servicio" ||
  { echo "el servicio del paquete no arranca /usr/bin/rezadavede" >&2; falla=1; }
depends=$(dpkg-deb -f "$deb" Depends)
for dep in unixodbc qt6-qpa-plugins libodbc2 libqt6widgets6 libpugixml1v5 libcurl4 libfreexl1 \
  liborcus-0.17-0 libzip4 libsimpleini1; do
  grep -Eq "(^|, )$dep( |,|\$)" <<<"$depends" || { echo "falta en Depends: $dep" >&2; falla=1; }
done
recommends=$(dpkg-deb -f "$deb" Recommends)
for dep in libsqliteodbc odbc-postgresql; do
  grep -Eq "(^|, )$dep( |,|\$)" <<<"$recommends" || { echo "falta en Recommends: $dep" >&2; falla=1; }
done
exit $falla
