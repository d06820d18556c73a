#!/usr/bin/env python3
"""Plants each single fault of scripts/faults.tsv in turn, builds, runs the tests the fault concerns,
and prints which of them caught it; the source is put back after each. A tool for developers, not a
stage of the test command: a fault no test catches is a test to write.

Usage: scripts/plant-faults.py [BUILD-FOLDER] [NAME-PART]   (default build/; NAME-PART picks faults)
Exits 1 when a fault was caught by no test, 2 when the table no longer matches the source."""
import pathlib
import re
import subprocess
import sys

root = pathlib.Path(__file__).resolve().parent.parent
build = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else root / "build"
pick = sys.argv[2] if len(sys.argv) > 2 else ""

faults = []
for number, line in enumerate((root / "scripts/faults.tsv").read_text().splitlines(), 1):
    if not line.strip() or line.startswith("#"):
        continue
    fields = line.split("\t")
    if len(fields) != 5:
        sys.exit(f"faults.tsv:{number}: {len(fields)} fields, not 5")
    name, path, find, replace, tests = fields
    if pick in name:
        faults.append((name, root / path, find.replace("\\n", "\n"), replace.replace("\\n", "\n"), tests))


def run(command):
    return subprocess.run(command, cwd=root, capture_output=True, text=True)


def build_it():
    result = run(["cmake", "--build", str(build)])
    return result.returncode == 0, result.stdout[-2000:] + result.stderr[-2000:]


rows = []
missed = stale = 0
for name, path, find, replace, tests in faults:
    source = path.read_text()
    if source.count(find) != 1:
        rows.append((name, "the text to replace is not once in " + str(path.relative_to(root))))
        stale += 1
        continue
    path.write_text(source.replace(find, replace))
    try:
        built, log = build_it()
        if not built:
            caught = "the build (it does not compile)"
        else:
            result = run(["ctest", "--test-dir", str(build), "-R", tests, "--timeout", "300"])
            failed = re.findall(r"^\s*\d+ - (\S+) \((?:Failed|Timeout|SEGFAULT|Subprocess aborted|Exception)", result.stdout, re.M)
            ran = re.search(r"tests passed, \d+ tests failed out of (\d+)", result.stdout)
            if not ran:
                caught = "no test matched " + tests
                missed += 1
            elif failed:
                caught = ", ".join(failed)
            else:
                caught = f"MISSED ({ran.group(1)} tests passed)"
                missed += 1
    finally:
        path.write_text(source)
    rows.append((name, caught))
    print(f"{name}: {caught}", file=sys.stderr, flush=True)

build_it()
width = max((len(name) for name, _ in rows), default=10)
print(f"| {'fault':{width}} | caught by |")
print(f"| {'-' * width} | --- |")
for name, caught in rows:
    print(f"| {name:{width}} | {caught} |")
sys.exit(2 if stale else 1 if missed else 0)
