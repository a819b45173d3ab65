# The two commands that matter: `make play` and `make test`. Both install what is missing first.
BUILD         ?= build
ASAN_BUILD    ?= build-asan
RELEASE_BUILD ?= build-release
FUZZ_BUILD    ?= build-fuzz
CLANG_BUILD   ?= build-clang
WEB_BUILD     ?= build-web
WEB_DIST      ?= build-web-dist
WEB_PORT      ?= 8080
# The deployment settings (a settings.json) the web site ships; none: the built-in ones.
WEB_SETTINGS  ?=
SCORES_PORT   ?= 8090
# Seconds each fuzz harness runs for in `make fuzz`; FUZZERS picks harnesses (default: all).
FUZZ_SECONDS  ?= 60
FUZZERS       ?=
# Processes each harness runs on at once (libFuzzer's fork mode) when above 1.
FUZZ_WORKERS  ?= 1
JOBS       ?= $(shell nproc)
ARGS       ?=

# The game and the suite as a packager builds them: CMake's own Release flags (-O3, made -Os on the
# desktop by CMakeLists.txt, which says why), so the tests check the build that ships and CI needs
# no second optimised build. The sanitizer build keeps line tables (-g1) for stack traces.
CMAKE_FLAGS      = -G Ninja -DCMAKE_BUILD_TYPE=Release
ASAN_CMAKE_FLAGS = -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1"
# A packager's plain build: CMake's own Release flags (-O3), nothing else.
RELEASE_CMAKE_FLAGS = -G Ninja -DCMAKE_BUILD_TYPE=Release -DZOBRIN_BENCH=OFF
# libFuzzer needs clang; assertions stay on.
FUZZ_CMAKE_FLAGS = -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O2 -g1" \
                   -DZOBRIN_FUZZ=ON -DZOBRIN_BENCH=OFF -DZOBRIN_TESTS=OFF

.PHONY: deps play-deps build play scores-serve test android android-check asan-test release-test fuzz clang-test lint web web-serve web-dist web-test bench clean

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

# The daily boards on this machine: a redis-server on a socket in a temporary folder and the
# service on 127.0.0.1:$(SCORES_PORT); prints the scoresUrl for settings.json. The pages of
# `make web-serve` may call it.
scores-serve:
	@scripts/install-deps scores
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS) --target zobrin-scores
	scripts/scores-serve $(BUILD)/server/zobrin-scores $(SCORES_PORT) http://127.0.0.1:$(WEB_PORT) http://localhost:$(WEB_PORT)

# Builds everything and runs the whole test suite, showing a progress line and the verdict; on a
# failure everything (QUIET=0: everything always). The whole output is kept in $(BUILD)/*.log.
test: deps
	@scripts/quiet-run $(BUILD)/build.log build sh -c 'cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DZOBRIN_TESTS=ON && cmake --build $(BUILD) -j $(JOBS)'
	@scripts/quiet-run $(BUILD)/test.log test ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) --timeout 600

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
	FUZZ_WORKERS=$(FUZZ_WORKERS) scripts/run-fuzzers $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZERS)

# The suite built with clang 14 (the web build's compiler), so code only GCC accepts cannot creep in.
# Unoptimised: it is there to compile and pass, and -O0 builds fastest.
clang-test: deps
	CXX=clang++ cmake -S . -B $(CLANG_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O0" -DZOBRIN_BENCH=OFF -DZOBRIN_TESTS=ON
	cmake --build $(CLANG_BUILD) -j $(JOBS)
	ctest --test-dir $(CLANG_BUILD) --output-on-failure -j $(JOBS) --timeout 600

# clang-tidy (.clang-tidy) over the game's own sources (app/, src/, engine/, kits/); fails on any
# warning. Only configures $(BUILD): the compile commands are all it needs.
LINT_SOURCES = '$(CURDIR)/(app|src|engine|kits)/'
lint: deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DZOBRIN_TESTS=ON >/dev/null
	run-clang-tidy-14 -p $(BUILD) -j $(JOBS) -quiet -extra-arg=-Wno-unknown-warning-option $(LINT_SOURCES) \
	  >$(BUILD)/lint.log 2>&1 || { sed 's/\x1b\[[0-9;]*m//g' $(BUILD)/lint.log | grep -E -A3 '(warning|error):'; exit 1; }
	@echo "lint: no warning ($$(grep -c '^clang-tidy' $(BUILD)/lint.log) files)"

# The game for the browser (WebAssembly) in $(WEB_BUILD)/: index.html, zobrin.js/.wasm/.data.
# The libraries are built once per machine and cached outside the checkout (scripts/build-web-deps).
web: deps
	WEB_SETTINGS="$(WEB_SETTINGS)" scripts/build-web $(WEB_BUILD) $(JOBS)

# Serves the web build's site on 127.0.0.1 and prints the address.
web-serve: web
	scripts/serve-web $(WEB_BUILD)/site $(WEB_PORT)

# The site for a static host in $(WEB_DIST)/, with screenshots for the install sheet taken by the
# desktop game.
web-dist: web
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS) --target zobrin
	WEB_SETTINGS="$(WEB_SETTINGS)" scripts/web-dist $(WEB_BUILD) $(WEB_DIST) $(BUILD)/app/zobrin

# Checks the daily stems as the browser's compiler draws them, then loads the site in headless
# Chromium, installs it, plays online and offline, updates it (scripts/web-smoke-test.mjs), and
# plays daily games onto the boards of a scores service of its own (scripts/web-scores-test.mjs).
web-test: web-dist
	cmake --build $(BUILD) -j $(JOBS) --target zobrin-scores
	node $(WEB_BUILD)/daily_stem_check.js
	node scripts/web-smoke-test.mjs $(WEB_DIST) $(WEB_BUILD)
	node scripts/web-scores-test.mjs $(WEB_BUILD) $(BUILD)/server/zobrin-scores

# Benchmarks (numbers, never pass/fail).
bench: build
	scripts/run-benchmarks $(BUILD)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(RELEASE_BUILD) $(FUZZ_BUILD) $(CLANG_BUILD) $(WEB_BUILD) $(WEB_DIST)

# What of the Android build can be checked without the SDK: the manifest and resources linked by
# aapt2 against Debian's framework-res.apk (and a misspelling shown to fail), the Java sources
# compiled against the stand-ins, the HTTP client's contract on the desktop JVM.
android-check: deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DZOBRIN_TESTS=ON
	cmake --build $(BUILD) -j $(JOBS) --target zobrin_android_java kits_jvm_tests java_tests
	scripts/android-check --self-test
	ctest --test-dir $(BUILD) -R '^(Java/|Manifest\.)' --output-on-failure -j $(JOBS) --timeout 600

# The APK, on a maintainer's machine with ANDROID_HOME (SDK 34 and its NDK and CMake) and Gradle
# 8.2 or later: lays SDL's sources (scripts/android-sources), builds the debug APK and installs it
# on the device adb sees.
android: deps
	scripts/android-sources
	cd android && gradle assembleDebug
	adb install -r android/app/build/outputs/apk/debug/app-debug.apk
