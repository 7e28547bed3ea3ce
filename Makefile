# Front door: `make run` builds and starts Tessel, `make test` builds and runs every test suite.
# Both install what is missing first (Debian packages, npm packages).

BUILD ?= build
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc)

.PHONY: all deps page native run test test-native test-page test-tsan test-windows bench clean

all: native

deps:
	scripts/install-deps

page: deps
	npm run build

native: page
	cmake -S native -B $(BUILD) -G Ninja $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

run: native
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
