#!/usr/bin/env bash
# check_sanitize.sh: the whole test suite built and run once under ASan and
# UBSan, halting at the first report.
set -euo pipefail
cd "$(dirname "$0")/.."
SAN_BUILD=${SAN_BUILD:-build-asan}
JOBS=${JOBS:-$(nproc)}
cmake -S . -B "$SAN_BUILD" -DTV2_SANITIZE=ON -DTV2_TESTS=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$SAN_BUILD" -j "$JOBS" >/dev/null
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
cd "$SAN_BUILD" && ctest --output-on-failure -j "$JOBS"
