# Quillerby — build, run and test. Every target installs missing Debian packages first (as root).
SHELL := /bin/bash
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc)

.PHONY: deps configure build run test test-real test-asan fuzz-build fuzz screenshots bench demo demo-accounting clean \
	windows windows-deps test-windows screenshots-windows

deps:
	@bash scripts/deps.sh

$(BUILD_DIR)/build.ninja:
	@bash scripts/deps.sh
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_FLAGS)

configure: deps $(BUILD_DIR)/build.ninja

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	$(BUILD_DIR)/bin/quillerby

# The real-server tests run too when their variables are set (see README); otherwise each says it was skipped.
# Then the same suite under the sanitizers (test-asan, in its own build directory); SANITIZERS=0 leaves that
# part out, e.g. for a quick run while working.
SANITIZERS ?= 1
test: build
	@[ -n "$$TSQL_HOST" ] || echo "T-SQL server tests (*_tsql) are skipped: TSQL_HOST is not set"
	@[ -n "$$REAL_SHOP_URL" ] || echo "Real shop tests (tst_realshop) are skipped: REAL_SHOP_URL is not set"
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)
	@if [ "$(SANITIZERS)" = 0 ]; then echo "The sanitizer suite is left out (SANITIZERS=0)"; \
	 else $(MAKE) --no-print-directory test-asan; fi

# Only the tests against a T-SQL server and a real WooCommerce shop; every variable must be set.
REAL_VARS = TSQL_HOST TSQL_PORT TSQL_USER TSQL_PASSWORD REAL_SHOP_URL REAL_SHOP_HTTP_URL REAL_SHOP_CK REAL_SHOP_CS REAL_SHOP_CERT
test-real: build
	@missing=""; for v in $(REAL_VARS); do [ -n "$$(printenv $$v)" ] || missing="$$missing $$v"; done; \
	 if [ -n "$$missing" ]; then echo "make test-real: not set:$$missing (see README, Real servers)" >&2; exit 1; fi
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -L real -j $(JOBS)

# The whole suite built with AddressSanitizer and UndefinedBehaviorSanitizer, in its own build directory.
# Any report fails the test that caused it (ASan aborts, UBSan halts, LeakSanitizer exits non-zero when the
# test program ends); scripts/lsan.supp holds the few leaks inside system libraries. The server tests skip
# themselves as in `make test` when their variables are not set.
ASAN_BUILD_DIR ?= build-asan
ASAN_FLAGS = -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer
test-asan: deps
	cmake -S . -B $(ASAN_BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	  -DCMAKE_CXX_FLAGS="-O1 $(ASAN_FLAGS)" -DCMAKE_EXE_LINKER_FLAGS="$(ASAN_FLAGS)" \
	  -DCMAKE_SHARED_LINKER_FLAGS="$(ASAN_FLAGS)" $(CMAKE_FLAGS)
	cmake --build $(ASAN_BUILD_DIR) -j $(JOBS)
	cd $(ASAN_BUILD_DIR) && QT_QPA_PLATFORM=offscreen \
	  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp:print_suppressions=0 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS)

# Fuzzers (libFuzzer, clang) in their own build directory; `make fuzz` runs each for FUZZ_SECONDS seconds
# on its seed corpus (fuzz/corpus/<name>), an input slower than a second counting as a hang. Findings are
# written to $(FUZZ_BUILD_DIR)/findings. Never part of `make test`.
FUZZ_BUILD_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZERS = fuzz_json fuzz_order fuzz_product fuzz_relay fuzz_amounts fuzz_ini fuzz_template fuzz_expression
FUZZ_FLAGS = -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer
fuzz-build: deps
	@bash scripts/deps.sh --fuzz
	cmake -S . -B $(FUZZ_BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLERBY_FUZZ=ON \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  -DCMAKE_CXX_FLAGS="$(FUZZ_FLAGS)" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" $(CMAKE_FLAGS)
	cmake --build $(FUZZ_BUILD_DIR) -j $(JOBS) --target fuzzers

fuzz: fuzz-build
	@mkdir -p $(FUZZ_BUILD_DIR)/findings
	@for f in $(FUZZERS); do \
	  mkdir -p $(FUZZ_BUILD_DIR)/corpus/$$f; \
	  echo "== $$f ($(FUZZ_SECONDS) s)"; \
	  QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1 \
	    $(FUZZ_BUILD_DIR)/fuzz/$$f $(FUZZ_BUILD_DIR)/corpus/$$f fuzz/corpus/$$f \
	    -max_total_time=$(FUZZ_SECONDS) -timeout=1 -rss_limit_mb=4096 -print_final_stats=1 \
	    -artifact_prefix=$(FUZZ_BUILD_DIR)/findings/$$f- 2>&1 | grep -E '^(#[0-9]+[[:space:]]+DONE|stat::number_of_executed_units|stat::average_exec_per_sec|==[0-9]+==ERROR|SUMMARY|FUZZ PROPERTY|artifact_prefix|Test unit written| +#[0-9]+ 0x)' ; \
	  status=$${PIPESTATUS[0]}; [ $$status -eq 0 ] || { echo "$$f found a fault (exit $$status)"; exit 1; }; \
	done

screenshots: build
	QT_QPA_PLATFORM=offscreen $(BUILD_DIR)/bin/quillerby-screenshots $(BUILD_DIR)/screenshots
	@echo "Screenshots written to $(BUILD_DIR)/screenshots"

demo: build
	bash scripts/demo.sh $(BUILD_DIR)

demo-accounting: build
	bash scripts/demo.sh $(BUILD_DIR) --accounting

bench: build
	@bash bench/run.sh $(BUILD_DIR)

# The Windows program, cross-built with MinGW-w64: its dependencies are built once into QUILLERBY_WIN_CACHE
# (default ~/.cache/quillerby-win), then dist/ gets the installer and the portable zip. See README, Windows.
WIN_BUILD_DIR ?= build-win
QUILLERBY_WIN_CACHE ?= $(HOME)/.cache/quillerby-win
export QUILLERBY_WIN_CACHE
QUILLERBY_WIN_PREFIX ?= $(QUILLERBY_WIN_CACHE)/prefix
export QUILLERBY_WIN_PREFIX
windows-deps:
	@bash scripts/deps.sh --windows
	@bash scripts/windows/build-deps.sh

windows: windows-deps
	cmake -S . -B $(WIN_BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/scripts/windows/mingw-w64.cmake -DCMAKE_PREFIX_PATH=$(QUILLERBY_WIN_PREFIX) \
	  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
	  -DCMAKE_CROSSCOMPILING_EMULATOR=$(CURDIR)/scripts/windows/wine-run.sh $(CMAKE_FLAGS)
	cmake --build $(WIN_BUILD_DIR) -j $(JOBS)
	bash scripts/windows/package.sh $(WIN_BUILD_DIR) dist

# The Windows program proven under Wine (with Xvfb): the test programs, the command line end to end against
# the demo shop, two programs on one database, the installer, and screenshots. Not part of `make test`.
test-windows: windows build
	bash scripts/windows/test-windows.sh $(WIN_BUILD_DIR) $(BUILD_DIR) dist

screenshots-windows: windows
	bash scripts/windows/test-windows.sh $(WIN_BUILD_DIR) $(BUILD_DIR) dist --screenshots-only

clean:
	rm -rf $(BUILD_DIR) $(WIN_BUILD_DIR)
