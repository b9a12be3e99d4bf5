# The front door: `make run` builds and starts the program, `make test` builds and runs every test.
SHELL := /bin/bash
BUILD      ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
RELEASE_BUILD ?= build-release
# Inputs each fuzzer runs.
FUZZ_RUNS  ?= 1000000
JOBS       ?= $(shell nproc)
# Tests run one more at a time than there are cores: several mostly wait (for a timeout, a
# service, another process), and the next one uses the core meanwhile.
TEST_JOBS  ?= $(shell echo $$(($$(nproc) + 1)))
CTEST_ENV  := QT_QPA_PLATFORM=offscreen
# configure_folder FOLDER, ARGUMENTS: configures the build folder with Ninja and these CMake
# arguments, and again whenever they differ from those it was last configured with, so a changed
# rule here (or other flags from dpkg-buildflags) always reaches the build. Every folder passes
# -DKK_WERROR=ON: warnings are errors in development and in CI.
configure_folder = args='$(strip $(2))'; \
	if [ ! -f $(1)/build.ninja ] || [ "$$(cat $(1)/kk-configure-args 2>/dev/null)" != "$$args" ]; then \
		cmake -S . -B $(1) -G Ninja $(2) && printf '%s\n' "$$args" >$(1)/kk-configure-args; \
	fi

.PHONY: all deps configure build service stop-service run test bench asan release package package-test fuzz \
        soak mutants format clean

all: build

deps:
	@scripts/install-deps

configure: deps
	@$(call configure_folder,$(BUILD),-DKK_WERROR=ON)

build: configure
	cmake --build $(BUILD) -j$(JOBS)

# The draw service for `make run`: kronkugel-service in the background on loopback, unless
# something already answers on its port. `make stop-service` stops the one started here.
SERVICE_PORT ?= 8490
service: build
	@if (exec 3<>/dev/tcp/127.0.0.1/$(SERVICE_PORT)) 2>/dev/null; then \
		echo "A draw service already answers on port $(SERVICE_PORT)."; \
	else \
		echo "Starting kronkugel-service on http://127.0.0.1:$(SERVICE_PORT)/ (log: $(BUILD)/service.log; stop it with: make stop-service)"; \
		nohup $(BUILD)/bin/kronkugel-service --port $(SERVICE_PORT) >$(BUILD)/service.log 2>&1 & \
		echo $$! >$(BUILD)/service.pid; \
		for i in $$(seq 50); do (exec 3<>/dev/tcp/127.0.0.1/$(SERVICE_PORT)) 2>/dev/null && break; sleep 0.1; done; \
	fi

stop-service:
	@if [ -f $(BUILD)/service.pid ]; then \
		kill $$(cat $(BUILD)/service.pid) 2>/dev/null && echo "kronkugel-service stopped." || true; \
		rm -f $(BUILD)/service.pid; \
	else \
		echo "No kronkugel-service was started by make run."; \
	fi

run: service
	$(BUILD)/bin/kronkugel

test: build
	cd $(BUILD) && $(CTEST_ENV) ctest --output-on-failure -j$(TEST_JOBS)

bench: configure
	cmake --build $(BUILD) -j$(JOBS) --target kk_bench kk_update_bench kk_stats_bench kk_conditions_bench \
		kk_generate_bench kk_analysis_bench kk_chance_bench kk_search_bench kk_language_bench kk_odds_bench kk_wheel_bench kk_window_bench
	$(BUILD)/bin/kk_bench
	$(BUILD)/bin/kk_update_bench
	$(BUILD)/bin/kk_stats_bench
	$(BUILD)/bin/kk_conditions_bench
	$(BUILD)/bin/kk_generate_bench
	$(BUILD)/bin/kk_analysis_bench
	$(BUILD)/bin/kk_chance_bench
	$(BUILD)/bin/kk_search_bench
	$(BUILD)/bin/kk_language_bench
	$(BUILD)/bin/kk_odds_bench
	$(BUILD)/bin/kk_wheel_bench
	$(BUILD)/bin/kk_window_bench

# The tests again under AddressSanitizer and UndefinedBehaviorSanitizer, in a folder of their own.
ASAN_CONFIG = -DCMAKE_BUILD_TYPE=Debug -DKK_SANITIZE=ON -DKK_BUILD_BENCH=OFF -DKK_WERROR=ON
asan: deps
	@$(call configure_folder,$(ASAN_BUILD),$(ASAN_CONFIG))
	cmake --build $(ASAN_BUILD) -j$(JOBS)
	cd $(ASAN_BUILD) && $(CTEST_ENV) ASAN_OPTIONS=$(ASAN_OPTIONS) UBSAN_OPTIONS=print_stacktrace=1 \
		ctest --output-on-failure -j$(TEST_JOBS)

# The optimised build, made as Debian builds a package: build type None with exactly the flags
# dpkg-buildflags gives (-O2 and the hardening flags; DEB_BUILD_OPTIONS=noopt gives -O0 instead),
# installed under /usr. One build serves both: `make release` checks that every program compiles
# with the distribution's flags without a warning, and `make package` packs this very build with
# CPack, which computes the dependencies from the binaries. Tests and benchmarks are compiled
# optimised, with warnings as errors, in build/ already, and are not shipped.
RELEASE_CXXFLAGS = $(shell dpkg-buildflags --get CXXFLAGS) $(shell dpkg-buildflags --get CPPFLAGS)
RELEASE_LDFLAGS  = $(shell dpkg-buildflags --get LDFLAGS)
RELEASE_CONFIG   = -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr -DKK_BUILD_TESTS=OFF -DKK_BUILD_BENCH=OFF \
                   -DKK_WERROR=ON -DCMAKE_CXX_FLAGS="$(RELEASE_CXXFLAGS)" -DCMAKE_EXE_LINKER_FLAGS="$(RELEASE_LDFLAGS)"
release: deps
	@$(call configure_folder,$(RELEASE_BUILD),$(RELEASE_CONFIG))
	cmake --build $(RELEASE_BUILD) -j$(JOBS)

package: release
	cd $(RELEASE_BUILD) && cpack -G DEB
	@ls -l $(RELEASE_BUILD)/kronkugel_*.deb

# Installs the package with dpkg on this machine (as root), runs the installed programs from
# their installed paths and removes the package again.
package-test: package
	tests/package/install-test $(RELEASE_BUILD)/kronkugel_*.deb

# Every reader of outside input under libFuzzer (clang), each for FUZZ_RUNS inputs; found crashes
# are written to $(FUZZ_BUILD)/crashes/.
FUZZERS := fuzz_draw_database fuzz_tips_file fuzz_draw_csv fuzz_service_body fuzz_number_list \
           fuzz_click_script fuzz_cart_answer fuzz_language_file fuzz_wheel_input fuzz_fault_plan \
           fuzz_ticket_archive
FUZZ_CONFIG = -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKK_FUZZ=ON -DKK_WERROR=ON
fuzz:
	@scripts/install-deps --fuzz
	@$(call configure_folder,$(FUZZ_BUILD),$(FUZZ_CONFIG))
	cmake --build $(FUZZ_BUILD) -j$(JOBS)
	@mkdir -p $(FUZZ_BUILD)/crashes
	@for f in $(FUZZERS); do \
		mkdir -p $(FUZZ_BUILD)/corpus/$$f; \
		echo "== $$f ($(FUZZ_RUNS) inputs)"; \
		$(FUZZ_BUILD)/bin/$$f -runs=$(FUZZ_RUNS) -print_final_stats=1 \
			-artifact_prefix=$(FUZZ_BUILD)/crashes/$$f- $(FUZZ_BUILD)/corpus/$$f || exit 1; \
	done

# The draw database against its model for as long as asked: STEPS steps of each of SEEDS fresh
# random seeds (printed first), slow faults (trickle, stall) ten times as often as in `make test`.
STEPS ?= 500
SEEDS ?= 4
soak: configure
	cmake --build $(BUILD) -j$(JOBS) --target kronkugel-service kronkugel-cli-probe
	python3 -S tests/model/model-check.py $(BUILD)/bin/kronkugel-service $(BUILD)/bin/kronkugel-cli-probe \
		--random $(SEEDS) --steps $(STEPS) --slow 0.1 --require-coverage 1

# The model test judged by the faults it catches: each mutant the probe build of the command line
# holds (src/base/Mutants.h) is switched on in turn and the fixed seeds of `make test` run against
# it until one fails; a mutant that no seed catches fails the target.
mutants: configure
	cmake --build $(BUILD) -j$(JOBS) --target kronkugel-service kronkugel-cli-probe
	python3 -S tests/model/mutants.py $(BUILD)/bin/kronkugel-service $(BUILD)/bin/kronkugel-cli-probe --jobs $(JOBS)

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(RELEASE_BUILD)
