#!/usr/bin/env bash
# Prepares the embedded default for the user who runs it: a SQLite courier database created
# from db/, the ODBC data source DBCOURIER in the user's own odbc.ini (never /etc), a work
# area with an input and a temporary folder per kind, and the settings files a first start
# needs; with --ejemplos, copies of samples/ in the input folders (a newcomer's first start; an
# office's units would import them into its real database); with --unidades, also the systemd
# user units of unattended imports. Idempotent: what exists is kept. The package installs this
# same script as rezadavede-preparar.
#   setup-default.sh [--ejemplos] [--unidades]
set -euo pipefail
aqui=$(cd "$(dirname "$(readlink -f "$0")")" && pwd)
# db/ and samples/: at the top of the source tree, or in the data folder of an installation.
if [ -d "$aqui/../db" ]; then
  root=$(cd "$aqui/.." && pwd)
else
  root=$(cd "$aqui/../share/rezadavede" && pwd)
fi
unidades=no
ejemplos=no
for arg in "$@"; do
  case "$arg" in
  --unidades) unidades=si ;;
  --ejemplos) ejemplos=si ;;
  *) echo "Argumento desconocido: $arg (use --ejemplos o --unidades)" >&2; exit 2 ;;
  esac
done
command -v sqlite3 >/dev/null || { echo "Falta sqlite3: sudo apt-get install sqlite3" >&2; exit 1; }

config=${WINDIR:-${XDG_CONFIG_HOME:-$HOME/.config}/rezadavede}
# unixODBC takes the user's odbc.ini from the account's home folder, not from HOME: named here,
# the entry goes where HOME (or ODBCINI) points, as the program run with that HOME reads it.
export ODBCINI=${ODBCINI:-$HOME/.odbc.ini}
data=${XDG_DATA_HOME:-$HOME/.local/share}/rezadavede
work=${REZ_WORK_AREA:-$HOME/rezadavede}
mkdir -p "$config" "$data" "$work"

db="$data/courier.db"
if [ ! -f "$db" ]; then
  tmp="$db.tmp"
  rm -f "$tmp"
  # Consignees' personal data: the file is the user's alone from its first byte.
  (umask 077
   sqlite3 "$tmp" < "$root/db/courier_schema.sql"
   sqlite3 "$tmp" < "$root/db/reference_data.sql")
  mv "$tmp" "$db"
  echo "Base de datos creada: $db"
fi
# Also a database left by an earlier setup, with the files SQLite keeps beside it (they take
# the database's permissions when created).
for f in "$db" "$db-journal" "$db-wal" "$db-shm"; do
  if [ -f "$f" ]; then chmod 600 "$f"; fi
done

# The embedded file is shared by the user's own processes (several save runs at once): a saver
# waits up to 30 s for another's write lock, readers never wait on a saver (write-ahead log),
# and a committed guide is on disk before the save goes on (full sync).
sqlite_keys='Timeout=30000\nJournalMode=WAL\nSyncPragma=FULL\n'
if ! odbcinst -q -s -h -n DBCOURIER >/dev/null 2>&1; then
  template=$(mktemp)
  printf "[DBCOURIER]\nDescription=Base Courier local (SQLite)\nDriver=SQLite3\nDatabase=%s\n$sqlite_keys" "$db" >"$template"
  odbcinst -i -s -h -f "$template" >/dev/null
  rm -f "$template"
  echo "Origen de datos DBCOURIER agregado al odbc.ini del usuario"
else
  # An entry written by an earlier setup for the same file gets the three keys; odbcinst
  # replaces a whole entry, so the entry is written again with its other keys kept.
  entry=$(odbcinst -q -s -h -n DBCOURIER)
  if grep -qxF "Database=$db" <<<"$entry" &&
    ! { grep -qx 'Timeout=30000' <<<"$entry" && grep -qx 'JournalMode=WAL' <<<"$entry" &&
      grep -qx 'SyncPragma=FULL' <<<"$entry"; }; then
    template=$(mktemp)
    { grep -v -E '^(Timeout|JournalMode|SyncPragma)=' <<<"$entry" | sed '/^$/d'; printf "$sqlite_keys"; } >"$template"
    odbcinst -i -s -h -f "$template" >/dev/null
    rm -f "$template"
    echo "Origen de datos DBCOURIER: espera de 30 s, registro de escritura anticipada y sincronizacion completa"
  fi
fi

# Work area: one input and one temporary folder per source kind, with the sample files when asked.
for kind in jrx yumo viajes prealerta eshop; do
  mkdir -p "$work/$kind/entrada" "$work/$kind/temp"
  if [ "$ejemplos" = si ] && [ -d "$root/samples/$kind" ] && [ -z "$(ls -A "$work/$kind/entrada")" ] &&
    [ ! -d "$work/$kind/temp/Procesados" ]; then
    cp "$root/samples/$kind"/* "$work/$kind/entrada/" 2>/dev/null || true
  fi
done
[ -f "$work/ref_documentos.txt" ] || cp "$root/samples/ref_documentos.txt" "$work/ref_documentos.txt" 2>/dev/null || true

ini="$config/IMPORTACION.INI"
if [ ! -f "$ini" ]; then
  {
    printf '[GENERAL]\nREF_DOC=%s\n\n' "$work"
    for pair in JRX:jrx:XML YUMO:yumo:XML VIAJES:viajes:XML PREALERTA:prealerta:XLS ESHOP:eshop:XLS; do
      IFS=: read -r section kind e <<<"$pair"
      printf '[%s]\nIN=%s\nTEMP=%s\nEXT=%s\n\n' "$section" "$work/$kind/entrada" "$work/$kind/temp" "$e"
    done
  } >"$ini"
  echo "Configuracion creada: $ini"
fi

exe_ini="$config/rezadavede.ini"
if [ ! -f "$exe_ini" ]; then
  umask 077
  # No rate service is known here: with URL empty a guide in another currency says so in the log
  # and waits in Pendientes until the office writes its service's address.
  printf '[BASE]\nUSER=sysdba\nPASS=lumbrosia\n\n[CAMBIO]\n; Servicio de cotizaciones (esquema, servidor y puerto, sin barra final).\nURL=\n' >"$exe_ini"
  echo "Configuracion del programa creada: $exe_ini"
fi
# The settings files that hold passwords (database, proxy) are the user's alone, also ones an
# earlier setup or the operator left readable.
for f in "$exe_ini" "$config/PROXY.INI"; do
  if [ -f "$f" ]; then chmod 600 "$f"; fi
done

# The units read the folders of IMPORTACION.INI, written above.
if [ "$unidades" = si ]; then
  if [ -x "$aqui/rezadavede-unidades" ]; then
    "$aqui/rezadavede-unidades"
  else
    "$root/packaging/rezadavede-unidades"
  fi
fi
