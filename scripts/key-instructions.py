#!/usr/bin/env python3
"""Instructions and glyph runs drawn per key from bench_typing's callgrind dumps, by where the key
falls on its line, beside the goals. Usage: key-instructions.py DUMP-FILE..."""
import re
import statistics
import sys

GLYPH_RUN = "QPainter::drawGlyphRun("


def read_dump(path):
    """The key's place, its instruction total and the calls made to QPainter::drawGlyphRun."""
    trigger = total = None
    names = {}
    runs = 0
    callee = None
    with open(path, errors="replace") as dump:
        for line in dump:
            m = re.match(r"desc: Trigger: Client Request: (?:key|tick) (\w+) (\d+) (\d+)", line)
            if m:
                trigger = m.group(1)
                continue
            m = re.match(r"(?:summary|totals): (\d+)", line)
            if m:
                total = int(m.group(1))
                continue
            # Function names are written once, then referred to by their number.
            m = re.match(r"c?fn=\((\d+)\)(?: (.*))?", line)
            if m:
                if m.group(2):
                    names[m.group(1)] = m.group(2)
                callee = names.get(m.group(1), "") if line.startswith("cfn=") else None
                continue
            m = re.match(r"calls=(\d+)", line)
            if m and callee is not None and GLYPH_RUN in callee:
                runs += int(m.group(1))
    return trigger, total, runs


keys = {}
glyph_runs = {}
for path in sys.argv[1:]:
    trigger, total, runs = read_dump(path)
    if trigger and total is not None:
        keys.setdefault(trigger, []).append(total)
        glyph_runs.setdefault(trigger, []).append(runs)

if not keys:
    sys.exit("key-instructions: no key dumps found")
typing = [n for where in ("first", "middle", "last") for n in keys.get(where, [])]
typed_runs = [n for where in ("first", "middle", "last") for n in glyph_runs.get(where, [])]


def p99(values):
    return sorted(values)[min(len(values) - 1, len(values) * 99 // 100)]


print(f"{'instructions per key':40} {'median':>10} {'p99':>10} {'max':>10} {'goal':>16}")
print(f"{'  every key but the last of a line':40} {statistics.median(typing):10.0f} {p99(typing):10.0f} "
      f"{max(typing):10.0f} {'<= 45 k / 50 k':>16}")
for where, name in (("first", "first 20 columns"), ("middle", "columns between"), ("last", "last 20 columns")):
    if keys.get(where):
        print(f"{'  ' + name:40} {statistics.median(keys[where]):10.0f} {p99(keys[where]):10.0f} "
              f"{max(keys[where]):10.0f}")
if keys.get("first") and keys.get("last"):
    ratio = statistics.median(keys["last"]) / statistics.median(keys["first"])
    print(f"{'  last 20 / first 20':40} {ratio:10.3f} {'':10} {'':10} {'<= 1.05':>16}")
if keys.get("advance"):
    print(f"{'  the key that completes a line':40} {statistics.median(keys['advance']):10.0f} "
          f"{p99(keys['advance']):10.0f} {max(keys['advance']):10.0f} {'<= 1 M':>16}")
if keys.get("caption"):
    print(f"{'  the tick that shows a key in the caption':40} {statistics.median(keys['caption']):10.0f} "
          f"{p99(keys['caption']):10.0f} {max(keys['caption']):10.0f} {'<= the key':>16}")
print(f"{'glyph runs drawn per key':40} {statistics.median(typed_runs):10.0f} {p99(typed_runs):10.0f} "
      f"{max(typed_runs):10.0f} {'1':>16}")
print(f"{'  mean over the keys (a space draws none)':40} {statistics.mean(typed_runs):10.2f}")
print(f"({sum(len(v) for k, v in keys.items() if k != 'caption')} keys counted)")
