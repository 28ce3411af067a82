#!/usr/bin/env bash
# Builds the Debian package from a copy of this tree, unpacks it into a scratch folder, takes the
# copy's assets away and plays the unpacked game from another working directory: it must find
# the package's own assets. lintian checks the package; the desktop entry and the metainfo are
# validated; the window, under Xvfb, must carry the entry's class and the game's icon.
set -euo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
scratch="$(mktemp -d "${TMPDIR:-/tmp}/velmora-package-XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

echo "== copying the tree to $scratch/src"
mkdir -p "$scratch/src"
(cd "$here" && git ls-files -z --cached --others --exclude-standard | \
  tar --null -T - --ignore-failed-read -cf - 2>/dev/null) | tar -xf - -C "$scratch/src"

echo "== building the package"
make -C "$scratch/src" package > "$scratch/build.log" 2>&1 || { tail -50 "$scratch/build.log"; exit 1; }
deb="$(ls "$scratch"/src/velmora_*.deb)"
dpkg-deb -I "$deb"
depends="$(dpkg-deb -f "$deb" Depends)"
for lib in libsdl2 libsdl2-ttf libsqlite3 fonts-dejavu-core libcurl4 ca-certificates; do
  case "$depends" in *"$lib"*) ;; *) echo "FAIL: Depends lacks $lib: $depends"; exit 1 ;; esac
done
# Sprites and pictures go through the game's own PNG code, sound through its own mixer.
case "$depends" in *libsdl2-image*|*libsdl2-mixer*) echo "FAIL: Depends names a library the game no longer uses: $depends"; exit 1 ;; esac

echo "== lintian"
# Debian's own checks: any error fails the package (warnings are shown, not fatal).
lintian --fail-on error "$deb" 2>&1 | grep -v 'running with root privileges' || true
lintian --fail-on error "$deb" > /dev/null 2>&1 || { echo "FAIL: lintian reports an error"; exit 1; }

echo "== unpacking"
dpkg-deb -x "$deb" "$scratch/root"
rm -rf "$scratch/src/assets"   # nothing of the source tree's assets is left to find
game="$scratch/root/usr/games/velmora"
for f in usr/share/velmora/scene.json usr/share/applications/org.velmora.Velmora.desktop \
         usr/share/metainfo/org.velmora.Velmora.metainfo.xml usr/share/icons/hicolor/48x48/apps/velmora.png \
         usr/share/icons/hicolor/256x256/apps/velmora.png usr/share/doc/velmora/copyright \
         usr/share/doc/velmora/changelog.gz usr/share/man/man6/velmora.6.gz; do
  [ -f "$scratch/root/$f" ] || { echo "FAIL: the package lacks $f"; exit 1; }
done
if [ -d "$scratch/root/usr/share/velmora/src" ]; then echo "FAIL: the sprite scripts are packaged"; exit 1; fi

mkdir -p "$scratch/elsewhere" "$scratch/data"
cd "$scratch/elsewhere"
version="$("$game" --version)"
echo "$version"
[[ "$version" =~ ^velmora\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || { echo "FAIL: --version printed '$version'"; exit 1; }
"$game" --help | grep -q -- '--screenshot' || { echo "FAIL: --help lacks the picture mode"; exit 1; }
# The manual page is the --help text; the changelog's newest entry is this version.
zcat "$scratch/root/usr/share/man/man6/velmora.6.gz" | grep -q -- '\\-\\-screenshot FILE.png' || { echo "FAIL: the manual page lacks --help's modes"; exit 1; }
[ "$(zcat "$scratch/root/usr/share/doc/velmora/changelog.gz" | head -1 | cut -d' ' -f1-2)" = "velmora (${version#velmora })" ] || {
  echo "FAIL: the changelog's newest entry is not ${version#velmora }"; exit 1; }

printf 'advance 1\npress ActionButton.Theft\nadvance 0.2\nprofile Украдено\nlabel Engine.Balance\n' > play.script
out="$("$game" --headless --script play.script --data-dir "$scratch/data" --clock 2026-06-01T12:00:00Z --lang English)"
echo "$out"
expected=$'Украдено\t1000\nEngine.Balance\t1.000 rub.'
[ "$out" = "$expected" ] || { echo "FAIL: the headless game answered differently"; exit 1; }

"$game" --screenshot shot.png --page 0 --lang Russian
size=$(stat -c %s shot.png)
[ "$size" -gt 20000 ] || { echo "FAIL: the picture is only $size bytes"; exit 1; }
echo "picture: $size bytes"

# Without its assets the game says where it looked and stops.
mv "$scratch/root/usr/share/velmora" "$scratch/moved"
if err="$("$game" --headless --script play.script --data-dir "$scratch/data" 2>&1)"; then
  echo "FAIL: the game started without its assets"; exit 1
fi
case "$err" in *"$scratch/root/usr/share/velmora"*) ;; *) echo "FAIL: the message names no folder: $err"; exit 1 ;; esac
"$game" --assets "$scratch/moved" --headless --script play.script --data-dir "$scratch/data2" --clock 2026-06-01T12:00:00Z \
  --lang English > /dev/null || { echo "FAIL: --assets was not followed"; exit 1; }
mv "$scratch/moved" "$scratch/root/usr/share/velmora"

desktop-file-validate "$scratch/root/usr/share/applications/org.velmora.Velmora.desktop"

# The window a desktop shows: its class is the menu entry's StartupWMClass (so the desktop links
# the window, its notifications and its entry), and it carries the game's icon.
entry_class="$(sed -n 's/^StartupWMClass=//p' "$scratch/root/usr/share/applications/org.velmora.Velmora.desktop")"
[ -n "$entry_class" ] || { echo "FAIL: the menu entry has no StartupWMClass"; exit 1; }
cat > "$scratch/window.sh" <<'WINDOW'
"$1" --data-dir "$2" --size 300x600 2> /dev/null &
game=$!
for _ in $(seq 200); do
  id="$(xwininfo -root -tree 2> /dev/null | awk '/ "Velmora": / {print $1; exit}')"
  [ -n "$id" ] && break
  sleep 0.1
done
if [ -n "$id" ]; then xprop -id "$id" WM_CLASS _NET_WM_ICON | head -2; else echo "no window"; fi
kill "$game"; wait "$game" 2> /dev/null || true
WINDOW
window="$(env -u SDL_VIDEODRIVER xvfb-run -a -s "-screen 0 800x600x24" bash "$scratch/window.sh" "$game" "$scratch/window-data")"
echo "$window"
case "$window" in *"WM_CLASS(STRING) = \"$entry_class\", \"$entry_class\""*) ;; *) echo "FAIL: the window's class is not $entry_class"; exit 1 ;; esac
case "$window" in *"_NET_WM_ICON(CARDINAL) = "*"Icon (128 x 128)"*) ;; *) echo "FAIL: the window has no icon of the game"; exit 1 ;; esac
if command -v appstreamcli > /dev/null; then
  appstreamcli validate --no-net --explain "$scratch/root/usr/share/metainfo/org.velmora.Velmora.metainfo.xml"
fi

echo "== the game-services package"
sdeb="$(ls "$scratch"/src/velmora-services_*.deb)"
dpkg-deb -f "$sdeb" Depends | grep -q libpq5 || { echo "FAIL: the server package does not depend on libpq5"; exit 1; }
dpkg-deb -x "$sdeb" "$scratch/server"
dpkg-deb -e "$sdeb" "$scratch/server/DEBIAN"
for f in usr/bin/velmora-services lib/systemd/system/velmora-services.service etc/velmora-services/services.conf \
  DEBIAN/postinst DEBIAN/conffiles; do
  [ -f "$scratch/server/$f" ] || { echo "FAIL: the server package lacks $f"; exit 1; }
done
grep -qx /etc/velmora-services/services.conf "$scratch/server/DEBIAN/conffiles" || { echo "FAIL: the config is no conffile"; exit 1; }
grep -q '^User=velmora-services' "$scratch/server/lib/systemd/system/velmora-services.service" || { echo "FAIL: the unit runs as root"; exit 1; }
# The packaged config is every setting at its default, and the program reads it.
sed 's|^db = .*|db = sqlite:'"$scratch"'/server.db|' "$scratch/server/etc/velmora-services/services.conf" > "$scratch/services.conf"
"$scratch/server/usr/bin/velmora-services" migrate --config "$scratch/services.conf" \
  || { echo "FAIL: the packaged server does not migrate with its packaged config"; exit 1; }
echo "== package check passed: $(basename "$deb") and $(basename "$sdeb")"
