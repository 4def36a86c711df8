# Quillerby — build, run and test. Every target installs missing Debian packages first (as root).
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc)

.PHONY: deps configure build run test test-real screenshots bench demo demo-accounting clean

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
test: build
	@[ -n "$$TSQL_HOST" ] || echo "T-SQL server tests (*_tsql) are skipped: TSQL_HOST is not set"
	@[ -n "$$REAL_SHOP_URL" ] || echo "Real shop tests (tst_realshop) are skipped: REAL_SHOP_URL is not set"
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# Only the tests against a T-SQL server and a real WooCommerce shop; every variable must be set.
REAL_VARS = TSQL_HOST TSQL_PORT TSQL_USER TSQL_PASSWORD REAL_SHOP_URL REAL_SHOP_HTTP_URL REAL_SHOP_CK REAL_SHOP_CS REAL_SHOP_CERT
test-real: build
	@missing=""; for v in $(REAL_VARS); do [ -n "$$(printenv $$v)" ] || missing="$$missing $$v"; done; \
	 if [ -n "$$missing" ]; then echo "make test-real: not set:$$missing (see README, Real servers)" >&2; exit 1; fi
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -L real -j $(JOBS)

screenshots: build
	QT_QPA_PLATFORM=offscreen $(BUILD_DIR)/bin/quillerby-screenshots $(BUILD_DIR)/screenshots
	@echo "Screenshots written to $(BUILD_DIR)/screenshots"

demo: build
	bash scripts/demo.sh $(BUILD_DIR)

demo-accounting: build
	bash scripts/demo.sh $(BUILD_DIR) --accounting

bench: build
	@bash bench/run.sh $(BUILD_DIR)

clean:
	rm -rf $(BUILD_DIR)
