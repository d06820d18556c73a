#!/usr/bin/env python3
"""Instructions per key from bench_typing's callgrind dumps, by where the key falls on its line,
beside the goals. Usage: key-instructions.py DUMP-FILE..."""
import re
import statistics
import sys

keys = {}
for path in sys.argv[1:]:
    trigger = total = None
    with open(path, errors="replace") as dump:
        for line in dump:
            m = re.match(r"desc: Trigger: Client Request: key (\w+) (\d+) (\d+)", line)
            if m:
                trigger = m.group(1)
            m = re.match(r"(?:summary|totals): (\d+)", line)
            if m:
                total = int(m.group(1))
    if trigger and total is not None:
        keys.setdefault(trigger, []).append(total)

if not keys:
    sys.exit("key-instructions: no key dumps found")
typing = [n for where in ("first", "middle", "last") for n in keys.get(where, [])]
def p99(values):
    return sorted(values)[min(len(values) - 1, len(values) * 99 // 100)]


print(f"{'instructions per key':40} {'median':>10} {'p99':>10} {'max':>10} {'goal':>16}")
print(f"{'  every key but the last of a line':40} {statistics.median(typing):10.0f} {p99(typing):10.0f} "
      f"{max(typing):10.0f} {'<= 80 k':>16}")
for where, name in (("first", "first 20 columns"), ("middle", "columns between"), ("last", "last 20 columns")):
    if keys.get(where):
        print(f"{'  ' + name:40} {statistics.median(keys[where]):10.0f} {p99(keys[where]):10.0f} "
              f"{max(keys[where]):10.0f}")
if keys.get("first") and keys.get("last"):
    ratio = statistics.median(keys["last"]) / statistics.median(keys["first"])
    print(f"{'  last 20 / first 20':40} {ratio:10.2f} {'':10} {'':10} {'<= 1.25':>16}")
if keys.get("advance"):
    print(f"{'  the key that completes a line':40} {statistics.median(keys['advance']):10.0f} "
          f"{p99(keys['advance']):10.0f} {max(keys['advance']):10.0f} {'<= 1 M':>16}")
print(f"({sum(len(v) for v in keys.values())} keys counted)")
