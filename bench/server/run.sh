#!/usr/bin/env bash
# The server's measures on this machine (run by hand, as root for the private PostgreSQL cluster):
# score reports from 1000 concurrent clients, a board of 1 000 000 players (top 10, own rank,
# neighbours), an 8 KiB save round trip, and two instances on one database against one.
#   bench/server/run.sh [pg|sqlite] [BUILD]    (a release build is best: cmake --preset release)
set -euo pipefail
kind=${1:-pg}
build=${2:-build-release}
services=$build/server/velmora-services
load=$build/server/velmora-load
threads=${THREADS:-16}
seconds=${SECONDS_EACH:-10}
work=$(mktemp -d /tmp/velmora-bench.XXXXXX)
chmod 755 "$work"
pids=()
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
cleanup() {
  for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null || true; done
  [ "$kind" = pg ] && runuser -u postgres -- "$bin/pg_ctl" -D "$work/data" -m fast -w stop >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
# Below the ephemeral range (32768 up), where the load generator's own connections take ports.
port=$(( 20000 + RANDOM % 10000 ))
if [ "$kind" = pg ]; then
  chown postgres "$work"
  runuser -u postgres -- "$bin/initdb" -D "$work/data" -A trust -U velmora >/dev/null
  runuser -u postgres -- "$bin/pg_ctl" -D "$work/data" -l "$work/log" -w \
    -o "-k $work -c listen_addresses=127.0.0.1 -p $port -c max_connections=300 -c shared_buffers=512MB" start >/dev/null
  psql -q "postgresql://velmora@127.0.0.1:$port/postgres" -c "CREATE DATABASE bench"
  db="postgresql://velmora@127.0.0.1:$port/bench"
else
  db="sqlite:$work/bench.db"
fi
printf 'rate_token_per_second = 0\nrate_address_per_second = 0\nrate_register_per_second = 0\n' > "$work/conf"
serve() {  # PORT
  "$services" --listen "127.0.0.1:$1" --db "$db" --threads "$threads" --config "$work/conf" 2>>"$work/server.log" &
  pids+=($!)
  until curl -sf "http://127.0.0.1:$1/healthz" >/dev/null; do
    kill -0 "${pids[-1]}" 2>/dev/null || { echo "the server did not start:"; tail -3 "$work/server.log"; exit 1; }
    sleep 0.1
  done
}
a=$(( port + 1 )) b=$(( port + 2 ))
serve $a
echo "== seeding a board of 1 000 000 players"
$load seed --db "$db" --board Big --players 1000000 --sample 1000 --out "$work/sample"
$load register --url "http://127.0.0.1:$a" --players 1000 --concurrency 50 --out "$work/players" >/dev/null
echo "== warm-up: 1000 connections opened, 3 s of reports (not a measure)"
$load scores --url "http://127.0.0.1:$a" --tokens "$work/players" --concurrency 1000 --rate 10 --seconds 3
echo "== score reports, 1000 clients at 10 a second each (10 000/s offered), one instance"
$load scores --url "http://127.0.0.1:$a" --tokens "$work/players" --concurrency 1000 --rate 10 --seconds "$seconds"
echo "== score reports, 1000 clients as fast as answered (the most one instance takes)"
$load scores --url "http://127.0.0.1:$a" --tokens "$work/players" --concurrency 1000 --seconds "$seconds"
echo "== board of 1 000 000: top 10 + own rank + 2 around, 50 clients"
$load board --url "http://127.0.0.1:$a" --tokens "$work/sample" --board Big --concurrency 50 --seconds "$seconds"
echo "== 8 KiB save round trip (write then read), 100 clients, each a round trip a second"
$load saves --url "http://127.0.0.1:$a" --tokens "$work/players" --size 8192 --concurrency 100 --rate 1 --seconds "$seconds"
echo "== 8 KiB save round trip, 100 clients as fast as answered"
$load saves --url "http://127.0.0.1:$a" --tokens "$work/players" --size 8192 --concurrency 100 --seconds "$seconds"
echo "== score reports, 1000 clients split over two instances on one database"
serve $b
head -500 "$work/players" > "$work/half-a"; tail -500 "$work/players" > "$work/half-b"
$load scores --url "http://127.0.0.1:$a" --tokens "$work/half-a" --concurrency 500 --seconds "$seconds" > "$work/a.json" &
first=$!
$load scores --url "http://127.0.0.1:$b" --tokens "$work/half-b" --concurrency 500 --seconds "$seconds" > "$work/b.json"
wait $first
cat "$work/a.json" "$work/b.json"
python3 -c "import json;a,b=(json.load(open(f)) for f in ('$work/a.json','$work/b.json'));print('two instances together:',round(a['per_second']+b['per_second']),'reports/s')"
