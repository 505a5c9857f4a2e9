#!/usr/bin/env bash
# The checks CI runs beside the test suite:
#   1. the whole test suite under AddressSanitizer + UndefinedBehaviorSanitizer,
#   2. the thread stress test under ThreadSanitizer,
#   3. each libFuzzer target for a bounded time (FUZZ_SECONDS, default 60).
# Any report fails the run.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/deps.sh"
veskon_install_packages

fuzz_seconds="${FUZZ_SECONDS:-60}"
export CC=clang-14 CXX=clang++-14
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$root/tests/tsan.supp"

echo "== AddressSanitizer + UndefinedBehaviorSanitizer: whole test suite, fuzz targets"
asan="$root/build-asan"
cmake -S "$root" -B "$asan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVESKON_BUILD_PLUGINS=OFF -DVESKON_BUILD_FUZZERS=ON -DVESKON_SANITIZE=address,undefined
cmake --build "$asan" --parallel "$(veskon_jobs)"
# The keyboard tests wait for the X server's focus events, which the sanitised
# build's slowness can push past their waits; they run in the test stage.
xvfb-run -a ctest --test-dir "$asan" --output-on-failure --parallel "$(veskon_jobs)" -E '^Keyboard\.'


echo "== ThreadSanitizer: stress test"
tsan="$root/build-tsan"
cmake -S "$root" -B "$tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVESKON_BUILD_PLUGINS=OFF -DVESKON_SANITIZE=thread
cmake --build "$tsan" --parallel "$(veskon_jobs)" --target stress_tests
xvfb-run -a "$tsan/tests/stress_tests"

echo "== Fuzzing, ${fuzz_seconds} s per target"
for fuzzer in "$asan"/fuzz/*_fuzzer; do
    # The corpus folders beside them end in the same name.
    [ -f "$fuzzer" ] || continue
    name="$(basename "$fuzzer")"
    corpus="$asan/fuzz/corpus-$name"
    mkdir -p "$corpus"
    cp -n "$root/fuzz/corpus/$name/"* "$corpus/" 2>/dev/null || true
    echo "-- $name"
    "$fuzzer" "$corpus" -dict="$root/fuzz/xml.dict" -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=4096 \
        -artifact_prefix="$asan/fuzz/$name-" -print_final_stats=1 2>&1 | tail -n 12
done
