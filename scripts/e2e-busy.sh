#!/usr/bin/env bash
# Runs the end-to-end tests RUNS times in a row (5), as many at once as there are cores as the test
# command runs them, while the machine is as busy as a developer's machine that compiles something
# else: stress-ng on processor, disk and memory, a clang build of this project started again
# whenever it ends, and with SECOND=1 a second test command (format and suite, from a clone of HEAD)
# over and over. Prints each test's time in each run, and the load average seen during it (sampled
# every 5 s). The load's size: BUSY_CPU, BUSY_IO, BUSY_VM stress-ng workers (2 each) and BUSY_JOBS
# build jobs (4), BUSY_LOAD the load average to reach before the first run;
# `taskset -c 0,1 scripts/e2e-busy.sh` runs it all on two cores of a larger machine.
# Needs a build folder with the tests built (build/, or $CLAVORIN_BUILD_DIR); QUIET=1 runs without
# the load, for comparison; CLAVORIN_E2E_TESTS=REGEX runs only the tests whose names match.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${CLAVORIN_BUILD_DIR:-$root/build}
runs=${1:-5}
[ -x "$build/bin/clavorin" ] || { echo "e2e-busy: build the tests first (scripts/test.sh or scripts/build.sh)" >&2; exit 1; }
command -v stress-ng >/dev/null || "$root/scripts/setup.sh" --test
command -v stress-ng >/dev/null || DEBIAN_FRONTEND=noninteractive apt-get install -y -q stress-ng >/dev/null

load=$(mktemp -d)
# Every run's whole output is kept here.
logs=${CLAVORIN_E2E_LOGS:-$build/e2e-busy}
rm -rf "$logs" && mkdir -p "$logs"
pids=()
stop_load() {
    local pid
    for pid in "${pids[@]}"; do kill -- "-$pid" 2>/dev/null || kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$load"
}
trap stop_load EXIT
if [ -z "${QUIET:-}" ]; then
    stress=(--cpu "${BUSY_CPU:-2}" --io "${BUSY_IO:-2}" --vm "${BUSY_VM:-2}" --vm-bytes 1G)
    setsid stress-ng "${stress[@]}" --timeout 0 >/dev/null 2>&1 &
    pids+=($!)
    setsid bash -c "while true; do rm -rf '$load/build'; CC=clang CXX=clang++ cmake -S '$root' -B '$load/build' -G Ninja \
        -DCLAVORIN_BUILD_TESTS=ON -DCLAVORIN_WERROR=ON >/dev/null && ninja -C '$load/build' -j${BUSY_JOBS:-4} >/dev/null 2>&1; done" &
    pids+=($!)
    echo "load: stress-ng ${stress[*]}, and a -j${BUSY_JOBS:-4} clang build of the project"
    if [ -n "${SECOND:-}" ]; then
        git clone -q "$root" "$load/second"
        setsid bash -c "cd '$load/second' && while true; do CLAVORIN_QUICK=1 CLAVORIN_BUILD_DIR='$load/second/build' \
            scripts/test.sh >>'$logs/second.log' 2>&1; done" &
        pids+=($!)
        echo "and a second test command (format and suite) over and over, its output in $logs/second.log"
    fi
fi

# With BUSY_LOAD=N, the runs wait (up to five minutes) until the load average has reached N.
if [ -z "${QUIET:-}" ] && [ -n "${BUSY_LOAD:-}" ]; then
    for wait in $(seq 300); do
        awk -v n="$BUSY_LOAD" '{ exit !($1 >= n) }' /proc/loadavg && break
        sleep 1
    done
    echo "load average $(cut -d' ' -f1-3 /proc/loadavg) after ${wait} s"
fi

export CLAVORIN_STRICT=1
failed=0
for run in $(seq "$runs"); do
    echo "== run $run: load average $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
    (while true; do cut -d' ' -f1 /proc/loadavg; sleep 5; done) >"$logs/load$run.txt" &
    sampler=$!
    start=$SECONDS
    if (cd "$build" && ctest -L e2e -R "${CLAVORIN_E2E_TESTS:-.}" -j "$(nproc)" --output-on-failure >"$logs/run$run.log" 2>&1); then
        status=passed
    else
        status=FAILED
        failed=$((failed + 1))
        grep -E 'FAIL' "$logs/run$run.log" | sed 's/^/   /'
    fi
    kill "$sampler" 2>/dev/null || true
    wait "$sampler" 2>/dev/null || true
    grep -E 'Test +#[0-9]+: e2e_' "$logs/run$run.log" | sed -E 's/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: /   /'
    echo "   run $run: $status in $((SECONDS - start)) s; load average during it: $(sort -n "$logs/load$run.txt" |
        awk '{ v[NR] = $1; s += $1 } END { if (NR) printf "min %.1f, median %.1f, mean %.1f, max %.1f", v[1], v[int((NR + 1) / 2)], s / NR, v[NR] }')"
done
echo "e2e runs: $((runs - failed)) passed, $failed failed (logs in $logs)"
[ "$failed" -eq 0 ]
