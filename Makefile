# Torvasken! II: thin wrapper around CMake.
BUILD ?= build
JOBS  ?= $(shell nproc)
PREFIX ?= /usr/local

.PHONY: all programs tests test check-faults check-sanitize play bench clean install uninstall setup

# The Debian packages each command needs and the machine lacks are installed
# first (tools/packages.txt: as root through apt-get, else the apt-get line is
# printed and the command stops).
SETUP = sh tools/setup.sh

# A new build tree builds only what ships; `make test` turns its tests on, and
# a tree once configured keeps what it was given.
all: $(BUILD)/Makefile
	cmake --build $(BUILD) -j $(JOBS)

$(BUILD)/Makefile: CMakeLists.txt
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    $$([ -f $(BUILD)/CMakeCache.txt ] || echo -DTV2_TESTS=OFF)

# The door and tv2edit alone, even in a tree whose tests are on.
programs: $(BUILD)/Makefile
	cmake --build $(BUILD) -j $(JOBS) --target torvasken tv2edit

# Everything with the test programs.
tests:
	@grep -qx 'TV2_TESTS:BOOL=ON' $(BUILD)/CMakeCache.txt 2>/dev/null || \
	    cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTV2_TESTS=ON
	cmake --build $(BUILD) -j $(JOBS)

test:
	@$(SETUP) play test
	@$(MAKE) --no-print-directory tests
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The fault and kill sweeps' figures, and the fuzz targets replayed and fuzzed
# a short bounded time (clang and libFuzzer).
check-faults:
	@$(SETUP) play test check
	@$(MAKE) --no-print-directory tests
	@BUILD=$(BUILD) JOBS=$(JOBS) bash tools/check_faults.sh

# The whole suite once under AddressSanitizer and UBSan.
check-sanitize:
	@$(SETUP) play test check
	@JOBS=$(JOBS) bash tools/check_sanitize.sh

# The programs, manual pages and docs under DESTDIR and PREFIX; uninstall takes
# away what install put there, by the record install kept in the build tree.
install:
	@$(SETUP) play
	@$(MAKE) --no-print-directory programs
	@sh tools/install.sh install $(BUILD) "$(DESTDIR)" "$(PREFIX)"

uninstall:
	@sh tools/install.sh uninstall $(BUILD) "$(DESTDIR)" "$(PREFIX)"

# A local game for the sysop on the shipped kingdom in run/.
play:
	@$(SETUP) play
	@$(MAKE) --no-print-directory programs
	@sh tools/play.sh $(BUILD)

bench: $(BUILD)/Makefile
	cmake --build $(BUILD) -j $(JOBS) --target benches
	@for b in $(BUILD)/bench_*; do echo "== $$b"; $$b; done

# The packages of the kinds asked: make setup KINDS="play test check".
KINDS ?= play
setup:
	@$(SETUP) $(KINDS)

clean:
	rm -rf $(BUILD)
