# Front door: `make run` builds and starts Tessel, `make test` builds and runs every test suite.
# Both install what is missing first (Debian packages, npm packages).

BUILD ?= build
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc)

.PHONY: FORCE all deps page configure native program run test test-native test-page test-tsan test-asan test-fuzz fuzz \
  test-windows bench clean

all: native

deps:
	scripts/install-deps

# The page build in out/, redone only when a page source, package.json or the lock file changed
# (the folders count too: a file added or removed changes their time).
PAGE_SOURCES := $(shell find app components lib public) index.html vite.config.ts tsconfig.json \
  scripts/prerender-page.mjs package.json package-lock.json
page: out/index.html
out/index.html: $(PAGE_SOURCES) | deps
	npm run build || { rm -f $@; exit 1; }

# CMake configures only for a new build folder or other CMAKE_FLAGS (the flags file changes only
# with them); after that, ninja configures again by itself when a CMake file changes.
configure: page $(BUILD)/build.ninja
$(BUILD)/build.ninja: $(BUILD)/cmake-flags | page
	cmake -S native -B $(BUILD) -G Ninja $(CMAKE_FLAGS)
$(BUILD)/cmake-flags: FORCE
	@mkdir -p $(BUILD)
	@printf '%s\n' '$(CMAKE_FLAGS)' | cmp -s - $@ || printf '%s\n' '$(CMAKE_FLAGS)' > $@
FORCE:

# Everything: the program, the tests, the benchmarks.
native: configure
	cmake --build $(BUILD) -j $(JOBS)

# The program alone, which is all `make run` needs.
program: configure
	cmake --build $(BUILD) -j $(JOBS) --target tessel

run: program
	scripts/with-display $(BUILD)/tessel

# Every suite (scripts/run-tests names them), or one at a time.
test: native test-tsan test-asan test-fuzz
	JOBS=$(JOBS) scripts/run-tests $(BUILD)

test-native: native
	JOBS=$(JOBS) scripts/run-tests $(BUILD) native

test-page: page
	scripts/run-tests $(BUILD) page

# The stress tests built with ThreadSanitizer in a build of their own.
TSAN_BUILD ?= build-tsan
test-tsan: page
	JOBS=$(JOBS) CMAKE_FLAGS="$(CMAKE_FLAGS)" scripts/test-tsan $(TSAN_BUILD)

# The whole native suite built with AddressSanitizer and UndefinedBehaviorSanitizer.
ASAN_BUILD ?= build-asan
test-asan: page
	JOBS=$(JOBS) CMAKE_FLAGS="$(CMAKE_FLAGS)" scripts/test-asan $(ASAN_BUILD)

# The fuzz targets (clang, with the address and undefined sanitizers): `make fuzz` runs each for
# FUZZ_SECONDS, `make test` for a few seconds so that they keep building and their seeds pass.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_SMOKE_SECONDS ?= 5
fuzz: page
	JOBS=$(JOBS) FUZZ_SECONDS=$(FUZZ_SECONDS) CMAKE_FLAGS="$(CMAKE_FLAGS)" scripts/run-fuzz $(FUZZ_BUILD)

test-fuzz: page
	JOBS=$(JOBS) FUZZ_SECONDS=$(FUZZ_SMOKE_SECONDS) CMAKE_FLAGS="$(CMAKE_FLAGS)" scripts/run-fuzz $(FUZZ_BUILD)

# The Win32 back ends cross-compiled and run under wine (also part of `make test`).
test-windows: deps
	JOBS=$(JOBS) scripts/run-tests $(BUILD) windows

bench: native
	scripts/with-display scripts/run-benchmarks $(BUILD)

clean:
	rm -rf $(BUILD) $(TSAN_BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) out
