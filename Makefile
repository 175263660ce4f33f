# The two commands of the README, and a few helpers around them.
BUILD      ?= build
ASAN_BUILD ?= build-asan
JOBS       ?= $(shell nproc)

.PHONY: run test setup build build-asan bench clean

run: setup build
	scripts/demo-dir $(BUILD)/demo
	cd $(BUILD)/demo && ../duzuva demo

test: setup build build-asan
	cd $(BUILD) && ctest --output-on-failure
	cd $(ASAN_BUILD) && DUZUVA_SANITIZED=1 ctest --output-on-failure

setup:
	scripts/setup

build:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

build-asan:
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DDUZUVA_SANITIZE=ON -DDUZUVA_BENCH=OFF
	cmake --build $(ASAN_BUILD) -j $(JOBS)

bench: setup build
	for b in $(BUILD)/bench_*; do $$b; done

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
