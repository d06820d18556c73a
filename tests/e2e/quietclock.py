"""A deadline counted in a quiet machine's seconds, as tests/e2e/xlib.sh counts its waits: each moment
by the wall clock counts as much as the machine could give of it, the cores over the load average
(at most 1, at least 1/40), so that a busy machine gets longer by the wall clock and a stuck program
still fails."""
import os
import time


def slowness():
    with open("/proc/loadavg") as f:
        load = float(f.read().split()[0])
    return min(max(load / len(os.sched_getaffinity(0)), 1.0), 40.0)


class Deadline:
    def __init__(self, seconds):
        self.seconds = seconds
        self.used = 0.0
        self.last = time.monotonic()

    def passed(self):
        now = time.monotonic()
        self.used += (now - self.last) / slowness()
        self.last = now
        return self.used >= self.seconds
