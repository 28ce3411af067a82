#!/bin/sh
# Measures the window front end by hand (not a test): start-up to the first presented frame,
# and CPU and resident memory while the game idles in a window at 30 frames a second.
# Runs under Xvfb when no display is set. Usage: bench/measure_frontend.sh [BUILD_DIR] [SECONDS]
#   BUILD_DIR  where the velmora binary is (default build-release, else build)
#   SECONDS    how long to sample the idle window (default 20)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-}
if [ -z "$build" ]; then
  if [ -x "$root/build-release/velmora" ]; then build="$root/build-release"; else build="$root/build"; fi
fi
seconds=${2:-20}
velmora="$build/velmora"
[ -x "$velmora" ] || { echo "no $velmora: build it first (make bench builds build-release)" >&2; exit 1; }

if [ -z "${DISPLAY:-}" ] && [ -z "${MEASURE_UNDER_XVFB:-}" ]; then
  command -v xvfb-run >/dev/null || { echo "no display and no xvfb-run (apt-get install xvfb xauth)" >&2; exit 1; }
  MEASURE_UNDER_XVFB=1 exec xvfb-run -a -s "-screen 0 800x1000x24" "$0" "$build" "$seconds"
fi

data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"

echo "== start-up: process start to the first presented frame (10 runs)"
runs=""
i=0
while [ $i -lt 10 ]; do
  start=$(date +%s%N)
  line=$(VELMORA_FIRST_FRAME=exit "$velmora" --data-dir "$data" --size 450x900 2>&1 | grep "first frame presented" || true)
  presented=$(echo "$line" | sed -n 's/.*presented at \([0-9]*\)\.\([0-9]*\) ms unix time.*/\1\2/p')
  [ -n "$presented" ] || { echo "no first frame: $line" >&2; exit 1; }
  # the printed time has three decimals: microseconds
  ms=$(( (presented - start / 1000) / 1000 ))
  runs="$runs $ms"
  i=$((i + 1))
done
echo "ms:$runs"
echo "$runs" | tr ' ' '\n' | grep . | sort -n | awk '{a[NR]=$1} END {printf "median %s ms, min %s ms, max %s ms\n", a[int((NR+1)/2)], a[1], a[NR]}'

echo "== idle in a window for $seconds s: CPU of one core and resident memory"
"$velmora" --data-dir "$data" --size 450x900 >/dev/null 2>&1 &
pid=$!
sleep 3  # start-up, the fade-in and the sound device are over
ticks=$(getconf CLK_TCK)
cpu0=$(awk '{print $14 + $15}' "/proc/$pid/stat")
t0=$(date +%s%N)
peak=0
n=0
while [ $n -lt "$seconds" ]; do
  sleep 1
  rss=$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status")
  [ "$rss" -gt "$peak" ] && peak=$rss
  n=$((n + 1))
done
cpu1=$(awk '{print $14 + $15}' "/proc/$pid/stat")
t1=$(date +%s%N)
kill -TERM $pid
wait $pid 2>/dev/null || true
awk -v c="$((cpu1 - cpu0))" -v hz="$ticks" -v ns="$((t1 - t0))" -v rss="$peak" 'BEGIN {
  printf "CPU %.2f %% of one core over %.1f s; resident memory at most %.1f MB\n", 100 * c / hz / (ns / 1e9), ns / 1e9, rss / 1024 }'
