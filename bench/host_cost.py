#!/usr/bin/python3
"""The desktop host's cost against its stand-ins: the time from start to the lobby, and the CPU time
per second and peak memory while it rests in the lobby (with the announcement's ticker scrolling, and
without an announcement, when nothing moves) and while a hand runs, headless and with the screen drawn;
in the lobby also with the window on a virtual X display (xvfb-run, when installed), where the figure
holds the display server's share too.

The idle cost is the difference of two runs that differ only in length, divided by the difference
of their lengths, so that start-up and sign-in cancel out. The cost while a hand runs is read from the
process's own CPU clock (/proc/PID/stat) at the session's "hand started" and "hand ended" lines
(--session: the stand-in's bots at their paced 0.8 s a move, the client's auto-play every third
second), divided by the wall time between them; its peak memory is that of the whole session. Both
include the stand-ins' threads, which run inside the host. Run from a build directory's parent:

    /usr/bin/python3 bench/host_cost.py build/bench/host/mjhall-host
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

LOBBY_LINE = "lobby entry reached"


def run(host, args, prefix=()):
    """Runs the host (under prefix, a command that starts it); returns (wall seconds, CPU seconds of the
    host and whatever prefix started, peak resident KB of the run, output)."""
    start = time.monotonic()
    with tempfile.TemporaryFile(mode="w+") as out:
        proc = subprocess.Popen(list(prefix) + [host, "--standins"] + args, stdout=out, stderr=subprocess.STDOUT,
                                text=True)
        # This run's own usage (and its waited-for children's, such as xvfb-run's), not that of every
        # child so far, as getrusage(RUSAGE_CHILDREN) would give.
        _, status, usage = os.wait4(proc.pid, 0)
        proc.returncode = os.waitstatus_to_exitcode(status)
        wall = time.monotonic() - start
        out.seek(0)
        output = out.read()
    if proc.returncode != 0:
        sys.exit("host failed (%d):\n%s" % (proc.returncode, output[-2000:]))
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss, output


def hand_cost(host, writable, extra):
    """Plays a session; returns (CPU seconds per second between the hand's start and end, peak KB)."""
    ticks = os.sysconf("SC_CLK_TCK")
    proc = subprocess.Popen([host, "--standins", "--session", "--writable", writable, "--seconds", "300"] + extra,
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)

    def cpu():
        with open("/proc/%d/stat" % proc.pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / ticks  # utime, stime

    marks = {}
    tail = []
    for line in proc.stdout:
        tail = (tail + [line])[-40:]
        for name in ("hand started", "hand ended"):
            if name not in marks and ("session: " + name) in line:
                marks[name] = (time.monotonic(), cpu())
    _, status, usage = os.wait4(proc.pid, 0)
    proc.returncode = os.waitstatus_to_exitcode(status)
    if proc.returncode != 0 or len(marks) != 2:
        sys.exit("the session did not play a hand (%d):\n%s" % (proc.returncode, "".join(tail)))
    (t0, c0), (t1, c1) = marks["hand started"], marks["hand ended"]
    return (c1 - c0) / (t1 - t0), t1 - t0, usage.ru_maxrss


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
        modes = [("headless", [], ()), ("drawn", ["--snapshot", os.path.join(tmp, "shot.png")], ())]
        xvfb = shutil.which("xvfb-run")
        if xvfb:
            modes.append(("window", ["--window"], (xvfb, "-a", "-s", "-screen 0 1280x720x24")))
        # The stand-ins' announcement scrolls a ticker across the lobby one point a frame, so that lobby
        # changes every frame; without it nothing moves and its picture stands still.
        for lobby, quiet in (("with its ticker", []), ("at rest (no ticker)", ["--no-announcement"])):
            for name, extra, prefix in modes:
                args = ["--writable", writable] + quiet + extra
                _, cpu_short, _, _ = run(host, args + ["--seconds", str(short)], prefix)
                _, cpu_long, peak, out = run(host, args + ["--seconds", str(long)], prefix)
                per_second = (cpu_long - cpu_short) / (long - short)
                drawn = [line for line in out.splitlines() if "the screen was drawn in" in line]
                print("idle in the lobby %s, %-8s: %.2f%% of a core, peak %d MB%s" %
                      (lobby, name, 100 * per_second, peak // 1024,
                       (" (" + drawn[-1].split(": ", 1)[1] + ")") if drawn else ""))
        for name, extra in (("headless", []), ("drawn", ["--snapshot", os.path.join(tmp, "hand.png")])):
            per_second, seconds, peak = hand_cost(host, writable, extra)
            print("a hand running, %-8s: %.2f%% of a core over its %.0f s, peak %d MB" %
                  (name, 100 * per_second, seconds, peak // 1024))


if __name__ == "__main__":
    main()
