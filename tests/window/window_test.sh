#!/bin/bash
# The game in a real window under Xvfb, with no window manager (none) or under openbox: the
# window's own pixels, read back from the X server, for a fresh start, after F11 twice, after a
# resize and back, and after a language switch on the settings page, each compared with the
# screenshot mode's picture of the same state at the same size.
#   window_test.sh VELMORA COMPARE none|openbox
# VELMORA_WINDOW_KEEP=DIR keeps the pictures there, to be looked at.
set -u
velmora=$1 compare=$2 wm=$3
for tool in Xvfb xdotool xwd; do
  command -v $tool >/dev/null || { echo "SKIP: $tool is not installed (make deps)"; exit 0; }
done
[ "$wm" = none ] || command -v "$wm" >/dev/null || { echo "SKIP: $wm is not installed (make deps)"; exit 0; }

work=$(mktemp -d "${TMPDIR:-/tmp}/velmora-window-XXXXXX")
keep=${VELMORA_WINDOW_KEEP:-}
pids=()
finish() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null; wait "${pids[i]}" 2>/dev/null; done
  rm -rf "$work"
}
trap finish EXIT

# A display of its own (Xvfb picks a free number); -noreset keeps it up between clients.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -noreset -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || { echo "FAIL: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=:$(head -1 "$work/display")
# The real window, whatever driver the caller chose for the other tests (CI picks dummy).
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy LANGUAGE=en LANG=C.UTF-8
if [ "$wm" != none ]; then
  "$wm" >"$work/wm.log" 2>&1 &
  pids+=($!)
  sleep 1
fi

failures=0
# The game's data folder, new: a new player.
mkdir "$work/data"
"$velmora" --data-dir "$work/data" >"$work/game.log" 2>&1 &
game=$!
pids+=($game)
window=$(timeout 10 xdotool search --sync --onlyvisible --name '^Velmora$' | head -1)
[ -n "$window" ] || { echo "FAIL: no window"; cat "$work/game.log"; exit 1; }
# The ad banner comes within the first seconds and raises the bottom of the screen; the
# pictures are taken once it is up (the screenshot mode plays as long).
settle=12
sleep $settle

# compare_now NAME IGNORE [screenshot options]: the window now against the screenshot mode's
# picture, IGNORE (X,Y,W,H or "") left out; at most $most percent of the pixels off (0.3).
compare_now() {
  local name=$1 ignore=$2
  shift 2
  sleep 1.5  # the window manager's answer and the slides
  eval "$(xdotool getwindowgeometry --shell "$window")"
  # The window's own pixels (its position on the screen is the window manager's business).
  xwd -id "$window" -silent >"$work/screen.xwd"
  "$velmora" --screenshot "$work/$name-expected.png" --after $settle --size "${WIDTH}x${HEIGHT}" "$@" >/dev/null 2>&1
  local verdict
  verdict=$("$compare" "$work/screen.xwd" 0 0 "$WIDTH" "$HEIGHT" "$work/$name-expected.png" "${most:-0.3}" "$work/$name-window.png" $ignore)
  local status=$?
  if [ -n "$keep" ]; then mkdir -p "$keep"; cp "$work/$name-window.png" "$work/$name-expected.png" "$keep/" 2>/dev/null; fi
  echo "$wm, $name (${WIDTH}x${HEIGHT}): $verdict"
  return $status
}
check() { compare_now "$1" "" || { echo "FAIL: $wm, $1"; failures=$((failures + 1)); }; }

check fresh
xdotool key --window "$window" F11
sleep 1.5
xdotool key --window "$window" F11
check "F11 twice"

# Resized in a window: under a window manager the start is full screen, and F11 leaves it.
[ "$wm" != none ] && { xdotool key --window "$window" F11; sleep 1.5; }
xdotool windowsize "$window" 600 700
sleep 1.5
xdotool windowsize "$window" 450 900
check "a resize and back"

# The language, on the settings page (key 8) in the 450 x 900 window: its button is at
# (100, 424) of the window; two presses go from the system's language to English, then Russian.
eval "$(xdotool getwindowgeometry --shell "$window")"
if [ "$WIDTH" = 450 ] && [ "$HEIGHT" = 900 ]; then
  xdotool key --window "$window" 8
  sleep 1
  for _ in 1 2; do
    xdotool mousemove --window "$window" 100 424 click 1
    sleep 0.6
  done
  # The picture of the same state: this data folder (the language chosen), the same page.
  cp -r "$work/data" "$work/data-copy"
  rm -f "$work/data-copy"/*.lock "$work/data-copy"/lock 2>/dev/null
  # The comment box shows a hint chosen at random when the language changes: left out. The
  # settings page's many sprite edges alone differ by about 0.32 % between the window and the
  # picture; the shop's three captions left in the old language add about 0.2 %.
  most=0.42 compare_now "language switch" 32,98,386,68 --page 7 --data-dir "$work/data-copy" ||
    { echo "FAIL: $wm, language switch"; failures=$((failures + 1)); }
else
  echo "FAIL: $wm, the window is ${WIDTH}x${HEIGHT} after the resize back, not 450x900"
  failures=$((failures + 1))
fi

# Escape asks, Escape again quits: the window goes away.
xdotool key --window "$window" Escape
sleep 0.3
xdotool key --window "$window" Escape
for _ in $(seq 50); do kill -0 $game 2>/dev/null || break; sleep 0.1; done
kill -0 $game 2>/dev/null && { echo "FAIL: $wm, the game did not quit on Escape, Escape"; failures=$((failures + 1)); }

[ $failures = 0 ] && echo "PASS: $wm" || { echo "$failures failed"; tail -20 "$work/game.log"; }
exit $((failures > 0))
