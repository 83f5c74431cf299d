# Kro Phone Book: `make run` builds and starts the program, `make test` builds and runs the tests.
# `make test-asan` runs the tests again under the address and undefined-behaviour sanitizers,
# `make fuzz` runs the fuzz targets of fuzz/ for FUZZ_SECONDS each.
# `make install` installs the program into PREFIX (/usr/local), `make uninstall` removes it
# again, `make deb` makes a Debian package of it in the build directory.

BUILD    ?= build
PROGDIR  := $(BUILD)/KRO_PHON
JOBS     ?= $(shell nproc 2>/dev/null || echo 2)

# Debian 12 packages the build, the program and the tests need.
PACKAGES := cmake g++ make pkg-config qt6-base-dev qt6-serialport-dev libgl-dev libsqlite3-dev libfontconfig-dev \
            sqlite3 libqscintilla2-qt6-dev fonts-wine fonts-dejavu-core fonts-liberation2 fonts-droid-fallback xvfb xauth \
            xdotool xclip x11-utils libebook-contacts1.2-dev python3-vobject desktop-file-utils \
            appstream dpkg-dev file libglib2.0-dev poppler-utils libicu-dev

# What `make fuzz` needs besides: clang and its libFuzzer and sanitizer runtimes.
FUZZ_PACKAGES := clang-14 libclang-rt-14-dev
# What `make bench` needs besides: abook, the reference beside the import and export.
BENCH_PACKAGES := abook

ASAN_BUILD   ?= build-asan
FUZZ_BUILD   ?= build-fuzz
FUZZ_SECONDS ?= 60

# A sanitizer finding ends the test with its report and stack trace. Leaks are detected;
# fuzz/lsan.supp names the few that Qt's and the system's libraries keep on purpose.
SANITIZER_ENV := ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:check_initialization_order=1 \
                 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
                 LSAN_OPTIONS=suppressions=$(CURDIR)/fuzz/lsan.supp:print_suppressions=0

SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

PREFIX ?= /usr/local

# WERROR=1 (as CI sets it) makes every compiler warning an error.
CMAKE_WERROR := -DKRO_WERROR=$(if $(WERROR),ON,OFF)

.PHONY: run test test-asan fuzz bench build deps configure clean install uninstall deb

# The phone book lives outside the build directory, so that `make clean` leaves it alone: in
# KRO_PHON_DIR when it is set, else in $XDG_DATA_HOME/kro-phon (~/.local/share/kro-phon).
# app/run.sh moves a book an earlier `make run` left in $(PROGDIR) there, or makes a new one.
run: build
	@app/run.sh "$(PROGDIR)"

test: build
	cd "$(BUILD)" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j$(JOBS)

# Debug keeps Qt's and our assertions; -O1 keeps the sanitized tests quick.
test-asan: deps
	cmake -S . -B "$(ASAN_BUILD)" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DKRO_SANITIZE=ON $(CMAKE_WERROR)
	cmake --build "$(ASAN_BUILD)" -j$(JOBS)
	cd "$(ASAN_BUILD)" && QT_QPA_PLATFORM=offscreen $(SANITIZER_ENV) ctest --output-on-failure -j$(JOBS)

fuzz:
	@$(MAKE) --no-print-directory deps PACKAGES="$(PACKAGES) $(FUZZ_PACKAGES)"
	cmake -S . -B "$(FUZZ_BUILD)" -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DKRO_SANITIZE=ON -DKRO_FUZZ=ON -DBUILD_TESTING=OFF
	cmake --build "$(FUZZ_BUILD)" --target fuzzers -j$(JOBS)
	$(SANITIZER_ENV) fuzz/run.sh "$(FUZZ_BUILD)/fuzz" $(FUZZ_SECONDS)

# MILLION=1 adds the books of 1,000,000 contacts.
bench: build
	@$(MAKE) --no-print-directory deps PACKAGES="$(BENCH_PACKAGES)"
	cmake --build "$(BUILD)" --target benchmarks -j$(JOBS)
	"$(BUILD)/bench/bench_store"
	"$(BUILD)/bench/bench_lists" $(if $(MILLION),--million)
	"$(BUILD)/bench/bench_window" $(if $(MILLION),--million)
	"$(BUILD)/bench/bench_calllog"
	"$(BUILD)/bench/bench_save"
	"$(BUILD)/bench/bench_viewlog"
	"$(BUILD)/bench/bench_exchange"
	"$(BUILD)/bench/bench_tellink"
	"$(BUILD)/bench/bench_print"
	"$(BUILD)/bench/bench_search"
	@$(MAKE) --no-print-directory "$(BEFORE_CARDS_BUILD)/KRO_PHON/kro_phon_import"
	cd "$(BUILD)" && KRO_BENCH_BEFORE="$(abspath $(BEFORE_CARDS_BUILD))/KRO_PHON" bench/bench_cards

# bench_cards compares the tools with those of the last commit before the cards, built once
# from that commit beside the build.
BEFORE_CARDS := 686a3e5
BEFORE_CARDS_BUILD := $(BUILD)/before-cards
$(BEFORE_CARDS_BUILD)/KRO_PHON/kro_phon_import:
	rm -rf "$(BEFORE_CARDS_BUILD)-src" && mkdir -p "$(BEFORE_CARDS_BUILD)-src"
	git archive $(BEFORE_CARDS) | tar -x -C "$(BEFORE_CARDS_BUILD)-src"
	cmake -S "$(BEFORE_CARDS_BUILD)-src" -B "$(BEFORE_CARDS_BUILD)" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
	cmake --build "$(BEFORE_CARDS_BUILD)" --target kro_phon_new kro_phon_import kro_phon_export -j$(JOBS)

# The program, its help and tools in $(PREFIX)/lib/kro-phon, the launcher $(PREFIX)/bin/kro-phon,
# the desktop entry, icons and metainfo in $(PREFIX)/share. The desktop's cache of which program
# takes which links is brought up to date, so that tel: links find the program at once; a
# package leaves that to the system (DESTDIR set).
install: build
	cmake --install "$(BUILD)" --prefix "$(PREFIX)"
	@if [ -z "$(DESTDIR)" ] && command -v update-desktop-database >/dev/null; then \
	  update-desktop-database -q "$(PREFIX)/share/applications" || true; \
	fi

# Removes what the last `make install` installed, as its list in the build directory names it,
# and the program's own directory; the directories it shares with other programs stay. Phone
# books are never touched.
uninstall:
	@[ -f "$(BUILD)/install_manifest.txt" ] || { echo "$(BUILD)/install_manifest.txt is missing: nothing was installed from $(BUILD)." >&2; exit 1; }
	xargs -d '\n' rm -f -- < "$(BUILD)/install_manifest.txt"
	@sed -n 's|/kro-phon/[^/]*$$|/kro-phon|p' "$(BUILD)/install_manifest.txt" | sort -u | \
	  while read -r d; do rmdir -- "$$d" 2>/dev/null || true; done
	@if command -v update-desktop-database >/dev/null && [ -d "$(PREFIX)/share/applications" ]; then \
	  update-desktop-database -q "$(PREFIX)/share/applications" || true; \
	fi

# build/kro-phon_VERSION_ARCH.deb, for `apt install ./build/kro-phon_VERSION_ARCH.deb`.
deb: build
	cd "$(BUILD)" && cpack

build: configure
	cmake --build "$(BUILD)" -j$(JOBS)

configure: deps
	cmake -S . -B "$(BUILD)" -DCMAKE_BUILD_TYPE=Release $(CMAKE_WERROR)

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
	rm -rf "$(BUILD)" "$(ASAN_BUILD)" "$(FUZZ_BUILD)"
