# The two commands that matter: `make play` and `make test`. Both install what is missing first.
BUILD         ?= build
ASAN_BUILD    ?= build-asan
RELEASE_BUILD ?= build-release
FUZZ_BUILD    ?= build-fuzz
# Seconds each fuzz harness runs for in `make fuzz`; FUZZERS picks harnesses (default: all).
FUZZ_SECONDS  ?= 60
FUZZERS       ?=
JOBS       ?= $(shell nproc)
ARGS       ?=

# Line tables only (-g1): stack traces keep file and line, the build stays fast on two cores.
CMAKE_FLAGS      = -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"
ASAN_CMAKE_FLAGS = -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1"
# A packager's plain build: CMake's own Release flags (-O3), nothing else.
RELEASE_CMAKE_FLAGS = -G Ninja -DCMAKE_BUILD_TYPE=Release -DZOBRIN_BENCH=OFF
# libFuzzer needs clang; assertions stay on.
FUZZ_CMAKE_FLAGS = -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O2 -g1" \
                   -DZOBRIN_FUZZ=ON -DZOBRIN_BENCH=OFF -DZOBRIN_TESTS=OFF

.PHONY: deps play-deps build play test asan-test release-test fuzz bench clean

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

# The game built as a packager would (Release, -O3), checked by the whole-flow tests of that binary.
release-test: deps
	cmake -S . -B $(RELEASE_BUILD) $(RELEASE_CMAKE_FLAGS) -DZOBRIN_TESTS=ON
	cmake --build $(RELEASE_BUILD) -j $(JOBS) --target zobrin app_tests
	ctest --test-dir $(RELEASE_BUILD) -R '^GameFlowTest\.' --output-on-failure -j $(JOBS) --timeout 600

# Each fuzz harness (fuzz/) for FUZZ_SECONDS, one after the other; fails on a finding.
fuzz: deps
	cmake -S . -B $(FUZZ_BUILD) $(FUZZ_CMAKE_FLAGS)
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers
	scripts/run-fuzzers $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZERS)

# Benchmarks (numbers, never pass/fail).
bench: build
	scripts/run-benchmarks $(BUILD)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(RELEASE_BUILD) $(FUZZ_BUILD)
