# The two commands of the README, plus the benchmarks and the fuzzers.
JOBS ?= $(shell nproc)
# The compiler cache sees the sources' paths as relative to the checkout:
# every checkout of the same sources (a worktree, CI's clone in its deep
# folder) reuses what another one compiled, where absolute paths would
# make every object a miss. A reused object's debug information names the
# folder it was compiled in: a sanitizer's report may show a source's path
# in another checkout, with the same lines.
export CCACHE_BASEDIR ?= $(CURDIR)
export CCACHE_NOHASHDIR ?= 1
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo Ninja || echo "Unix Makefiles")
# The address sanitizer records where each block was allocated by following
# the frame pointers (our code keeps them), not by reading the unwind tables
# at every frame, which took most of the sanitized tests' time. Every block
# is still checked and every leak still found; a stack stops at the first
# system library frame built without a frame pointer, which is why the leak
# suppressions name what such stacks still show (scripts/lsan.supp).
# The last 32 MB freed stay poisoned (the sanitizer's default is 256 MB):
# the tests' pictures are small, and every page that a larger quarantine
# held away from reuse was a fresh page to fault in, which cost the sweep a
# fourteenth of its time with eight programs side by side.
SANITIZER_ENV := ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:fast_unwind_on_malloc=1:quarantine_size_mb=32 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp:print_suppressions=1

.PHONY: run test bench tsan fuzz build-release build-test bootstrap clean

bootstrap:
	@scripts/bootstrap

# The release build knows the tests too, so that `make test` builds the
# sweep's program there on the libraries the program already built.
build-release: bootstrap
	@cmake -S . -B build/release -G "$(GENERATOR)" -DCMAKE_BUILD_TYPE=Release -DLUMA_BUILD_TESTS=ON >/dev/null
	@cmake --build build/release -j $(JOBS) --target lumaretique

run: build-release
	build/release/bin/lumaretique

build-test: bootstrap
	@cmake -S . -B build/test -G "$(GENERATOR)" -DCMAKE_BUILD_TYPE=Debug -DLUMA_SANITIZE=ON -DLUMA_BUILD_BENCH=OFF \
	  $(TEST_CONFIG) >/dev/null
	@cmake --build build/test -j $(JOBS)

# The starts under a memory cap run the release program: a sanitized one
# cannot run under a limit on its address space.
# The sweep's harness proves itself in the optimised build as well: its
# broken commands stand on single allocations, which an optimiser may drop
# where the sanitizer build keeps them. Its program is built on the release
# libraries the program built, and its entries run among the others
# (test_sweep_harness_release_<k>). The benchmarks are built there too, not
# run: one that an interface change left behind no longer builds.
test: TEST_CONFIG = -DLUMA_RELEASE_PROGRAM=$(CURDIR)/build/release/bin/lumaretique \
  -DLUMA_RELEASE_SWEEP=$(CURDIR)/build/release/tests/sweep/test_sweep
test: build-release build-test
	@cmake --build build/release -j $(JOBS) --target test_sweep benches
	cd build/test && $(SANITIZER_ENV) ctest --output-on-failure -j $(JOBS)

bench: bootstrap
	@cmake -S . -B build/bench -G "$(GENERATOR)" -DCMAKE_BUILD_TYPE=Release -DLUMA_BUILD_TESTS=OFF >/dev/null
	@cmake --build build/bench -j $(JOBS)
	@for b in build/bench/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

# The parallel loops under ThreadSanitizer: one test program, which runs the
# worker pool and every routine that uses it (not part of CI).
tsan: bootstrap
	@cmake -S . -B build/tsan -G "$(GENERATOR)" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMA_TSAN=ON \
	  -DLUMA_BUILD_BENCH=OFF >/dev/null
	@cmake --build build/tsan -j $(JOBS) --target test_parallel
	cd build/tsan/tests/parallel && TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 QT_QPA_PLATFORM=offscreen \
	  ./test_parallel --gtest_brief=1

# Each fuzz target for FUZZ_TIME seconds on its corpus, FUZZ_JOBS at a time
# (scripts/run-fuzzers says where corpora and failing inputs go).
FUZZ_TIME ?= 60
FUZZ_JOBS ?= 4
fuzz: bootstrap
	@cmake -S . -B build/fuzz -G "$(GENERATOR)" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 -DLUMA_FUZZ=ON \
	  -DLUMA_BUILD_TESTS=OFF -DLUMA_BUILD_BENCH=OFF >/dev/null
	@cmake --build build/fuzz -j $(JOBS) --target fuzz
	@$(SANITIZER_ENV) scripts/run-fuzzers build/fuzz $(FUZZ_TIME) $(FUZZ_JOBS)

clean:
	rm -rf build
