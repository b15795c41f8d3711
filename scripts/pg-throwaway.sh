#!/usr/bin/env bash
# Starts or stops a throwaway PostgreSQL server on 127.0.0.1 for the tests and the benchmark.
#   pg-throwaway.sh start DIR PORT   -> prints the environment lines to source
#   pg-throwaway.sh stop DIR
# initdb refuses root, so the server runs as an unprivileged system user. It runs without
# fsync, synchronous commit and full-page writes, which only matter when the machine loses
# power, unless REZ_PG_DURABLE=1 (for the benchmark's figures with them).
set -euo pipefail
cmd=${1:?start|stop}
dir=${2:?folder}
pgbin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
runas=()
if [ "$(id -u)" = 0 ]; then
  id rezpg >/dev/null 2>&1 || useradd --system --no-create-home --shell /usr/sbin/nologin rezpg
  runas=(runuser -u rezpg --)
fi
case "$cmd" in
start)
  port=${3:-54329}
  [ -n "$pgbin" ] || { echo "no PostgreSQL binaries" >&2; exit 1; }
  rm -rf "$dir"; mkdir -p "$dir/sock"
  echo rezadavede > "$dir/pwfile"
  [ "$(id -u)" = 0 ] && chown -R rezpg "$dir"
  "${runas[@]}" "$pgbin/initdb" -D "$dir/data" -U postgres --pwfile="$dir/pwfile" -A scram-sha-256 \
      -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1
  speed="-c fsync=off -c synchronous_commit=off -c full_page_writes=off"
  [ "${REZ_PG_DURABLE:-0}" = 1 ] && speed=""
  "${runas[@]}" "$pgbin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
      -o "-c listen_addresses=127.0.0.1 -p $port -k $dir/sock $speed" \
      start >/dev/null
  echo "REZ_TEST_PG_HOST=127.0.0.1"
  echo "REZ_TEST_PG_PORT=$port"
  echo "REZ_TEST_PG_USER=postgres"
  echo "REZ_TEST_PG_PASS=rezadavede"
  ;;
stop)
  if [ -f "$dir/data/postmaster.pid" ]; then
    pid=$(head -n 1 "$dir/data/postmaster.pid")
    kill -INT "$pid" 2>/dev/null || true
    for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  fi
  rm -rf "$dir"
  ;;
esac
