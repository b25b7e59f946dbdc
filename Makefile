# The clock's commands. Each installs the Debian packages it needs first (scripts/install-deps).

BUILD      ?= build
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
FUZZ_BUILD ?= build-fuzz
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
PACKAGE_BUILD ?= build-package
FUZZ_SECONDS ?= 60
SMOKE_SECONDS ?= 8
CMAKE_FLAGS ?=
PREFIX     ?= /usr/local

.PHONY: all deps build program run install uninstall package test-package test test-sanitize test-thread \
        bench fuzz fuzz-smoke clean

all: build

deps:
	@scripts/install-deps build

# Everything: the program, its tests and its benchmarks.
build: deps
	@cmake -S . -B $(BUILD) -G Ninja -DPENDREL_TESTS=ON -DPENDREL_BENCH=ON $(CMAKE_FLAGS) >/dev/null
	cmake --build $(BUILD) -j$(JOBS)

# The program alone. A new build folder is set up without the tests and benchmarks; in one that
# `make build` or `make test` set up, they stay, but only the program is built.
program:
	@scripts/install-deps run
	@test -f $(BUILD)/CMakeCache.txt || \
	  cmake -S . -B $(BUILD) -G Ninja -DPENDREL_TESTS=OFF -DPENDREL_BENCH=OFF $(CMAKE_FLAGS) >/dev/null
	cmake --build $(BUILD) -j$(JOBS) --target pendrel

run: program
	@scripts/run-clock $(BUILD)/pendrel $(ARGS)

# `make install PREFIX=/usr/local DESTDIR=...`; the man page names the folders of this prefix.
install: program
	@grep -qx 'CMAKE_INSTALL_PREFIX:PATH=$(PREFIX)' $(BUILD)/CMakeCache.txt || { \
	  cmake -S . -B $(BUILD) -DCMAKE_INSTALL_PREFIX='$(PREFIX)' >/dev/null && \
	  cmake --build $(BUILD) -j$(JOBS) --target pendrel; }
	DESTDIR='$(DESTDIR)' cmake --install $(BUILD) --strip

# Removes what the last `make install` from this build folder installed (give the same DESTDIR).
uninstall:
	DESTDIR='$(DESTDIR)' cmake -DMANIFEST=$(BUILD)/install_manifest.txt -P cmake/Uninstall.cmake

# pendrel_<version>_<arch>.deb in $(PACKAGE_BUILD), built with all of Debian's hardening flags.
package:
	@scripts/install-deps package
	@export DEB_BUILD_MAINT_OPTIONS=hardening=+all; \
	cmake -S . -B $(PACKAGE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
	  -DPENDREL_TESTS=OFF -DPENDREL_BENCH=OFF \
	  "-DCMAKE_CXX_FLAGS=$$(dpkg-buildflags --get CXXFLAGS 2>/dev/null) $$(dpkg-buildflags --get CPPFLAGS 2>/dev/null)" \
	  "-DCMAKE_EXE_LINKER_FLAGS=$$(dpkg-buildflags --get LDFLAGS 2>/dev/null)" >/dev/null
	cmake --build $(PACKAGE_BUILD) -j$(JOBS)
	cd $(PACKAGE_BUILD) && cpack -G DEB

# Builds the package, installs it with dpkg, starts the installed clock in Xvfb and removes the
# package again. Needs root (or sudo) and changes the system for a minute: not part of `make test`.
test-package:
	@scripts/test-package

# Every test: unit, widget (offscreen), end-to-end (Xvfb) and install tests; as root, the unit
# and widget tests once more as an ordinary user (the permission tests); then each fuzzer briefly.
# `make test SANITIZE=1` also runs the unit and widget tests in an ASan/UBSan build.
test:
	@scripts/install-deps test
	@$(MAKE) --no-print-directory build CMAKE_FLAGS='$(CMAKE_FLAGS) -DPENDREL_WERROR=ON'
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)
	@scripts/run-tests-as-user $(BUILD)
	@$(MAKE) --no-print-directory fuzz-smoke
ifeq ($(SANITIZE),1)
	@$(MAKE) --no-print-directory test-sanitize
	@$(MAKE) --no-print-directory test-thread
endif

test-sanitize: deps
	@cmake -S . -B $(ASAN_BUILD) -G Ninja -DPENDREL_SANITIZE=ON -DPENDREL_BENCH=OFF >/dev/null
	cmake --build $(ASAN_BUILD) -j$(JOBS) --target unit_tests sound_tests widget_tests
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure -j$(JOBS) -L 'unit|widgets'

# The sound tests (tests/sound) in a ThreadSanitizer build: the player hands its requests to a
# thread of its own.
test-thread: deps
	@cmake -S . -B $(TSAN_BUILD) -G Ninja -DPENDREL_SANITIZE_THREAD=ON -DPENDREL_BENCH=OFF >/dev/null
	cmake --build $(TSAN_BUILD) -j$(JOBS) --target sound_tests
	cd $(TSAN_BUILD) && TSAN_OPTIONS='halt_on_error=1 second_deadlock_stack=1' \
	  ctest --output-on-failure -R '^sound_tests$$'

bench:
	@scripts/install-deps bench
	@$(MAKE) --no-print-directory build
	@scripts/run-benchmarks $(BUILD)

$(FUZZ_BUILD)/build.ninja:
	@scripts/install-deps fuzz
	@cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DPENDREL_FUZZ=ON >/dev/null

fuzz: $(FUZZ_BUILD)/build.ninja
	cmake --build $(FUZZ_BUILD) -j$(JOBS)
	@scripts/run-fuzzers $(FUZZ_BUILD) $(FUZZ_SECONDS)

fuzz-smoke: $(FUZZ_BUILD)/build.ninja
	cmake --build $(FUZZ_BUILD) -j$(JOBS)
	@scripts/run-fuzzers $(FUZZ_BUILD) $(SMOKE_SECONDS)

clean:
	rm -rf $(BUILD) $(FUZZ_BUILD) $(ASAN_BUILD) $(TSAN_BUILD) $(PACKAGE_BUILD)
