#!/usr/bin/python3
"""Checks mjhall-host's handling of its command line as a new user meets it: --help on standard
output with a line of meaning per option; unknown options, missing values, a snapshot name it cannot
write, a missing package folder and --window without a display are refused with a clear message
before anything runs; and the temporary folder of a --standins run is gone after it.

usage: check_options.py MJHALL_HOST WRITABLE_DIR
"""

import os
import re
import subprocess
import sys

OPTIONS = ("--package", "--writable", "--settings", "--frames", "--seconds", "--window", "--snapshot",
           "--standins", "--offer-update", "--terminate-after", "--time-scale", "--help")


def run(host, args, env=None):
    return subprocess.run([host] + args, capture_output=True, text=True, timeout=60, env=env)


def main():
    host, writable = sys.argv[1], sys.argv[2]
    problems = []

    r = run(host, ["--help"])
    if r.returncode != 0 or r.stderr or not r.stdout.startswith("usage:"):
        problems.append("--help: exit %d, stderr %r" % (r.returncode, r.stderr))
    for option in OPTIONS:
        line = [l for l in r.stdout.splitlines() if re.match(r"\s+%s(\s|$)" % re.escape(option), l)]
        if len(line) != 1 or len(line[0].split()) < 3:
            problems.append("--help does not explain %s" % option)

    no_display = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
    refused = [
        (["--bogus"], None, 2, "unknown option --bogus"),
        (["--bogus", "1"], None, 2, "unknown option --bogus"),
        (["--frames"], None, 2, "--frames needs a value"),
        (["--frames", "ten"], None, 2, "bad frame count ten"),
        (["--seconds", "-1"], None, 2, "bad seconds -1"),
        (["--time-scale", "0"], None, 2, "bad time scale 0 (0.1-10)"),
        (["--time-scale", "11"], None, 2, "bad time scale 11 (0.1-10)"),
        (["--time-scale", "nan"], None, 2, "bad time scale nan (0.1-10)"),
        (["--snapshot", "shot.bmp"], None, 2, ".png, .jpg or .jpeg"),
        (["--snapshot", "png"], None, 2, ".png, .jpg or .jpeg"),
        (["--package", "/nonexistent/package"], None, 1, "no package folder /nonexistent/package"),
        (["--window", "--frames", "1", "--writable", writable], no_display, 1, "--window needs a display"),
    ]
    for args, env, code, text in refused:
        r = run(host, args, env)
        if r.returncode != code or text not in r.stderr or "mjhall-host: start" in r.stdout:
            problems.append("%s: exit %d, stdout %r, stderr %r" % (args, r.returncode, r.stdout[-300:], r.stderr[-300:]))

    # A --standins run without --writable works in a temporary folder and leaves nothing behind.
    r = run(host, ["--standins", "--frames", "5"])
    m = re.search(r"^mjhall-host: start \(package .*, writable (/[^,)]*)", r.stdout, re.M)
    if r.returncode != 0 or not m:
        problems.append("--standins run: exit %d, stdout %r" % (r.returncode, r.stdout[-300:]))
    elif os.path.exists(m.group(1)):
        problems.append("--standins run left its folder %s" % m.group(1))

    for p in problems:
        print("check_options: " + p)
    if problems:
        return 1
    print("check_options: help, refusals and the run folder as expected")
    return 0


if __name__ == "__main__":
    sys.exit(main())
