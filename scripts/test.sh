#!/usr/bin/env bash
# Installs what is missing, then proves the program in five stages:
#   format     every source file as .clang-format has it;
#   suite      the whole test suite, warnings as errors (unit and widget tests headless, end-to-end
#              tests each in a private X server, D-Bus session and HOME);
#   sanitizer  the same suite built with AddressSanitizer and UndefinedBehaviorSanitizer (but for
#              the end-to-end tests of what desktops do to the window), plus the long randomized
#              run of the window; any report fails;
#   fuzzing    a bounded libFuzzer run over the text pipeline (clang);
#   windows    the Windows build (scripts/windows.sh: Qt and ICU cross-built from Debian's sources
#              the first time, kept in ~/.cache/clavorin/windows), its tests under Wine, and its
#              package and installer under Wine in a private X server.
# Every stage runs whatever happened before it; the summary at the end gives each stage's verdict
# and the exit status is non-zero if any failed.
# CLAVORIN_QUICK=1 runs format and suite only. CLAVORIN_FUZZ_SECONDS sets the fuzzing time (60).
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${CLAVORIN_BUILD_DIR:-$root/build}
jobs=$(nproc)
"$root/scripts/setup.sh" --test || exit 1
# The set-up has installed every tool the end-to-end tests use: one that can't run is a failure.
export CLAVORIN_STRICT=1

stage_format() {
    find "$root/src" "$root/tests" "$root/bench" "$root/fuzz" \( -name '*.cpp' -o -name '*.h' \) -print0 |
        xargs -0 clang-format --dry-run -Werror
}

stage_suite() {
    CLAVORIN_BUILD_DIR=$build "$root/scripts/build.sh" -DCLAVORIN_BUILD_TESTS=ON -DCLAVORIN_WERROR=ON &&
        (cd "$build" && ctest --output-on-failure --timeout 300 -j "$jobs")
}

stage_sanitizer() {
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
    export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0
    export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
    CLAVORIN_BUILD_DIR=$build-asan "$root/scripts/build.sh" -DCLAVORIN_SANITIZE=ON -DCLAVORIN_BUILD_TESTS=ON \
        -DCLAVORIN_BUILD_BENCH=OFF -DCLAVORIN_WERROR=ON &&
        (cd "$build-asan" && ctest --output-on-failure --timeout 900 -j "$jobs" -C long -LE desktop)
}

stage_windows() {
    CLAVORIN_WINDOWS_BUILD_DIR=$build-windows "$root/scripts/windows.sh" &&
        (cd "$build-windows" && ctest --output-on-failure --timeout 900 -j "$jobs")
}

stage_fuzzing() {
    local corpus status=0 f found=
    CC=clang CXX=clang++ cmake -S "$root" -B "$build-fuzz" -G Ninja -DCLAVORIN_FUZZ=ON -DCLAVORIN_BUILD_TESTS=OFF \
        -DCLAVORIN_BUILD_BENCH=OFF >/dev/null && cmake --build "$build-fuzz" --target fuzz_text || return 1
    corpus=$(mktemp -d)
    cp "$root"/fuzz/corpus/* "$corpus"/
    (cd "$corpus" && "$build-fuzz/bin/fuzz_text" -max_total_time="${CLAVORIN_FUZZ_SECONDS:-60}" -timeout=10 \
        -rss_limit_mb=4096 -print_final_stats=1 "$corpus" >"$corpus.log" 2>&1) || status=$?
    grep -E '^(stat::|INFO: Seed|#[0-9]+ +DONE)|ERROR|SUMMARY|property' "$corpus.log"
    # libFuzzer leaves a crash-*, timeout-* or oom-* file when a property or a sanitizer fails.
    for f in "$corpus"/crash-* "$corpus"/timeout-* "$corpus"/oom-*; do
        [ -f "$f" ] || continue
        found=1
        echo "failing input $(basename "$f") (base64): $(base64 -w0 "$f")"
    done
    if [ "$status" -ne 0 ] || [ -n "$found" ]; then
        echo "the fuzzer exited with status $status; its last lines:"
        tail -n 30 "$corpus.log"
        status=1
    fi
    rm -rf "$corpus" "$corpus.log"
    return "$status"
}

stages=(format suite)
[ -n "${CLAVORIN_QUICK:-}" ] || stages+=(sanitizer fuzzing windows)
passed=0
failed=0
summary=()
for stage in "${stages[@]}"; do
    echo "== $stage"
    start=$SECONDS
    if (set -o pipefail; "stage_$stage"); then
        verdict=passed
        passed=$((passed + 1))
    else
        verdict=FAILED
        failed=$((failed + 1))
    fi
    summary+=("$(printf '%-10s %-7s %4d s' "$stage" "$verdict" $((SECONDS - start)))")
    echo "== $stage: $verdict"
done
echo
echo "== Summary"
printf '%s\n' "${summary[@]}"
echo "stages: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
