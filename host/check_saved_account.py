#!/usr/bin/python3
"""Runs the desktop host twice against its stand-ins with the same writable folder.

usage: check_saved_account.py HOST WRITABLE

The folder is emptied first. The first run is a fresh installation: the lobby signs up quickly, logs
in with the new account and reaches the lobby. The second run logs in with the account the first
one saved, without a new sign-up, and reaches the lobby."""

import shutil
import subprocess
import sys

ENTRY = "RoomScene: lobby entry reached"


def run(host, writable):
    done = subprocess.run([host, "--standins", "--until", ENTRY, "--seconds", "40", "--writable", writable],
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=60)
    out = done.stdout.decode("utf-8", "replace")
    sys.stdout.write(out)
    if done.returncode != 0:
        raise SystemExit("the host ended with status %d" % done.returncode)
    return out


def expect(out, run_name, present, absent):
    for text in present:
        if text not in out:
            raise SystemExit("%s: the output lacks '%s'" % (run_name, text))
    for text in absent:
        if text in out:
            raise SystemExit("%s: the output has '%s'" % (run_name, text))


def main():
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    host, writable = sys.argv[1], sys.argv[2]
    shutil.rmtree(writable, ignore_errors=True)
    first = run(host, writable)
    expect(first, "first run", ["RoomScene: quick sign-up", "RoomScene: logging in (new account)", ENTRY],
           ["RoomScene: logging in (saved account)"])
    second = run(host, writable)
    expect(second, "second run", ["RoomScene: logging in (saved account)", ENTRY],
           ["RoomScene: quick sign-up"])
    print("both runs reached the lobby; the second with the saved account")


if __name__ == "__main__":
    main()
