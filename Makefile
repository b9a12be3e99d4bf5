# The front door: `make run` builds and starts the program, `make test` builds and runs every test.
BUILD      ?= build
ASAN_BUILD ?= build-asan
JOBS       ?= $(shell nproc)
CTEST_ENV  := QT_QPA_PLATFORM=offscreen

.PHONY: all deps configure build run demo test bench asan format clean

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

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
