# Torvasken! II: thin wrapper around CMake.
BUILD ?= build
JOBS  ?= $(shell nproc)
PREFIX ?= /usr/local

.PHONY: all test play bench clean install

all: $(BUILD)/Makefile
	cmake --build $(BUILD) -j $(JOBS)

$(BUILD)/Makefile: CMakeLists.txt
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

test: all
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The programs, manual pages and docs under PREFIX (DESTDIR is honoured too).
install: all
	cmake --install $(BUILD) --prefix $(PREFIX)

# A local game for the sysop on the shipped kingdom in run/.
play: all
	@sh tools/play.sh $(BUILD)

bench: $(BUILD)/Makefile
	cmake --build $(BUILD) -j $(JOBS) --target benches
	@for b in $(BUILD)/bench_*; do echo "== $$b"; $$b; done

clean:
	rm -rf $(BUILD)
