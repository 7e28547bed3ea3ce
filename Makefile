# Front door: `make run` builds and starts Tessel, `make test` builds and runs every test suite.
# Both install what is missing first (Debian packages, npm packages).

BUILD ?= build
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc)

.PHONY: all deps page native run test test-native test-page test-windows bench clean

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

test: native
	scripts/run-tests $(BUILD)

# The Win32 back ends cross-compiled and run under wine (also part of `make test`).
test-windows: deps
	JOBS=$(JOBS) scripts/test-windows $(BUILD)

bench: native
	scripts/with-display scripts/run-benchmarks $(BUILD)

clean:
	rm -rf $(BUILD) out
