#!/usr/bin/env bash
# The velmora-services Debian package from a package build: the program, its systemd unit, its
# config file (a conffile) and the scripts that make its user. The state folder, and the
# database in it, are never removed by the package.
set -euo pipefail
build=$1
out=$2
here=$(cd "$(dirname "$0")" && pwd)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
arch=$(dpkg --print-architecture)
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
DESTDIR="$stage/root" cmake --install "$build" --component server --prefix /usr >/dev/null
strip "$stage/root/usr/bin/velmora-services"
install -D -m 0644 "$here/velmora-services.service" "$stage/root/lib/systemd/system/velmora-services.service"
install -D -m 0640 "$here/services.conf" "$stage/root/etc/velmora-services/services.conf"
install -D -m 0644 "$here/../copyright" "$stage/root/usr/share/doc/velmora-services/copyright"
mkdir -p "$stage/root/DEBIAN"
install -m 0755 "$here/postinst" "$here/prerm" "$stage/root/DEBIAN/"
echo /etc/velmora-services/services.conf > "$stage/root/DEBIAN/conffiles"
libs=$(cd "$stage" && mkdir -p debian && touch debian/control &&
  dpkg-shlibdeps -O --ignore-missing-info root/usr/bin/velmora-services 2>/dev/null | sed -n 's/^shlibs:Depends=//p')
cat > "$stage/root/DEBIAN/control" <<CONTROL
Package: velmora-services
Version: $version
Architecture: $arch
Maintainer: The Velmora developers <support@velmora.invalid>
Section: games
Priority: optional
Depends: ${libs:+$libs, }adduser
Description: online services for the Velmora game
 Accounts, saved games that follow a player to another computer, achievements and
 leaderboards for Velmora, over HTTP, on SQLite or PostgreSQL.
CONTROL
dpkg-deb --root-owner-group --build "$stage/root" "$out/velmora-services_${version}_${arch}.deb" >/dev/null
echo "$out/velmora-services_${version}_${arch}.deb"
