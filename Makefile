# The two commands: `make run` and `make test`. Both install the Debian
# packages the build needs when they are missing (ccache among them: the
# menu insertion test's second build takes the main build's objects from it).

PACKAGES := cmake ninja-build g++ ccache pkg-config libgtest-dev libgmock-dev libbenchmark-dev \
            libfreetype-dev libpng-dev libtiff-dev fonts-dejavu-core libsdl2-dev xvfb xauth \
            libfftw3-dev libcairo2-dev libcups2-dev poppler-utils \
            libavformat-dev libavcodec-dev libswscale-dev libavutil-dev

# Second opinions some tests compare with (they are skipped without them).
PACKAGES += python3-numpy python3-scipy python3-skimage python3-opencv libimage-exiftool-perl libraw-bin netpbm ffmpeg

FUZZ_PACKAGES := clang libclang-rt-14-dev

JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60
FUZZ ?=

.PHONY: run test tsan bench fuzz fuzzcheck mutants deps clean

run: deps
	cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVANE_TESTS=OFF
	cmake --build build/release -j $(JOBS) --target orvane sample
	./build/release/orvane build/release/sample/stm-terraces.tif

test: deps
	rm -rf build/test/testhome
	cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORVANE_SANITIZE=ON -DORVANE_BENCH=ON
	cmake --build build/test -j $(JOBS)
	cd build/test && ctest --output-on-failure -j $(JOBS)

# The ThreadSanitizer build and the tests of every folder whose loops run on
# several cores (the users of base/parallel.h's Parallelfor): it ends in an error
# at the first data race a test meets.
TSAN_TESTS := base measure fileio plots process spm
TSAN_LABELS := $(shell echo $(TSAN_TESTS) | tr ' ' '|')
tsan: deps
	rm -rf build/tsan/testhome
	cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORVANE_TSAN=ON -DORVANE_BENCH=OFF
	cmake --build build/tsan -j $(JOBS) --target orvane $(addprefix test_,$(TSAN_TESTS))
	cd build/tsan && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
	  ctest --output-on-failure -j $(JOBS) -L '^($(TSAN_LABELS))$$'

bench: deps
	cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVANE_TESTS=OFF
	cmake --build build/release -j $(JOBS)
	for b in build/release/bench_*; do $$b; done

# The clang build of the fuzz targets, and the home they run in.
FUZZ_BUILD = $(MAKE) --no-print-directory deps PACKAGES="$(PACKAGES) $(FUZZ_PACKAGES)" && \
  cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DORVANE_FUZZ=ON -DORVANE_BENCH=OFF && \
  cmake --build build/fuzz -j $(JOBS)
FUZZ_ENV = home=$(CURDIR)/build/fuzz/home; mkdir -p $$home/config $$home/data $$home/Desktop; \
  export ORVANE_HEADLESS=1 HOME=$$home XDG_CONFIG_HOME=$$home/config XDG_DATA_HOME=$$home/data \
    XDG_DESKTOP_DIR=$$home/Desktop ASAN_OPTIONS=detect_leaks=0

# Every fuzz target (or only FUZZ=name) for FUZZ_SECONDS each; the corpora grow in
# build/fuzz/corpus, and crashing inputs land in build/fuzz/artifacts.
fuzz:
	@$(FUZZ_BUILD)
	@$(FUZZ_ENV); status=0; \
	for t in build/fuzz/fuzz_*; do \
	  name=$${t##*/fuzz_}; \
	  if [ -n "$(FUZZ)" ] && [ "$(FUZZ)" != "$$name" ]; then continue; fi; \
	  mkdir -p build/fuzz/corpus/$$name build/fuzz/artifacts/$$name; \
	  echo "== fuzzing $$name for $(FUZZ_SECONDS) s"; \
	  seeds=; [ -d fuzz/regressions/$$name ] && seeds=fuzz/regressions/$$name; \
	  $$t -max_total_time=$(FUZZ_SECONDS) -timeout=10 -rss_limit_mb=4096 \
	    -artifact_prefix=build/fuzz/artifacts/$$name/ build/fuzz/corpus/$$name $$seeds || status=1; \
	done; exit $$status

# CI's short fuzz step: the clang build of every target, each run once over the
# inputs kept in fuzz/regressions (and the empty input), without fuzzing.
fuzzcheck:
	@$(FUZZ_BUILD)
	@$(FUZZ_ENV); status=0; \
	for t in build/fuzz/fuzz_*; do \
	  name=$${t##*/fuzz_}; \
	  kept=; [ -d fuzz/regressions/$$name ] && kept=fuzz/regressions/$$name; \
	  echo "== replaying $$name"; \
	  log=build/fuzz/replay-$$name.log; \
	  if $$t -runs=0 -timeout=60 -rss_limit_mb=4096 $$kept >$$log 2>&1; then tail -n 1 $$log; \
	  else cat $$log; status=1; fi; \
	done; exit $$status

# The damaged-file campaign: every real sample of ../shared/samples cut short,
# bit-flipped and with header numbers changed, opened in the sanitizer build;
# the report lists what opened silently (MUTANTS_ONLY=part of a name).
mutants: deps
	cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORVANE_SANITIZE=ON -DORVANE_BENCH=ON
	cmake --build build/test -j $(JOBS) --target mutants
	home=$(CURDIR)/build/test/testhome/mutants; mkdir -p $$home/config $$home/data $$home/Desktop $$home/tmp; \
	  ORVANE_HEADLESS=1 ASAN_OPTIONS=detect_leaks=0 TMPDIR=$$home/tmp HOME=$$home XDG_CONFIG_HOME=$$home/config \
	  XDG_DATA_HOME=$$home/data XDG_DESKTOP_DIR=$$home/Desktop MUTANTS_REPORT=build/test/mutants.tsv build/test/mutants
	@grep -c . build/test/mutants.tsv; awk -F'\t' '$$3 ~ /^SILENT/' build/test/mutants.tsv

deps:
	@missing=$$(for p in $(PACKAGES); do dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    echo "Installing: $$missing"; \
	    DEBIAN_FRONTEND=noninteractive apt-get update -q && \
	    DEBIAN_FRONTEND=noninteractive apt-get install -y -q $$missing || exit 1; \
	  else \
	    echo "Missing packages; install them with:"; \
	    echo "  sudo apt-get install -y $$missing"; \
	    exit 1; \
	  fi; \
	fi

clean:
	rm -rf build
