#!/usr/bin/env bash
# The server against a real PostgreSQL: a private cluster in a temporary folder (run as the
# postgres user, which the server refuses to be root for), the server suite on it, then the two
# fault tests: the server SIGKILLed during 1000 concurrent score reports must lose no
# acknowledged report, and a database restart under load must show failures, then success.
# The cluster is stopped and the folder removed however the script ends.
set -euo pipefail
build=${1:-build}
services=$build/server/velmora-services
load=$build/server/velmora-load
tests=$build/server/velmora_server_tests
bin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -1)

work=$(mktemp -d /tmp/velmora-pg.XXXXXX)
chown postgres "$work"
# Below the ephemeral range (32768 up), where the load generator's own connections take ports.
port=$(( 20000 + RANDOM % 10000 ))
server_pid=
cleanup() {
  [ -n "$server_pid" ] && kill -9 "$server_pid" 2>/dev/null || true
  runuser -u postgres -- "$bin/pg_ctl" -D "$work/data" -m fast -w stop >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

runuser -u postgres -- "$bin/initdb" -D "$work/data" -A trust -U velmora >/dev/null
pg_start() {
  runuser -u postgres -- "$bin/pg_ctl" -D "$work/data" -l "$work/log" -w \
    -o "-k $work -c listen_addresses=127.0.0.1 -p $port -c max_connections=200" start >/dev/null
}
pg_start
url="postgresql://velmora@127.0.0.1:$port"
for db in velmora_test velmora_fault; do psql -q "$url/postgres" -c "CREATE DATABASE $db" ; done

echo "== the server suite on PostgreSQL"
VELMORA_TEST_PG_URL="$url/velmora_test" "$tests" --gtest_brief=1

# A server of the fault tests' own, its limits opened for 1000 clients on one address.
cat > "$work/services.conf" <<CONF
rate_token_per_second = 0
rate_address_per_second = 0
rate_register_per_second = 0
db_timeout_seconds = 2
CONF
sport=$(( port + 1 ))
start_server() {
  "$services" --listen "127.0.0.1:$sport" --db "$url/velmora_fault" --threads 16 --config "$work/services.conf" \
    2>>"$work/server.log" &
  server_pid=$!
  for _ in $(seq 100); do
    curl -sf "http://127.0.0.1:$sport/healthz" >/dev/null 2>&1 && return 0
    kill -0 "$server_pid" 2>/dev/null || break
    sleep 0.1
  done
  echo "the server did not start"; cat "$work/server.log"; return 1
}
start_server
"$load" register --url "http://127.0.0.1:$sport" --players 1000 --concurrency 50 --out "$work/players" >/dev/null
[ "$(wc -l < "$work/players")" = 1000 ] || { echo "registration failed"; exit 1; }

echo "== SIGKILL during 1000 concurrent score reports"
"$load" scores --url "http://127.0.0.1:$sport" --tokens "$work/players" --board Fault --concurrency 1000 \
  --requests 30 --ack "$work/acked" > "$work/kill.json" &
load_pid=$!
sleep 0.8
kill -9 "$server_pid"; wait "$server_pid" 2>/dev/null || true; server_pid=
wait "$load_pid"
cat "$work/kill.json"
acked=$(wc -l < "$work/acked")
failed=$(python3 -c "import json;print(json.load(open('$work/kill.json'))['failed'])")
[ "$acked" -gt 0 ] && [ "$failed" -gt 0 ] || { echo "the kill did not land during the reports (acked $acked, failed $failed)"; exit 1; }
psql -q "$url/velmora_fault" -c "CREATE TABLE acked (player_id TEXT, score BIGINT)"
psql -q "$url/velmora_fault" -c "\\copy acked FROM '$work/acked' WITH (DELIMITER ' ')"
lost=$(psql -qtA "$url/velmora_fault" -c "SELECT COUNT(*) FROM acked a LEFT JOIN scores s ON s.board = 'Fault'
  AND s.player_id = a.player_id WHERE s.score IS NULL OR s.score < a.score")
rows=$(psql -qtA "$url/velmora_fault" -c "SELECT COUNT(*) FROM scores WHERE board = 'Fault'")
players=$(psql -qtA "$url/velmora_fault" -c "SELECT COUNT(DISTINCT player_id) FROM acked")
echo "acknowledged $acked reports of $players players; $rows rows on the board; lost $lost"
[ "$lost" = 0 ] && [ "$rows" -ge "$players" ] || { echo "acknowledged reports were lost"; exit 1; }

echo "== PostgreSQL restarted under load"
start_server
"$load" scores --url "http://127.0.0.1:$sport" --tokens "$work/players" --board Restart --concurrency 200 \
  --seconds 6 > "$work/restart.json" &
load_pid=$!
sleep 1.5
runuser -u postgres -- "$bin/pg_ctl" -D "$work/data" -m fast -w stop >/dev/null
sleep 1
pg_start
wait "$load_pid"
cat "$work/restart.json"
python3 - "$work/restart.json" <<'PY'
import json, sys
r = json.load(open(sys.argv[1]))
assert r["failed"] > 0, "no request failed while the database was down"
assert r["ok_after_failure"], "no request succeeded after the database came back"
assert r["statuses"].get("503", 0) > 0, "the failures were not answered 503"
PY
curl -sf "http://127.0.0.1:$sport/healthz" >/dev/null || { echo "the server is not healthy after the restart"; exit 1; }
kill -TERM "$server_pid"; wait "$server_pid"; server_pid=
echo "== server-test passed"
