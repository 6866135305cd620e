# Quorlin: `make run` starts the viewer on a demo file, `make test` runs every test.
# Each target first installs what is missing (Debian packages) and builds with CMake and Ninja.

BUILD        ?= build
ASAN_BUILD   ?= build-asan
BENCH_BUILD  ?= build-release
FUZZ_BUILD   ?= build-fuzz
FUZZ_SECONDS ?= 600
JOBS         ?= $(shell nproc)
DEMO         := $(BUILD)/demo/sample01.tcs
CMAKE_GEN    := -G Ninja

PREFIX       ?= /usr/local

PYTHON       ?= /usr/bin/python3

.PHONY: all deps build run test test-asan bench fuzz fuzz-python install deb clean

all: build

deps:
	@./scripts/install-deps

build: deps
	@cmake -S . -B $(BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

$(DEMO): build
	@mkdir -p $(dir $(DEMO))
	@$(BUILD)/tests/make-tcs demo $(DEMO)

run: build $(DEMO)
	$(BUILD)/app/quorlin $(DEMO)

test: build test-asan
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Everything without a window (core, drawing, tcstool) and its tests, built again with
# AddressSanitizer and UBSan.
test-asan: deps
	@cmake -S . -B $(ASAN_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DQUORLIN_SANITIZE=ON -DQUORLIN_READER_ONLY=OFF -DQUORLIN_NO_WIDGETS=ON >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	@cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

# Release build; the benchmark writes its own input files once (about 3.3 GiB in $(BENCH_BUILD)/data,
# listed in bench/Inputs.cpp).
BENCH_DATA := $(BENCH_BUILD)/data
bench: deps
	@cmake -S . -B $(BENCH_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DQUORLIN_BUILD_BENCH=ON >/dev/null
	@cmake --build $(BENCH_BUILD) -j $(JOBS)
	$(BENCH_BUILD)/bench/quorlin-bench $(BENCH_DATA)

# Fuzzes the page reader for FUZZ_SECONDS from a seed corpus written by make-tcs.
fuzz: deps
	@CXX=clang++ cmake -S . -B $(FUZZ_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORLIN_FUZZ=ON -DQUORLIN_READER_ONLY=ON >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS)
	@mkdir -p $(FUZZ_BUILD)/corpus $(FUZZ_BUILD)/seeds
	@$(FUZZ_BUILD)/tests/make-tcs seeds $(FUZZ_BUILD)/seeds
	$(FUZZ_BUILD)/tests/fuzz/fuzz_reader -max_total_time=$(FUZZ_SECONDS) -max_len=65536 -timeout=10 \
	    -rss_limit_mb=4096 -print_final_stats=1 $(FUZZ_BUILD)/corpus $(FUZZ_BUILD)/seeds

# Fuzzes the Python package's reading for FUZZ_SECONDS: mutated files through quorlin.open and
# iteration, every sample compared with the file's bytes; failures are kept in
# $(BUILD)/fuzz-python/failures.
fuzz-python: build
	PYTHONPATH=$(BUILD)/python $(PYTHON) tests/fuzz/fuzz_python.py --seconds $(FUZZ_SECONDS) \
	    --make-tcs $(BUILD)/tests/make-tcs --work $(BUILD)/fuzz-python

# Installs quorlin, tcstool, the desktop entry, the icons, the file type, the thumbnailer, the
# AppStream metadata and the manual pages under PREFIX.
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# The Debian package of the same files, $(BUILD)/quorlin_<version>_<arch>.deb.
deb: build
	@cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(BENCH_BUILD) $(FUZZ_BUILD)
