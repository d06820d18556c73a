#!/usr/bin/env bash
# Installs what is missing, then proves the program three ways:
#   1. the whole test suite (unit and widget tests headless, end-to-end tests in a private Xvfb);
#   2. the same suite built with AddressSanitizer and UndefinedBehaviorSanitizer, plus the long
#      randomized run of the window; any report fails;
#   3. a bounded libFuzzer run over the text pipeline (clang).
# Before them, every source file is checked against .clang-format, and the builds treat warnings
# as errors.
# CLAVORIN_QUICK=1 runs the first only. CLAVORIN_FUZZ_SECONDS sets the fuzzing time (60).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${CLAVORIN_BUILD_DIR:-$root/build}
jobs=$(nproc)
"$root/scripts/setup.sh" --test

echo "== Formatting"
find "$root/src" "$root/tests" "$root/bench" "$root/fuzz" -name '*.cpp' -o -name '*.h' |
    xargs clang-format --dry-run -Werror
echo "format: every file as .clang-format has it"

echo "== Test suite"
CLAVORIN_BUILD_DIR=$build "$root/scripts/build.sh" -DCLAVORIN_BUILD_TESTS=ON -DCLAVORIN_WERROR=ON
(cd "$build" && ctest --output-on-failure --timeout 300 -j "$jobs")
[ -n "${CLAVORIN_QUICK:-}" ] && exit 0

echo "== Test suite under AddressSanitizer and UndefinedBehaviorSanitizer"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
CLAVORIN_BUILD_DIR=$build-asan "$root/scripts/build.sh" -DCLAVORIN_SANITIZE=ON -DCLAVORIN_BUILD_TESTS=ON \
    -DCLAVORIN_BUILD_BENCH=OFF -DCLAVORIN_WERROR=ON
(cd "$build-asan" && ctest --output-on-failure --timeout 900 -j "$jobs" -C long)

echo "== Fuzzing the text pipeline for ${CLAVORIN_FUZZ_SECONDS:-60} s"
CC=clang CXX=clang++ cmake -S "$root" -B "$build-fuzz" -G Ninja -DCLAVORIN_FUZZ=ON -DCLAVORIN_BUILD_TESTS=OFF \
    -DCLAVORIN_BUILD_BENCH=OFF >/dev/null
cmake --build "$build-fuzz" --target fuzz_text
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
cp "$root"/fuzz/corpus/* "$corpus"/
(cd "$corpus" && "$build-fuzz/bin/fuzz_text" -max_total_time="${CLAVORIN_FUZZ_SECONDS:-60}" -timeout=10 \
    -rss_limit_mb=4096 -print_final_stats=1 "$corpus" 2>&1 | grep -E '^(stat::|INFO: Seed|#[0-9]+ +DONE)|ERROR|SUMMARY|property' || true)
# libFuzzer leaves a crash-* file (and exits non-zero) when a property or a sanitizer fails.
if ls "$corpus"/crash-* "$corpus"/timeout-* "$corpus"/oom-* >/dev/null 2>&1; then
    echo "fuzzing found a failing input:"; for f in "$corpus"/crash-* "$corpus"/timeout-* "$corpus"/oom-*; do
        [ -f "$f" ] && { echo "$f"; base64 -w0 "$f"; echo; }; done
    exit 1
fi
echo "fuzz: 1 passed, 0 failed"
