# Set-up commands: `make test` installs what is missing, builds and runs every test;
# `make run` builds and starts the game.
PACKAGES := build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev \
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev fonts-dejavu-core \
  libcurl4-openssl-dev nlohmann-json3-dev libsqlite3-dev libpng-dev \
  libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
JOBS := $(shell nproc)

.PHONY: deps build test run asan-test bench clean crash-test fuzz-long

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
	ctest --preset default

run: build
	./build/velmora $(ARGS)

asan-test: deps
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan

bench: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	./build-release/velmora_bench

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
	rm -rf build build-asan build-fuzz build-release
