#!/usr/bin/env bash
# Runs the end-to-end tests RUNS times in a row (5), as many at once as there are cores as the test
# command runs them, while the machine is as busy as a developer's
# laptop that compiles something else: stress-ng on processor, disk and memory, and a -j4 clang
# build of this project, started again whenever it ends. Prints each test's time in each run.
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
    setsid stress-ng --cpu 2 --io 2 --vm 2 --vm-bytes 1G --timeout 0 >/dev/null 2>&1 &
    pids+=($!)
    setsid bash -c "while true; do rm -rf '$load/build'; CC=clang CXX=clang++ cmake -S '$root' -B '$load/build' -G Ninja \
        -DCLAVORIN_BUILD_TESTS=ON -DCLAVORIN_WERROR=ON >/dev/null && ninja -C '$load/build' -j4 >/dev/null 2>&1; done" &
    pids+=($!)
    echo "load: stress-ng --cpu 2 --io 2 --vm 2 --vm-bytes 1G, and a -j4 clang build of the project"
fi

export CLAVORIN_STRICT=1
failed=0
for run in $(seq "$runs"); do
    echo "== run $run: load average $(cut -d' ' -f1-3 /proc/loadavg)"
    if (cd "$build" && ctest -L e2e -R "${CLAVORIN_E2E_TESTS:-.}" -j "$(nproc)" --output-on-failure >"$logs/run$run.log" 2>&1); then
        status=passed
    else
        status=FAILED
        failed=$((failed + 1))
        grep -E 'FAIL' "$logs/run$run.log" | sed 's/^/   /'
    fi
    grep -E 'Test +#[0-9]+: e2e_' "$logs/run$run.log" | sed -E 's/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: /   /'
    echo "   run $run: $status"
done
echo "e2e runs: $((runs - failed)) passed, $failed failed (logs in $logs)"
[ "$failed" -eq 0 ]
