#!/usr/bin/python3
"""The session's pictures against the golden ones: a headless session in a fresh writable folder
(--session --session-shots) writes the lobby, the table mid-hand and the result dialog, and each must
match testing/golden/session_NAME.png. The hand is the same on every run (the dealer's seeded wall, bots
that decide at once, the table waiting for the user's auto-play), played eight times faster than with
bots at 150 ms a move (--time-scale 8, bots at 19 ms). The run is on real time all the same: the
table's clock digits, the time of day on the table and the animations under way may differ, so a
picture matches when at most 4 % of its pixels differ by more than 40 in a channel.
HC_UPDATE_GOLDEN=1 writes the run's pictures as the golden ones.

usage: check_session_goldens.py MJHALL_HOST SOURCE_DIR WORK_DIR
"""

import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_snapshot import read_png, unfilter_rgba  # noqa: E402

NAMES = ["lobby", "table_midhand", "result_dialog"]
TOLERANCE = 40
SHARE = 0.04


def pixels(path):
    width, height, depth, colour, raw = read_png(path)
    if (depth, colour) != (8, 6):
        raise ValueError("%s is not 8-bit RGBA" % path)
    return width, height, unfilter_rgba(width, height, raw)


def differing_share(a, b):
    """The share of pixels, on a grid of every second pixel, that differ by more than TOLERANCE."""
    (wa, ha, ra), (wb, hb, rb) = a, b
    if (wa, ha) != (wb, hb):
        return 1.0
    differ = total = 0
    for y in range(0, ha, 2):
        la, lb = ra[y], rb[y]
        for x in range(0, wa * 4, 8):
            total += 1
            if (abs(la[x] - lb[x]) > TOLERANCE or abs(la[x + 1] - lb[x + 1]) > TOLERANCE or
                    abs(la[x + 2] - lb[x + 2]) > TOLERANCE):
                differ += 1
    return differ / total


def main():
    host, source, work = sys.argv[1], sys.argv[2], sys.argv[3]
    shutil.rmtree(work, ignore_errors=True)
    shots = os.path.join(work, "shots")
    # --check-redraw: the host fails when a frame kept a picture that a change had made stale.
    done = subprocess.run([host, "--standins", "--session", "--check-redraw", "--bot-ms", "19", "--time-scale", "8",
                           "--session-shots", shots, "--writable", os.path.join(work, "writable"), "--seconds", "200"],
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=240)
    if done.returncode != 0:
        sys.stdout.write(done.stdout)
        print("FAILED: the session ended with status %d" % done.returncode)
        return 1
    failures = []
    update = os.environ.get("HC_UPDATE_GOLDEN") == "1"
    for name in NAMES:
        shot = os.path.join(shots, name + ".png")
        golden = os.path.join(source, "testing", "golden", "session_%s.png" % name)
        if not os.path.exists(shot):
            failures.append("no picture %s" % shot)
            continue
        if update:
            shutil.copyfile(shot, golden)
            print("wrote", golden)
            continue
        if not os.path.exists(golden):
            failures.append("no golden %s (HC_UPDATE_GOLDEN=1 makes it)" % golden)
            continue
        share = differing_share(pixels(shot), pixels(golden))
        print("%s: %.2f%% of the pixels differ from the golden one" % (name, 100 * share))
        if share > SHARE:
            failures.append("%s differs from %s in %.1f%% of its pixels (kept as %s)" %
                            (name, golden, 100 * share, shot))
    if failures:
        print("FAILED:\n  " + "\n  ".join(failures))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
