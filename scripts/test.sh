#!/usr/bin/env bash
# Installs what is missing, builds, starts a throwaway PostgreSQL on a free port of 127.0.0.1
# and runs every test on SQLite and on PostgreSQL (with CI set, a server that does not start
# fails the run; elsewhere the PostgreSQL tests are skipped and say so); then builds the suite
# again with AddressSanitizer and UndefinedBehaviorSanitizer in build-asan/ and runs it once
# more (REZ_SANITIZE=0 leaves that pass out). Arguments go to both ctest runs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$root/build"

# A port nothing listens on: the kernel hands out a free one to a socket bound to port 0.
free_port() {
  /usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

pgdir=$(mktemp -d /tmp/rezpg-XXXXXX)
cleanup() { "$root/scripts/pg-throwaway.sh" stop "$pgdir" || true; }
trap cleanup EXIT
port=$(free_port)
if env_lines=$("$root/scripts/pg-throwaway.sh" start "$pgdir" "$port"); then
  while IFS= read -r line; do export "${line?}"; done <<<"$env_lines"
  echo "Bases de prueba: SQLite y PostgreSQL (127.0.0.1:$port)"
elif [ -n "${CI:-}" ]; then
  # Under CI a server that does not start is a failed run, not a run with half its tests.
  echo "No se pudo iniciar PostgreSQL en 127.0.0.1:$port; en CI las pruebas sobre PostgreSQL son obligatorias" >&2
  tail -n 20 "$pgdir/initdb.log" "$pgdir/server.log" >&2 2>/dev/null || true
  exit 1
else
  echo "Bases de prueba: solo SQLite (no se pudo iniciar PostgreSQL; las pruebas sobre PostgreSQL se omiten)"
fi
cd "$root/build"
ctest --output-on-failure -j2 "$@"

if [ "${REZ_SANITIZE:-1}" != 0 ]; then
  echo "Segunda pasada: AddressSanitizer y UndefinedBehaviorSanitizer"
  "$root/scripts/build.sh" "$root/build-asan" -DREZ_SANITIZE=ON
  # Leaks are reported at exit; only third-party caches are suppressed (see the file).
  export ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1
  export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  cd "$root/build-asan"
  # The package of an instrumented build says nothing the first pass did not.
  ctest --output-on-failure -j2 -E '^paquete' "$@"
fi
