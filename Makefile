# The clock's commands. `make run` and `make test` install what is missing first.

BUILD      ?= build
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
FUZZ_BUILD ?= build-fuzz
ASAN_BUILD ?= build-asan
FUZZ_SECONDS ?= 60
SMOKE_SECONDS ?= 8
CMAKE_FLAGS ?=

.PHONY: all deps build run test test-sanitize bench fuzz fuzz-smoke clean

all: build

deps:
	@scripts/install-deps

build: deps
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) >/dev/null
	cmake --build $(BUILD) -j$(JOBS)

run: build
	@scripts/run-clock $(BUILD)/pendrel $(ARGS)

# Every test: unit, widget (offscreen) and end-to-end (Xvfb); as root, the unit and widget tests
# once more as an ordinary user (the permission tests); then each fuzzer briefly.
# `make test SANITIZE=1` also runs the unit and widget tests in an ASan/UBSan build.
test: build
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)
	@scripts/run-tests-as-user $(BUILD)
	@$(MAKE) --no-print-directory fuzz-smoke
ifeq ($(SANITIZE),1)
	@$(MAKE) --no-print-directory test-sanitize
endif

test-sanitize: deps
	@cmake -S . -B $(ASAN_BUILD) -G Ninja -DPENDREL_SANITIZE=ON -DPENDREL_BENCH=OFF >/dev/null
	cmake --build $(ASAN_BUILD) -j$(JOBS) --target unit_tests sound_tests widget_tests
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure -j$(JOBS) -L 'unit|widgets'

bench: build
	@scripts/run-benchmarks $(BUILD)

$(FUZZ_BUILD)/build.ninja: deps
	@cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DPENDREL_FUZZ=ON >/dev/null

fuzz: $(FUZZ_BUILD)/build.ninja
	cmake --build $(FUZZ_BUILD) -j$(JOBS)
	@scripts/run-fuzzers $(FUZZ_BUILD) $(FUZZ_SECONDS)

fuzz-smoke: $(FUZZ_BUILD)/build.ninja
	cmake --build $(FUZZ_BUILD) -j$(JOBS)
	@scripts/run-fuzzers $(FUZZ_BUILD) $(SMOKE_SECONDS)

clean:
	rm -rf $(BUILD) $(FUZZ_BUILD) $(ASAN_BUILD)
