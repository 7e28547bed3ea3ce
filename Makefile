# Front door: `make run` builds and starts Tessel, `make test` builds and runs every test suite.
# Both install what is missing first (Debian packages, npm packages).

BUILD ?= build
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc)

.PHONY: all deps page configure native program run test test-native test-page test-tsan test-asan test-fuzz fuzz \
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

configure: page
	cmake -S native -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

# Everything: the program, the tests, the benchmarks.
native: configure
	cmake --build $(BUILD) -j $(JOBS)

# The program alone, which is all `make run` needs.
program: configure
	cmake --build $(BUILD) -j $(JOBS) --target tessel

run: program
	scripts/with-display $(BUILD)/tessel

test: native test-tsan test-asan test-fuzz
	scripts/run-tests $(BUILD)

# One suite at a time: the native tests (ctest), or the page's (vitest, then the built page in chromium).
test-native: native
	scripts/with-display ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

test-page: page
	npx vitest run
	node --test --test-concurrency=1 tests/page/browser/page.test.mjs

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
	JOBS=$(JOBS) scripts/test-windows $(BUILD)

bench: native
	scripts/with-display scripts/run-benchmarks $(BUILD)

clean:
	rm -rf $(BUILD) $(TSAN_BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) out
