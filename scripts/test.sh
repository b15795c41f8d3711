#!/usr/bin/env bash
# Installs what is missing, builds, starts a throwaway PostgreSQL on 127.0.0.1 and runs every
# test on SQLite and on PostgreSQL.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$root/build"

pgdir=$(mktemp -d /tmp/rezpg-XXXXXX)
port=$((20000 + RANDOM % 20000))
cleanup() { "$root/scripts/pg-throwaway.sh" stop "$pgdir" || true; }
trap cleanup EXIT
if env_lines=$("$root/scripts/pg-throwaway.sh" start "$pgdir" "$port"); then
  while IFS= read -r line; do export "${line?}"; done <<<"$env_lines"
  echo "Bases de prueba: SQLite y PostgreSQL (127.0.0.1:$port)"
else
  echo "Bases de prueba: solo SQLite (no se pudo iniciar PostgreSQL; las pruebas sobre PostgreSQL se omiten)"
fi
cd "$root/build"
ctest --output-on-failure -j2 "$@"
