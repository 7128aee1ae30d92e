#!/usr/bin/env bash
# check_faults.sh: the proofs that no kingdom is lost, past make test: the save's
# fault and kill sweeps with their figures, then every fuzz target built with
# clang (libFuzzer, ASan, UBSan), its corpus replayed and fuzzed a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
FUZZ_BUILD=${FUZZ_BUILD:-build-fuzz}
JOBS=${JOBS:-$(nproc)}
SECONDS_EACH=${TV2_FUZZ_SECONDS:-10}
TARGETS="rbbs wwiv door32 doorsys users counties messages contracts docket judgments penalties monarchs questions textmsg help joust call"

echo "== fault and kill sweeps"
"$BUILD/tv2_unit_tests" --gtest_filter='save_faults.*' | grep -E '^\[ (faults|kills|roll back)|PASSED|FAILED'

echo "== the real door killed at random moments of its save"
TV2_KILL_RUNS=${TV2_KILL_RUNS:-200} "$BUILD/tv2_session_tests" --gtest_filter='kill_sweep.*' |
    grep -E '^\[ kills|PASSED|FAILED'

echo "== fuzz targets (clang, libFuzzer, ASan, UBSan)"
CC=clang CXX=clang++ cmake -S . -B "$FUZZ_BUILD" -DTV2_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$FUZZ_BUILD" -j "$JOBS" >/dev/null
root=$(pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for t in $TARGETS; do
    corpus="$root/fuzz/corpus/$t"
    # Every seed replayed as it is, then new inputs grown from them in a scratch copy.
    "$FUZZ_BUILD/fuzz_$t" -runs=0 "$corpus" >"$scratch/$t.replay" 2>&1 ||
        { cat "$scratch/$t.replay"; echo "fuzz $t: a seed of the corpus fails"; exit 1; }
    mkdir -p "$scratch/$t"
    cp "$corpus"/* "$scratch/$t/"
    # Leaks are the sanitizer suite's to find; their scan here would halve the runs.
    if ! "$FUZZ_BUILD/fuzz_$t" -max_total_time="$SECONDS_EACH" -print_final_stats=1 -detect_leaks=0 \
            -artifact_prefix="$root/$FUZZ_BUILD/crash-$t-" "$scratch/$t" >"$scratch/$t.log" 2>&1; then
        tail -40 "$scratch/$t.log"
        echo "fuzz $t: FAILED (the input is kept in $FUZZ_BUILD/crash-$t-*)"
        exit 1
    fi
    runs=$(awk '/stat::number_of_executed_units/ {print $2}' "$scratch/$t.log")
    echo "fuzz $t: $(ls "$corpus" | wc -l) seeds replayed, $runs executions in ${SECONDS_EACH} s, no fault"
done
