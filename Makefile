# The two entry points of a fresh machine: `make play` and `make test`. Each installs what is
# missing, configures, builds and then plays or tests. Both use the same build folder: playing
# configures it without the tests and benchmarks and builds only the game; testing configures it
# with both (the benchmarks are cheap to build, and building them keeps them compiling) and runs
# the tests; `make bench` runs the benchmarks.
BUILD ?= build
ASAN_BUILD ?= build-asan
JOBS ?= $(shell nproc)
CONFIGURE = cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: play test test-sanitize fuzz-smoke bench setup setup-play configure build clean

play: setup-play
	$(CONFIGURE) -DGLOAM_TESTS=OFF -DGLOAM_BENCH=OFF
	cmake --build $(BUILD) --target gloam -j $(JOBS)
	./$(BUILD)/app/gloam

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The same tests built with clang under AddressSanitizer and UndefinedBehaviorSanitizer. Programs
# that can load the GL driver set the runtime's defaults themselves (engine/render/graphics_context.cpp
# says why): without them LeakSanitizer's exit-time check could crash after a test had passed.
test-sanitize: setup
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
	  -DGLOAM_SANITIZE=ON -DGLOAM_BENCH=OFF
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tools/lsan.supp \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

# The fuzz targets of the sanitizer build, each for FUZZ_SECONDS on its seed corpus; any crash or
# sanitizer finding fails. Run after test-sanitize, which configures and builds them.
FUZZ_SECONDS ?= 20
fuzz-smoke:
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	./tools/fuzz_smoke.sh $(ASAN_BUILD) $(FUZZ_SECONDS)

bench: build
	./$(BUILD)/bench/gloam_bench

setup:
	./tools/setup.sh test

setup-play:
	./tools/setup.sh play

configure: setup
	$(CONFIGURE) -DGLOAM_TESTS=ON -DGLOAM_BENCH=ON

build: configure
	cmake --build $(BUILD) -j $(JOBS)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
