#!/usr/bin/python3
"""A failure journey, headless against the stand-ins: the hall fails (--fault) and heals, and the host
plays the user who presses OK on every dialog (--press-ok). The journey passes when the client
showed a dialog while the hall was failing, never waited silently past the client's own limits, and
reached the lobby again after the hall healed; the host is then stopped and must exit with status 0.

game-drop plays the whole session (--session) and loses the game server mid-hand: the journey passes
when the client re-entered the hand after the server came back, the user played on (a throw after
the re-entry), the hand ended and the session went back to the lobby and out with status 0.

usage: check_failures.py MJHALL_HOST WRITABLE_DIR KIND[:SECONDS]
"""

import shutil
import signal
import subprocess
import sys
import threading
import time

LOBBY = "lobby entry reached"
DIALOG = '": OK pressed'
HEALED = "mjhall-host: fault healed"
GONE = "mjhall-host: fault: the hall goes away"
GAME_GONE = "mjhall-host: fault: the game server goes away"
SESSION = "mjhall-host: session: "
# After the game server came back, in this order.
GAME_JOURNEY = [SESSION + "re-entered the hand", SESSION + "you throw", SESSION + "hand ended: ",
                SESSION + "back in the lobby", "(terminate request)"]


def main():
    host, writable, fault = sys.argv[1], sys.argv[2], sys.argv[3]
    kind = fault.split(":")[0]
    shutil.rmtree(writable, ignore_errors=True)
    # The hand at twice the engine's pace (auto-play every 1.5 s) with quick bots takes under a minute;
    # the reconnection attempts come at half their seconds, so the fault's seconds must stay below 2.5.
    session = ["--session", "--bot-ms", "60", "--time-scale", "2"] if kind == "game-drop" else []
    seconds = "120" if kind == "game-drop" else "90"
    proc = subprocess.Popen([host, "--standins", "--writable", writable, "--fault", fault, "--press-ok",
                             "--seconds", seconds] + session,
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    lines = []
    changed = threading.Condition()

    def reader():
        for line in proc.stdout:
            print(line, end="", flush=True)
            with changed:
                lines.append(line.rstrip("\n"))
                changed.notify_all()
        with changed:
            changed.notify_all()

    reading = threading.Thread(target=reader, daemon=True)
    reading.start()

    def index(text, start=0):
        for i in range(start, len(lines)):
            if text in lines[i]:
                return i
        return -1

    def game_journey_done():
        at = index(GAME_GONE)
        if at < 0 or index(HEALED, at) < 0:
            return False
        at = index(HEALED, at)
        for text in GAME_JOURNEY:
            at = index(text, at)
            if at < 0:
                return False
        return True

    def journey_done():
        if kind == "game-drop":
            return game_journey_done()
        # The fault first: for hall-drop the lobby before the hall went away does not count.
        start = index(GONE) if kind == "hall-drop" else 0
        if start < 0:
            return False
        healed = index(HEALED, start)
        return healed >= 0 and index(LOBBY, healed) >= 0

    deadline = time.monotonic() + int(seconds) - 5
    with changed:
        while not journey_done() and proc.poll() is None and time.monotonic() < deadline:
            changed.wait(timeout=1)
        done = journey_done()
        snapshot = list(lines)
    proc.send_signal(signal.SIGTERM)
    status = proc.wait(timeout=30)

    if kind == "game-drop":
        reading.join(timeout=10)  # the last lines of a host that stopped by itself
        with changed:
            done = game_journey_done()
        if not done or status != 0:
            print("FAILED (%s): %s" % (fault, "the hand was not re-entered and played to its end"
                                       if not done else "exit status %d" % status))
            return 1
        print("journey %s: the hand re-entered after the game server came back and played to its end" % fault)
        return 0
    start = next((i for i, l in enumerate(snapshot) if GONE in l), 0) if kind == "hall-drop" else 0
    healed = next((i for i, l in enumerate(snapshot) if HEALED in l), len(snapshot))
    dialogs = [l for l in snapshot[start:healed] if DIALOG in l]
    failures = []
    if not done:
        failures.append("the lobby was not reached after the hall healed")
    if not dialogs:
        failures.append("no dialog while the hall was failing")
    if status != 0:
        failures.append("exit status %d" % status)
    if failures:
        print("FAILED (%s): %s" % (fault, "; ".join(failures)))
        return 1
    print("journey %s: %d dialog(s) during the fault, the lobby after it heals" % (fault, len(dialogs)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
