#!/usr/bin/python3
"""The desktop host's cost against its stand-ins: the time from start to the lobby, and the CPU time
per second and peak memory while it rests in the lobby, headless and with the screen drawn.

The idle cost is the difference of two runs that differ only in length, divided by the difference
of their lengths, so that start-up and sign-in cancel out. Run from a build directory's parent:

    /usr/bin/python3 bench/host_cost.py build/bench/host/mjhall-host
"""

import os
import resource
import subprocess
import sys
import tempfile
import time

LOBBY_LINE = "lobby entry reached"


def run(host, args):
    """Runs the host; returns (wall seconds, CPU seconds, peak resident KB of the run)."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.monotonic()
    done = subprocess.run([host, "--standins"] + args, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                          text=True, check=False)
    wall = time.monotonic() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    if done.returncode != 0:
        sys.exit("host failed (%d):\n%s" % (done.returncode, done.stdout[-2000:]))
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return wall, cpu, after.ru_maxrss, done.stdout


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    host = os.path.abspath(sys.argv[1])
    short, long = 10.0, 40.0
    with tempfile.TemporaryDirectory() as tmp:
        writable = os.path.join(tmp, "writable")
        # The first run signs up; the ones measured sign in with the saved account, as every later
        # start on a device does.
        run(host, ["--writable", writable, "--until", LOBBY_LINE, "--seconds", "60"])
        wall, _, _, out = run(host, ["--writable", writable, "--until", LOBBY_LINE, "--seconds", "60"])
        if LOBBY_LINE not in out:
            sys.exit("the host never reached the lobby:\n" + out[-2000:])
        print("start to lobby (saved account, headless): %.2f s" % wall)
        for name, extra in (("headless", []), ("drawn", ["--snapshot", os.path.join(tmp, "shot.png")])):
            _, cpu_short, _, _ = run(host, ["--writable", writable, "--seconds", str(short)] + extra)
            _, cpu_long, peak, _ = run(host, ["--writable", writable, "--seconds", str(long)] + extra)
            per_second = (cpu_long - cpu_short) / (long - short)
            print("idle in the lobby, %-8s: %.2f%% of a core, peak %d MB" % (name, 100 * per_second, peak // 1024))


if __name__ == "__main__":
    main()
