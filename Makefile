# The two commands of the README, and a few helpers around them.
BUILD      ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
# How long `make fuzz` runs each target, in seconds.
FUZZ_SECONDS ?= 600
JOBS       ?= $(shell nproc)
# Where `make install` puts the program; DESTDIR is honoured as usual.
PREFIX     ?= /usr/local

.PHONY: run test setup configure build programs build-asan build-fuzz fuzz bench install package clean

# The first window builds only the two programs, not the tests.
run: setup programs
	scripts/demo-dir $(BUILD)/demo
	cd $(BUILD)/demo && ../duzuva demo

# Unit and e2e tests of both builds, and each fuzz target briefly, all in
# parallel within each build.
test: setup build build-asan build-fuzz
	cd $(BUILD) && ctest -j $(JOBS) --output-on-failure
	cd $(ASAN_BUILD) && DUZUVA_SANITIZED=1 ctest -j $(JOBS) --output-on-failure
	@if [ -d $(FUZZ_BUILD) ]; then cd $(FUZZ_BUILD) && ctest -j $(JOBS) --output-on-failure; \
	else echo "clang is not installed: the fuzz targets were not run"; fi

setup:
	scripts/setup

configure:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=$(PREFIX)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

programs: configure
	cmake --build $(BUILD) -j $(JOBS) --target duzuva duzuva-batch

install: setup programs
	cmake --build $(BUILD) -j $(JOBS) --target compressed_docs
	DESTDIR=$(DESTDIR) cmake --install $(BUILD) --prefix $(PREFIX)

# A Debian package of the programs in $(BUILD)/duzuva_<version>_<arch>.deb.
package: setup programs
	cmake --build $(BUILD) -j $(JOBS) --target compressed_docs
	cd $(BUILD) && cpack -G DEB

build-asan:
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DDUZUVA_SANITIZE=ON -DDUZUVA_BENCH=OFF
	cmake --build $(ASAN_BUILD) -j $(JOBS)

# The libFuzzer targets need clang; without it there is nothing to build.
build-fuzz:
	@if command -v clang++ >/dev/null; then \
	  cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDUZUVA_FUZZ=ON \
	    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ && \
	  cmake --build $(FUZZ_BUILD) -j $(JOBS); \
	fi

# Every fuzz target for FUZZ_SECONDS at once; findings land in
# $(FUZZ_BUILD)/fuzz-work/findings.
fuzz: setup build-fuzz
	@status=0; pids=""; \
	for t in $(FUZZ_BUILD)/fuzz_*; do \
	  scripts/run-fuzz $$t $(FUZZ_SECONDS) $(FUZZ_BUILD)/fuzz-work > $$t.log 2>&1 & pids="$$pids $$!"; \
	done; \
	for p in $$pids; do wait $$p || status=1; done; \
	for t in $(FUZZ_BUILD)/fuzz_*.log; do echo "== $$t"; grep -E 'stat::|cov:' $$t | tail -3; done; \
	exit $$status

bench: setup build
	for b in $(BUILD)/bench_*; do $$b; done

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
