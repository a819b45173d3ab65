# The two commands that matter: `make play` and `make test`. Both install what is missing first.
BUILD      ?= build
ASAN_BUILD ?= build-asan
JOBS       ?= $(shell nproc)
ARGS       ?=

# Line tables only (-g1): stack traces keep file and line, the build stays fast on two cores.
CMAKE_FLAGS      = -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"
ASAN_CMAKE_FLAGS = -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1"

.PHONY: deps play-deps build play test asan-test bench clean

deps:
	@scripts/install-deps test

play-deps:
	@scripts/install-deps play

build: deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DZOBRIN_TESTS=ON
	cmake --build $(BUILD) -j $(JOBS)

# Builds only the game and plays it (a window on the desktop; --headless draws offscreen).
# Tests are configured only when their packages are installed, and never built here.
play: play-deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS) --target zobrin
	$(BUILD)/app/zobrin $(ARGS)

# Builds everything and runs the whole test suite.
test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) --timeout 600

# The same tests built with AddressSanitizer and UndefinedBehaviorSanitizer.
asan-test: deps
	cmake -S . -B $(ASAN_BUILD) $(ASAN_CMAKE_FLAGS) -DZOBRIN_SANITIZE=ON -DZOBRIN_BENCH=OFF -DZOBRIN_TESTS=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS) --timeout 900

# Benchmarks (numbers, never pass/fail).
bench: build
	scripts/run-benchmarks $(BUILD)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
