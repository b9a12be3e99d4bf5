# The front door: `make run` builds and starts the program, `make test` builds and runs every test.
BUILD      ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
# Seconds each fuzzer runs for.
FUZZ_SECONDS ?= 60
JOBS       ?= $(shell nproc)
CTEST_ENV  := QT_QPA_PLATFORM=offscreen

.PHONY: all deps configure build run demo test bench asan fuzz format clean

all: build

deps:
	@scripts/install-deps

configure: deps
	@test -f $(BUILD)/build.ninja || cmake -S . -B $(BUILD) -G Ninja

build: configure
	cmake --build $(BUILD) -j$(JOBS)

# A new build folder gets a made-up draw history, so the window has draws to show at once.
demo: build
	@test -f $(BUILD)/bin/Kronkugel.dat || { \
		echo "Writing a demo draw database to $(BUILD)/bin/Kronkugel.dat"; \
		$(BUILD)/bin/kronkugel-cli simulate --seed 1 --until $$(date +%F) --out $(BUILD)/bin/Kronkugel.dat; }

run: demo
	$(BUILD)/bin/kronkugel

test: build
	cd $(BUILD) && $(CTEST_ENV) ctest --output-on-failure -j$(JOBS)

bench: configure
	cmake -S . -B $(BUILD) -DKK_BUILD_BENCH=ON > /dev/null
	cmake --build $(BUILD) -j$(JOBS) --target kk_bench
	$(BUILD)/bin/kk_bench

# The tests again under AddressSanitizer and UndefinedBehaviorSanitizer, in a folder of their own.
asan: deps
	@test -f $(ASAN_BUILD)/build.ninja || \
		cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKK_SANITIZE=ON -DKK_BUILD_BENCH=OFF
	cmake --build $(ASAN_BUILD) -j$(JOBS)
	cd $(ASAN_BUILD) && $(CTEST_ENV) ASAN_OPTIONS=$(ASAN_OPTIONS) UBSAN_OPTIONS=print_stacktrace=1 \
		ctest --output-on-failure -j$(JOBS)

# Every reader of outside input under libFuzzer (clang), each for FUZZ_SECONDS; found crashes are
# written to $(FUZZ_BUILD)/crashes/.
FUZZERS := fuzz_draw_database fuzz_tips_file fuzz_draw_csv
fuzz:
	@scripts/install-deps --fuzz
	@test -f $(FUZZ_BUILD)/build.ninja || \
		CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKK_FUZZ=ON
	cmake --build $(FUZZ_BUILD) -j$(JOBS)
	@mkdir -p $(FUZZ_BUILD)/crashes
	@for f in $(FUZZERS); do \
		mkdir -p $(FUZZ_BUILD)/corpus/$$f; \
		echo "== $$f ($(FUZZ_SECONDS) s)"; \
		$(FUZZ_BUILD)/bin/$$f -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
			-artifact_prefix=$(FUZZ_BUILD)/crashes/$$f- $(FUZZ_BUILD)/corpus/$$f || exit 1; \
	done

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
