#!/usr/bin/env bash
# Builds the Debian package from a copy of this tree, unpacks it into a scratch folder, takes the
# copy's assets away and plays the unpacked game from another working directory: it must find
# the package's own assets. Then the desktop entry and the metainfo are validated.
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
for lib in libsdl2 libsdl2-ttf libsqlite3 fonts-dejavu-core libcurl4; do
  case "$depends" in *"$lib"*) ;; *) echo "FAIL: Depends lacks $lib: $depends"; exit 1 ;; esac
done
# Sprites and pictures go through the game's own PNG code, sound through its own mixer.
case "$depends" in *libsdl2-image*|*libsdl2-mixer*) echo "FAIL: Depends names a library the game no longer uses: $depends"; exit 1 ;; esac

echo "== unpacking"
dpkg-deb -x "$deb" "$scratch/root"
rm -rf "$scratch/src/assets"   # nothing of the source tree's assets is left to find
game="$scratch/root/usr/games/velmora"
for f in usr/share/velmora/scene.json usr/share/applications/org.velmora.Velmora.desktop \
         usr/share/metainfo/org.velmora.Velmora.metainfo.xml usr/share/icons/hicolor/48x48/apps/velmora.png \
         usr/share/icons/hicolor/256x256/apps/velmora.png usr/share/doc/velmora/copyright; do
  [ -f "$scratch/root/$f" ] || { echo "FAIL: the package lacks $f"; exit 1; }
done
if [ -d "$scratch/root/usr/share/velmora/src" ]; then echo "FAIL: the sprite scripts are packaged"; exit 1; fi

mkdir -p "$scratch/elsewhere" "$scratch/data"
cd "$scratch/elsewhere"
version="$("$game" --version)"
echo "$version"
[[ "$version" =~ ^velmora\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || { echo "FAIL: --version printed '$version'"; exit 1; }
"$game" --help | grep -q -- '--screenshot' || { echo "FAIL: --help lacks the picture mode"; exit 1; }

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
