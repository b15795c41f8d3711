#!/usr/bin/env bash
# Installs every Debian package the project needs to build, run and test. Idempotent:
# packages already present are not fetched again. Needs root (or sudo).
set -euo pipefail

packages=(
  build-essential cmake pkg-config git
  unixodbc unixodbc-dev libsqliteodbc odbc-postgresql postgresql sqlite3
  libpugixml-dev libexpat1-dev libcurl4-openssl-dev libsimpleini-dev nettle-dev
  libfreexl-dev libzip-dev
  qt6-base-dev xvfb xauth xdotool imagemagick x11-utils
  googletest libgtest-dev libgmock-dev
  python3 python3-xlwt python3-openpyxl python3-xlsxwriter python3-odf
  python3-prometheus-client
  clang libclang-rt-14-dev locales
  systemd
)

sudo_cmd=()
if [ "$(id -u)" != 0 ]; then sudo_cmd=(sudo); fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Instalando paquetes: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -q
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
fi

# A locale with a decimal comma, for the tests that prove conversions ignore the locale.
if ! locale -a 2>/dev/null | grep -qi '^es_UY\.utf-\?8$'; then
  "${sudo_cmd[@]}" sed -i 's/^# *es_UY.UTF-8 UTF-8/es_UY.UTF-8 UTF-8/' /etc/locale.gen
  "${sudo_cmd[@]}" locale-gen >/dev/null
fi
