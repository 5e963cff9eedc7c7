#!/usr/bin/python3
"""Runs mjhall-host headless and drives it as the activity would: background and foreground by
SIGUSR1, the back key by SIGURG (closing the dialog, then opening and closing the lobby's exit
dialog), then a stop by SIGTERM.

The run has no usable transport key, so the client does not connect and the lobby shows the
connection-error dialog; the back key must close it (the host logs that), so the check sees the key
act, not only the process survive it. Fails unless the host reports each step and stops cleanly.

With --exit-by-tap the run ends differently: once the back key has opened the exit dialog, the host's
headless tap presses the dialog's exit button ("--tap" with the button's text), and the Java side's
terminate request must end the process (exit status 0, the stop line naming the request).

usage: check_lifecycle.py MJHALL_HOST WRITABLE_DIR [--exit-by-tap]
"""

import os
import signal
import subprocess
import sys
import tempfile
import threading
import time


# The exit dialog's exit button ("HLS_EXIT_EXITBTN_TITLE" in the package's string table).
EXIT_TITLE = "\u9000\u51fa"


def main():
    host, writable = sys.argv[1], sys.argv[2]
    by_tap = "--exit-by-tap" in sys.argv[3:]
    with tempfile.TemporaryDirectory() as tmp:
        settings = os.path.join(tmp, "no_key.json")
        with open(settings, "w", encoding="utf-8") as f:
            f.write('{"transport_key": ""}\n')
        return run_exit_by_tap(host, writable, settings) if by_tap else run(host, writable, settings)


def start(host, writable, settings, extra):
    proc = subprocess.Popen([host, "--seconds", "30", "--writable", writable, "--settings", settings] + extra,
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    lines = []
    seen = threading.Condition()

    def reader():
        for line in proc.stdout:
            with seen:
                lines.append(line.rstrip("\n"))
                seen.notify_all()

    threading.Thread(target=reader, daemon=True).start()
    return proc, lines, seen


def waiter(proc, lines, seen):
    def wait_for(text, n=1, limit=10.0):
        deadline = time.monotonic() + limit
        with seen:
            while sum(text in l for l in lines) < n:
                left = deadline - time.monotonic()
                if left <= 0 or proc.poll() is not None:
                    return sum(text in l for l in lines) >= n
                seen.wait(left)
        return True

    return wait_for


def run_exit_by_tap(host, writable, settings):
    proc, lines, seen = start(host, writable, settings,
                              ["--tap-after", "RoomScene: exit dialog shown", "--tap", EXIT_TITLE])
    wait_for = waiter(proc, lines, seen)
    steps = [
        (None, "RoomScene: on stage"),
        (signal.SIGURG, "BaseScene: the back key closed the dialog"),
        (signal.SIGURG, "RoomScene: exit dialog shown"),
        (None, "mjhall-host: tapped " + EXIT_TITLE),
        (None, "RoomScene: leaving the application"),
    ]
    ok = wait_for("mjhall-host: start")
    failed = None
    for sig, text in steps:
        if not ok:
            break
        if sig is not None:
            proc.send_signal(sig)
        ok = wait_for(text)
        if not ok:
            failed = text
    try:
        code = proc.wait(timeout=10)
    except subprocess.TimeoutExpired:
        proc.kill()
        code = -1
    ok = ok and code == 0 and wait_for("(terminate request)", 1, 2.0)
    if not ok:
        print("\n".join(lines))
        print("check_lifecycle: failed (exit %s, waiting for %r)" % (code, failed))
        return 1
    print("check_lifecycle: the exit dialog's exit button, pressed by the host's tap, ended the application")
    return 0


def run(host, writable, settings):
    proc, lines, seen = start(host, writable, settings, [])
    wait_for = waiter(proc, lines, seen)

    def count(text):
        with seen:
            return sum(text in l for l in lines)

    steps = [
        (None, "RoomScene: on stage", 1),  # with the connection error's dialog, shown on entry
        (signal.SIGUSR1, "mjhall-host: background", 1),
        (signal.SIGUSR1, "mjhall-host: foreground", 1),
        (signal.SIGURG, "BaseScene: the back key closed the dialog", 1),
        # With no dialog left, the lobby's back key opens its exit dialog and the next press closes it.
        (signal.SIGURG, "RoomScene: exit dialog shown", 1),
        (signal.SIGURG, "RoomScene: exit dialog closed", 1),
        (signal.SIGUSR1, "mjhall-host: background", 2),
        (signal.SIGUSR1, "mjhall-host: foreground", 2),
    ]
    ok = wait_for("mjhall-host: start")
    failed = None
    for sig, text, n in steps:
        if not ok:
            break
        if sig is not None:
            proc.send_signal(sig)
        ok = wait_for(text, n)
        if not ok:
            failed = text
    proc.send_signal(signal.SIGTERM)
    try:
        code = proc.wait(timeout=10)
    except subprocess.TimeoutExpired:
        proc.kill()
        code = -1
    ok = ok and code == 0 and wait_for("mjhall-host: stop after", 1, 2.0)
    # The missing key is said once, in one line naming the setting.
    key_lines = count("transport_key")
    ok = ok and key_lines == 1
    if not ok:
        print("\n".join(lines))
        print("check_lifecycle: failed (exit %s, waiting for %r, %d transport_key lines)" % (code, failed, key_lines))
        return 1
    print("check_lifecycle: background, foreground and the back key handled; clean stop")
    return 0


if __name__ == "__main__":
    sys.exit(main())
