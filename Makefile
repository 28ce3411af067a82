# Set-up commands: `make test` installs what is missing, builds and runs every test;
# `make run` builds and starts the game.
PACKAGES := build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev \
  libsdl2-dev libsdl2-ttf-dev fonts-dejavu-core \
  libcurl4-openssl-dev nlohmann-json3-dev libsqlite3-dev libpng-dev \
  libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth \
  dpkg-dev file desktop-file-utils libdbus-1-dev dbus-daemon
# The certificates that https downloads are verified against (only recommended by libcurl).
PACKAGES += ca-certificates
# The tests' own TLS server.
PACKAGES += libssl-dev
# The window's real size on X11; the real-window test: a window manager, key presses, screen dumps.
PACKAGES += libx11-dev openbox xdotool x11-apps
# The window tests' window lookups on their private X display.
PACKAGES += x11-utils
# The game-services server (Beast, libpq) and its tests on a real PostgreSQL.
PACKAGES += libboost-dev libpq-dev postgresql curl python3
# The package test: Debian's checks of the package.
PACKAGES += lintian
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
# Builds and test runs use every core this process may run on (nproc follows taskset).
JOBS := $(shell nproc)

.PHONY: deps build test run asan-test tsan-test bench install package package-test crash-test fuzz-long clean \
  server-test serve

deps:
	@missing=$$(for p in $(PACKAGES); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  echo "installing:" $$missing; \
	  $(SUDO) apt-get update && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y --no-install-recommends $$missing; \
	fi

build: deps
	cmake --preset default
	cmake --build --preset default -j $(JOBS)

test: build
	ctest --preset default -j $(JOBS)

run: build
	./build/velmora $(ARGS)

asan-test: deps
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

# The suites where threads meet (the ad executor, the simulated ad networks, the sound device)
# under ThreadSanitizer.
tsan-test: deps
	cmake --preset tsan
	cmake --build --preset tsan -j $(JOBS)
	ctest --preset tsan -j $(JOBS)

bench: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	./build-release/velmora_bench

# The game-services server on a private PostgreSQL cluster: its suite and the fault tests (as root).
server-test: build
	bash tests/server/server-test.sh build

# The game-services server on SQLite in a folder of the build, at 127.0.0.1:8420.
serve: deps
	cmake --preset default
	cmake --build --preset default -j $(JOBS) --target velmora-services
	mkdir -p build/serve
	./build/server/velmora-services --listen 127.0.0.1:8420 --db sqlite:build/serve/services.db

# `make install [PREFIX=/usr/local] [DESTDIR=]`: the game under PREFIX (games/, share/velmora/, the
# menu entry and the icons); `make package`: velmora_<version>_<arch>.deb in this folder, and
# velmora-services_<version>_<arch>.deb, the game-services server with its systemd unit.
PREFIX ?= /usr/local
install: deps
	cmake --preset package -DCMAKE_INSTALL_PREFIX=$(PREFIX)
	cmake --build --preset package -j $(JOBS)
	DESTDIR=$(DESTDIR) cmake --install build-package

package: deps
	cmake --preset package -DCMAKE_INSTALL_PREFIX=/usr
	cmake --build --preset package -j $(JOBS)
	cd build-package && cpack -G DEB
	cp build-package/velmora_*.deb .
	bash packaging/velmora-services/build-deb.sh build-package .
	@ls velmora_*.deb velmora-services_*.deb

# Builds the package from a copy of this tree, unpacks it and plays it with no source assets in reach.
package-test: deps
	tests/package/check-package.sh

# 1000 kills with SIGKILL while the game saves (make test runs 200).
crash-test: build
	bash tests/crash/crash_test.sh build/velmora 1000

# Each libFuzzer target for 10 minutes (CI gives each one minute).
fuzz-long: deps
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)
	for f in build-fuzz/fuzz_*; do [ -x "$$f" ] || continue; n=$$(basename $$f); mkdir -p build-fuzz/corpus/$$n; \
	  echo "== fuzzing $$n for 600 s"; $$f -max_total_time=600 -timeout=10 -rss_limit_mb=2048 build-fuzz/corpus/$$n $$(ls -d fuzz/seeds/$$n 2>/dev/null) || exit 1; done

clean:
	rm -rf build build-asan build-fuzz build-release build-package build-tsan
