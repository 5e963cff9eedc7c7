#!/usr/bin/python3
"""Runs mjhall-host headless and drives it as the activity would: background and foreground by
SIGUSR1, the back key by SIGUSR2, then a stop by SIGTERM. Fails unless the host reports each switch
and stops cleanly within the time limits."""

import os
import signal
import subprocess
import sys
import threading
import time


def main():
    host, writable = sys.argv[1], sys.argv[2]
    proc = subprocess.Popen([host, "--seconds", "30", "--writable", writable],
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    lines = []
    seen = threading.Condition()

    def reader():
        for line in proc.stdout:
            with seen:
                lines.append(line.rstrip("\n"))
                seen.notify_all()

    threading.Thread(target=reader, daemon=True).start()

    def wait_for(text, count=1, limit=10.0):
        deadline = time.monotonic() + limit
        with seen:
            while sum(text in l for l in lines) < count:
                left = deadline - time.monotonic()
                if left <= 0 or proc.poll() is not None:
                    return False
                seen.wait(left)
        return True

    ok = wait_for("mjhall-host: start")
    for sig, text, count in ((signal.SIGUSR1, "mjhall-host: background", 1),
                             (signal.SIGUSR2, None, 0),
                             (signal.SIGUSR1, "mjhall-host: foreground", 1),
                             (signal.SIGUSR1, "mjhall-host: background", 2),
                             (signal.SIGUSR1, "mjhall-host: foreground", 2)):
        if not ok:
            break
        proc.send_signal(sig)
        if text:
            ok = wait_for(text, count)
        else:
            time.sleep(0.1)
    proc.send_signal(signal.SIGTERM)
    try:
        code = proc.wait(timeout=10)
    except subprocess.TimeoutExpired:
        proc.kill()
        code = -1
    ok = ok and code == 0 and wait_for("mjhall-host: stop after", 1, 2.0)
    if not ok:
        print("\n".join(lines))
        print("check_lifecycle: failed (exit %s)" % code)
        return 1
    print("check_lifecycle: background, foreground and back handled; clean stop")
    return 0


if __name__ == "__main__":
    sys.exit(main())
