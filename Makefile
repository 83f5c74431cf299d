# Kro Phone Book: `make run` builds and starts the program, `make test` builds and runs the tests.

BUILD    ?= build
PROGDIR  := $(BUILD)/KRO_PHON
JOBS     ?= $(shell nproc 2>/dev/null || echo 2)

# Debian 12 packages the build, the program and the tests need.
PACKAGES := cmake g++ make pkg-config qt6-base-dev qt6-serialport-dev libgl-dev libsqlite3-dev \
            sqlite3 fonts-wine fonts-dejavu-core xvfb xauth xdotool xclip

SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: run test bench build deps configure clean

run: build
	@if ! ls "$(PROGDIR)" | grep -qix 'kro_phon.dta'; then \
	  echo "Making a new, empty phone book in $(PROGDIR)"; \
	  "$(PROGDIR)/kro_phon_new" "$(PROGDIR)"; \
	fi
	cd "$(PROGDIR)" && ./KRO_PHON

test: build
	cd "$(BUILD)" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j$(JOBS)

bench: build
	cmake --build "$(BUILD)" --target benchmarks -j$(JOBS)
	"$(BUILD)/bench/bench_store"
	"$(BUILD)/bench/bench_lists"
	"$(BUILD)/bench/bench_window"
	"$(BUILD)/bench/bench_calllog"
	"$(BUILD)/bench/bench_save"

build: configure
	cmake --build "$(BUILD)" -j$(JOBS)

configure: deps
	cmake -S . -B "$(BUILD)" -DCMAKE_BUILD_TYPE=Release

# Installs only the packages that are missing.
deps:
	@missing=$$(for p in $(PACKAGES); do \
	    dpkg-query -W -f='$${Status}\n' "$$p" 2>/dev/null | grep -q 'install ok installed' || echo "$$p"; \
	  done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing Debian packages:" $$missing; \
	  $(SUDO) apt-get update && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y $$missing; \
	fi

clean:
	rm -rf "$(BUILD)"
