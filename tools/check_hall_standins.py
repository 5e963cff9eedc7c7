#!/usr/bin/python3
"""Checks the hall_standins program: --help lists every option on standard output and exits 0; bad
options are refused with the reason and the usage; and the command docs/hall_standins.md gives
starts the stand-ins where the package's own server list points the client, for the package's game.

usage: check_hall_standins.py HALL_STANDINS SOURCE_ROOT
"""

import json
import os
import re
import shlex
import subprocess
import sys

OPTIONS = ("--settings", "--hall-port", "--room-port", "--game-port", "--game-id", "--seconds")
REFUSED = (
    ["--hall-port"],                 # no value
    ["--hall-port", "abc"],          # not a number
    ["--hall-port", "70000"],        # out of range
    ["--hall-port", "-1"],
    ["--room-port", "31629x"],
    ["--room-port", ""],
    ["--game-port", "65536"],
    ["--game-id", "x"],
    ["--seconds"],
    ["--seconds", "-3"],
    ["--bogus"],
    ["--bogus", "1"],
)


def run(tool, args, cwd=None):
    return subprocess.run([tool] + args, cwd=cwd, capture_output=True, text=True, timeout=20)


def main():
    tool, root = sys.argv[1], sys.argv[2]
    problems = []

    r = run(tool, ["--help"])
    if r.returncode != 0 or r.stderr or not r.stdout.startswith("usage:"):
        problems.append("--help: exit %d, stderr %r" % (r.returncode, r.stderr))
    for option in OPTIONS:
        line = [l for l in r.stdout.splitlines() if l.strip().startswith(option + " ")]
        if len(line) != 1 or len(line[0].split()) < 3:
            problems.append("--help does not explain %s" % option)

    for args in REFUSED:
        r = run(tool, args)
        if r.returncode != 2 or "usage:" not in r.stderr or "hall_standins: " not in r.stderr or r.stdout:
            problems.append("%s: exit %d, stdout %r, stderr %r" % (args, r.returncode, r.stdout, r.stderr))

    # The documented command, against the package.
    with open(os.path.join(root, "docs", "hall_standins.md"), encoding="utf-8") as f:
        commands = [l.strip() for l in f if re.match(r"    \S*hall_standins --", l)]
    with open(os.path.join(root, "tools", "package_server_lists.json"), encoding="utf-8") as f:
        listed = json.load(f)["GameHall.hsl"][0]
    with open(os.path.join(root, "res", "mconfig.json"), encoding="utf-8") as f:
        game_id = json.load(f)["mconfig"]["appversioninfo"]["gameid"]
    if len(commands) != 1:
        problems.append("docs/hall_standins.md gives %d hall_standins commands" % len(commands))
    else:
        words = shlex.split(commands[0])
        given = dict(zip(words[1::2], words[2::2]))
        if words[0] != "build/release/tools/hall_standins":
            problems.append("the documented program %s is not what scripts/dev.sh run builds" % words[0])
        if given.get("--hall-port") != str(listed["port"] + 1000) or listed["host"] != "127.0.0.1":
            problems.append("documented hall port %s, the package list points at %s:%d"
                            % (given.get("--hall-port"), listed["host"], listed["port"] + 1000))
        if given.get("--game-id") != str(game_id):
            problems.append("documented game id %s, the package's is %d" % (given.get("--game-id"), game_id))
        # As written, on ports of its own, for no time at all.
        args = words[1:]
        for option in ("--hall-port", "--room-port", "--game-port"):
            if option in args:
                args[args.index(option) + 1] = "0"
        r = run(tool, args + ["--seconds", "0"], cwd=root)
        if r.returncode != 0 or not re.search(r"^hall 127\.0\.0\.1:\d+ \(list port -?\d+\), room 127\.0\.0\.1:\d+\b",
                                              r.stdout, re.M):
            problems.append("documented command: exit %d, stdout %r, stderr %r" % (r.returncode, r.stdout, r.stderr))

    for p in problems:
        print("check_hall_standins: " + p)
    if problems:
        return 1
    print("check_hall_standins: options and the documented command agree with the package")
    return 0


if __name__ == "__main__":
    sys.exit(main())
