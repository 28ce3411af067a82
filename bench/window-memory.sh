#!/usr/bin/env bash
# Resident memory of an idle game window: starts the game in a 450x900 window under Xvfb with a
# fresh data folder, waits 4 s, and prints VmRSS and the resident size of its [heap] and of its
# anonymous mappings. Usage: bench/window-memory.sh [path/to/velmora] (default build-release).
set -euo pipefail
game="${1:-$(dirname "$0")/../build-release/velmora}"
data="$(mktemp -d "${TMPDIR:-/tmp}/velmora-memory-XXXXXX")"
trap 'rm -rf "$data"' EXIT
xvfb-run -a -s "-screen 0 800x1000x24" bash -c '
  SDL_AUDIODRIVER=dummy "$1" --data-dir "$2" --size 450x900 & pid=$!
  sleep 4
  awk "/^VmRSS/ {print \"VmRSS\", \$2, \"kB\"}" /proc/$pid/status
  awk "/^[0-9a-f]+-[0-9a-f]+ / { name = (NF >= 6) ? \$6 : \"[anon]\" }
       /^Rss:/ { if (name == \"[heap]\") heap += \$2; else if (name == \"[anon]\") anon += \$2 }
       END { print \"[heap]\", heap, \"kB\"; print \"[anon]\", anon, \"kB\" }" /proc/$pid/smaps
  kill $pid; wait $pid || true' _ "$game" "$data"
