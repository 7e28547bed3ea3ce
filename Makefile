# Front door: `make run` builds and starts Tessel, `make test` builds and runs every test suite.
# Both install what is missing first (Debian packages, npm packages).

BUILD ?= build
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc)

.PHONY: all deps page configure native program run test test-tsan test-windows bench clean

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

test: native test-tsan
	scripts/run-tests $(BUILD)

# The database stress tests built with ThreadSanitizer in a build of their own.
TSAN_BUILD ?= build-tsan
test-tsan: page
	cmake -S native -B $(TSAN_BUILD) -G Ninja -DTESSEL_SANITIZE=thread -DTESSEL_BENCH=OFF $(CMAKE_FLAGS)
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target test_db
	TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" $(TSAN_BUILD)/tests/test_db --gtest_filter='DbStress.*'

# The Win32 back ends cross-compiled and run under wine (also part of `make test`).
test-windows: deps
	JOBS=$(JOBS) scripts/test-windows $(BUILD)

bench: native
	scripts/with-display scripts/run-benchmarks $(BUILD)

clean:
	rm -rf $(BUILD) $(TSAN_BUILD) out
