#!/bin/bash
# The private PostgreSQL 15 server of the tests and benchmarks, never the machine's own.
#   server.sh start DIR    a new cluster in DIR: socket in DIR, TCP on 127.0.0.1 at a free port
#                          (written to DIR/port), user and database zov, trust authentication
#   server.sh halt DIR     stops it at once (immediate), keeping its data
#   server.sh resume DIR   starts it again on the same socket and port
#   server.sh stop DIR     stops it at once and removes DIR
# As root the server runs as nobody (initdb and pg_ctl refuse root). DIR must stay short: a
# socket's path is limited to about 107 bytes.
set -eu
cmd=$1
dir=$2
bin=/usr/lib/postgresql/15/bin

as_owner() {
  if [ "$(id -u)" = 0 ]; then runuser -u nobody -- "$@"; else "$@"; fi
}

launch() {
  as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/log" -w -t 20 -s \
    -o "-k $dir -p $1 -c listen_addresses=127.0.0.1 -c fsync=off -c max_connections=300" start
}

case $cmd in
start)
  if [ -f "$dir/data/postmaster.pid" ]; then as_owner "$bin/pg_ctl" -D "$dir/data" -m immediate -s stop || true; fi
  rm -rf "$dir"
  mkdir -p "$dir"
  if [ "$(id -u)" = 0 ]; then chown nobody:nogroup "$dir"; fi
  if ! as_owner "$bin/initdb" -D "$dir/data" -A trust -U zov -E UTF8 --locale=C --no-sync >"$dir/initdb.log" 2>&1; then
    cat "$dir/initdb.log" >&2
    exit 1
  fi
  for attempt in 1 2 3 4 5 6 7 8; do
    port=$((20000 + (RANDOM * 32768 + RANDOM) % 40000))
    if launch "$port"; then
      "$bin/createdb" -h "$dir" -p "$port" -U zov zov
      echo "$port" >"$dir/port"
      exit 0
    fi
  done
  cat "$dir/log" >&2
  exit 1
  ;;
halt)
  as_owner "$bin/pg_ctl" -D "$dir/data" -m immediate -s stop
  ;;
resume)
  launch "$(cat "$dir/port")"
  ;;
stop)
  if [ -f "$dir/data/postmaster.pid" ]; then as_owner "$bin/pg_ctl" -D "$dir/data" -m immediate -s stop; fi
  rm -rf "$dir"
  ;;
*)
  echo "usage: $0 start|halt|resume|stop DIR" >&2
  exit 2
  ;;
esac
