# Thin wrapper over CMake. `make run` starts the game, `make test` runs every test (in a
# normal build, then with AddressSanitizer and UndefinedBehaviorSanitizer, then the web
# build's in headless Chromium). Both first
# install what a fresh Debian 12 machine lacks.
JOBS ?= $(shell nproc)
BUILD ?= build
ASAN_BUILD ?= build-asan
CMAKE_FLAGS ?=

.PHONY: all deps configure build program run test test-normal test-asan web web-serve web-test bench bench-game soak fuzz contact-sheet gallery clean install package kill-test measure-mix

all: build

# The steps run one after another, each with $(JOBS) jobs of its own: `make -j test` must not
# build the same tree twice at once (the web build packs its assets from $(BUILD)).
.NOTPARALLEL:

deps:
	bash scripts/setup

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The program and its assets only: a first `make run` does not compile the tests.
program: configure
	cmake --build $(BUILD) -j $(JOBS) --target program

run: program
	./$(BUILD)/frostel $(ARGS)

gallery: program
	./$(BUILD)/frostel --gallery $(ARGS)

test: test-normal test-asan web-test

test-normal: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-asan: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DFROSTEL_SANITIZE=ON $(CMAKE_FLAGS)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS)

bench: deps
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DFROSTEL_BENCH=ON -DFROSTEL_TESTS=OFF
	cmake --build build-bench -j $(JOBS)
	./build-bench/bench/engine_bench
	./build-bench/bench/game_bench

# The whole game measured: BENCH_SECONDS (default 600) of autoplay headless and in a window
# under Xvfb, against the floor of bare SDL. Not run by CI; takes about twice BENCH_SECONDS.
bench-game: deps
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DFROSTEL_BENCH=ON -DFROSTEL_TESTS=OFF
	cmake --build build-bench -j $(JOBS) --target frostel_counted floor_replay plain_sdl
	python3 bench/bench_game.py --build build-bench

# What a player hears: MIX_SECONDS (default 600) of autoplay in a window under Xvfb through
# SDL's disk audio driver, measured from the raw output (peaks, loudness, the voices over the
# music), then the sound files listened to by numbers. Not run by CI.
MIX_SECONDS ?= 600
measure-mix: program
	bash scripts/setup measure-mix
	/usr/bin/python3 tools/measure_mix.py run --build $(BUILD) --seconds $(MIX_SECONDS)
	/usr/bin/python3 tools/measure_mix.py assets --assets $(BUILD)/assets

# SOAK_MINUTES (default 60) of headless autoplay, Release and sanitizers side by side.
soak: deps
	bash scripts/soak.sh

contact-sheet: build
	bash tools/contact_sheet.sh $(BUILD)/assets $(BUILD)/contact_sheet.png
	@echo "wrote $(BUILD)/contact_sheet.png"

# Installs the game under PREFIX (DESTDIR is honoured, for staging). The program goes in
# stripped, as the package has it; the build keeps its debug information for `make run`.
PREFIX ?= /usr/local
install: build
	DESTDIR=$(DESTDIR) cmake --install $(BUILD) --prefix $(PREFIX) --strip

# The Debian package, in $(BUILD)/.
package: build
	cd $(BUILD) && cpack -G DEB

# Kills the game KILLS times while it saves and checks its save files each time, once with
# items bought each round and once with a costume bought and put on; not in CI.
KILLS ?= 200
kill-test: build
	bash scripts/setup kill-test
	python3 scripts/kill_test.py --build $(BUILD) --kills $(KILLS) --variant items
	python3 scripts/kill_test.py --build $(BUILD) --kills $(KILLS) --variant costumes

# The game in a web page: build-web/ holds the page, its script and module and the packed
# assets (the assets come from the desktop build in $(BUILD)). web-serve serves it on
# 127.0.0.1 and prints the address; web-test runs its tests in headless Chromium.
WEB_BUILD ?= build-web
web:
	bash scripts/setup
	bash scripts/setup web
	JOBS=$(JOBS) bash scripts/web_build.sh $(BUILD) $(WEB_BUILD)

WEB_PORT ?= 8026
web-serve: web
	python3 web/tools/serve.py $(WEB_BUILD) --port $(WEB_PORT)

web-test: web
	node web/test/web_test.js --web $(WEB_BUILD) --native $(BUILD)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) build-bench build-fuzz build-soak build-soak-asan $(WEB_BUILD)

# Fuzzers of the data loaders (clang's libFuzzer), each run for FUZZ_SECONDS; not in CI.
FUZZ_SECONDS ?= 60
fuzz:
	bash scripts/setup fuzz
	cmake -S . -B build-fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	      -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFROSTEL_FUZZ=ON -DFROSTEL_TESTS=OFF
	cmake --build build-fuzz --target fuzz_targets -j $(JOBS)
	bash fuzz/run_all.sh $(FUZZ_SECONDS)
