"""A deadline counted in a quiet machine's seconds, as tests/e2e/xlib.sh counts its waits: each moment
by the wall clock counts as much as the machine could give of it, the cores over the load average
as the cores this process may run on carry it (the machine's load, times how busy those cores are
against how busy all are), at most 1, at least 1/40, so that a busy machine gets longer by the wall
clock, a process pinned to idle cores of a loaded machine waits as on a quiet one, and a stuck
program still fails."""
import os
import time

ALLOWED = os.sched_getaffinity(0)


def cpu_times():
    """(busy, total) clock ticks of the allowed cores, and of all, from /proc/stat."""
    mine = [0, 0]
    every = [0, 0]
    with open("/proc/stat") as f:
        for line in f:
            name, *fields = line.split()
            if not name.startswith("cpu") or name == "cpu":
                continue
            values = [int(v) for v in fields[:8]]
            total = sum(values)
            busy = total - values[3] - values[4]
            every[0] += busy
            every[1] += total
            if int(name[3:]) in ALLOWED:
                mine[0] += busy
                mine[1] += total
    return mine, every


def slowness(since):
    with open("/proc/loadavg") as f:
        load = float(f.read().split()[0])
    (mb, mt), (ab, at) = cpu_times()
    (mb0, mt0), (ab0, at0) = since
    share = 1.0
    if mt > mt0 and at > at0 and ab > ab0:
        share = ((mb - mb0) / (mt - mt0)) / max((ab - ab0) / (at - at0), 1e-3)
    cores = sum(1 for _ in open("/proc/stat") if _.startswith("cpu") and _[3].isdigit())
    return min(max(load * share / cores, 1.0), 40.0)


class Deadline:
    def __init__(self, seconds):
        self.seconds = seconds
        self.used = 0.0
        self.last = time.monotonic()
        self.since = cpu_times()

    def passed(self):
        now = time.monotonic()
        self.used += (now - self.last) / slowness(self.since)
        self.last = now
        return self.used >= self.seconds
