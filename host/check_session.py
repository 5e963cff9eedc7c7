#!/usr/bin/python3
"""The whole session headless against the stand-ins (mjhall-host --standins --session), run twice
with one writable folder. Each run must show the milestones in their order (the hall connected, signed
in, a room entered, a seat at the table, the hand started, at least one throw of the user, the hand's
end, back in the lobby) and leave through the exit dialog with status 0; one line for each win of the
hand, which plays on after a win (at most three, distinct chairs, before its end); the scores the client
received must equal the settlement reference's for the same hand. The first run signs up quickly,
the second signs in with the saved account.

usage: check_session.py MJHALL_HOST WRITABLE_DIR [host options...]
"""

import re
import shutil
import subprocess
import sys

PREFIX = "mjhall-host: session: "
# Milestones in their order: a pattern each, matched against the text after PREFIX.
MILESTONES = [
    r"connected to the hall at 127\.0\.0\.1:\d+$",
    r"signed in as \S+ \(user \d+, [^)]+\)$",
    r"entered room \d+ \(.+\)$",
    r"seated at table \d+ chair [0-3]$",
    r"hand started$",
    r"you throw \d[WTB]$",
    r"settlement reference: ",
    r"hand ended: ",
    r"result dialog shown$",
    r"back in the lobby$",
    r"leaving through the exit dialog$",
]
WIN = re.compile(r"^chair ([0-3])( \(you\))? won (self-drawn|on the discard of chair [0-3]|"
                 r"by robbing the kong of chair [0-3]) with \d[WTB]$")
SCORES = re.compile(r"^chair 0( \(you\))? silver [+-]\d+ fee \d+ score [+-]\d+(, chair [1-3]( \(you\))? silver [+-]\d+ fee \d+ score [+-]\d+){3}$")


def run(host, writable, extra):
    done = subprocess.run([host, "--standins", "--session", "--writable", writable, "--seconds", "240"] + extra,
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=280)
    sys.stdout.write(done.stdout)
    return done.returncode, done.stdout.splitlines()


def check(status, lines, source):
    failures = []
    said = [l[len(PREFIX):] for l in lines if l.startswith(PREFIX)]
    at = 0
    for pattern in MILESTONES:
        found = next((i for i in range(at, len(said)) if re.search(pattern, said[i])), -1)
        if found < 0:
            failures.append("milestone /%s/ missing after %r" % (pattern, said[at - 1] if at else "the start"))
            break
        at = found + 1
    # The wins of the first hand, told as they happen.
    start = next((i for i, s in enumerate(said) if s == "hand started"), 0)
    settled = next((i for i, s in enumerate(said) if s.startswith("settlement reference: ")), len(said))
    wins = [s for s in said[start:settled] if " won " in s]
    if not 1 <= len(wins) <= 3 or any(not WIN.match(s) for s in wins):
        failures.append("win lines %r: one to three expected, in the form chair N won ... with TILE" % wins)
    elif len({WIN.match(s).group(1) for s in wins}) != len(wins):
        failures.append("a chair won twice: %r" % wins)
    reference = [s[len("settlement reference: "):] for s in said if s.startswith("settlement reference: ")]
    ended = [s[len("hand ended: "):] for s in said if s.startswith("hand ended: ")]
    if not ended or any(not SCORES.match(s) for s in ended):
        failures.append("no scores line of the hand's end in the expected form")
    if ended != reference[:len(ended)] or len(ended) != len(reference):
        failures.append("scores %r differ from the settlement reference's %r" % (ended, reference))
    signed = [s for s in said if s.startswith("signed in as ")]
    if not signed or source not in signed[0]:
        failures.append("not signed in with the %s" % source)
    if not any(l == "mjhall-host: stop after %s" % l.split("stop after ")[-1] and "(terminate request)" in l
               for l in lines):
        failures.append("the host did not stop through the terminate request")
    if status != 0:
        failures.append("exit status %d" % status)
    return failures


def main():
    host, writable, extra = sys.argv[1], sys.argv[2], sys.argv[3:]
    shutil.rmtree(writable, ignore_errors=True)
    failures = []
    for number, source in ((1, "new account"), (2, "saved account")):
        status, lines = run(host, writable, extra)
        failures += ["run %d: %s" % (number, f) for f in check(status, lines, source)]
    if failures:
        print("FAILED:\n  " + "\n  ".join(failures))
        return 1
    print("two whole sessions: milestones in order, scores as the settlement reference's, the saved account")
    return 0


if __name__ == "__main__":
    sys.exit(main())
