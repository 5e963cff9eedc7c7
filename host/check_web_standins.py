#!/usr/bin/python3
"""The web stand-ins of the main command.

The splash at start-up: a first run against the stand-ins fetches the splash description and its
picture from the static-content stand-in and shows none; a second run in the same writable folder
shows the kept picture over the loading scene and fetches the description again. The activity
scene: in a third run (signed in with the saved account) the lobby's activity button opens the
activity scene, whose web view loads the signed page list from the activity stand-in over https. In a
fourth, the help button opens the help scene on its feedback page, whose panel asks the feedback
stand-in for the conversation.

usage: check_web_standins.py HOST WRITABLE_DIR
"""

import os
import shutil
import subprocess
import sys


def run(host, writable, *extra):
    cmd = [host, "--standins", "--writable", writable] + list(extra)
    done = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=90)
    return done.returncode, done.stdout.decode("utf-8", "replace")


def main(argv):
    host, writable = argv[1], argv[2]
    shutil.rmtree(writable, ignore_errors=True)
    os.makedirs(writable)
    code, first = run(host, writable, "--until", "lobby entry reached", "--seconds", "40")
    if code != 0 or "lobby entry reached" not in first:
        print(first)
        print("FAIL: the first run did not reach the lobby")
        return 1
    if "Splash: shown" in first:
        print("FAIL: a first run has no kept splash to show")
        return 1
    picture = os.path.join(writable, "splash", "splash_local.png")
    if not os.path.isfile(picture) or not os.path.isfile(os.path.join(writable, "splash.json")):
        print("FAIL: the description and picture were not kept")
        return 1
    code, second = run(host, writable, "--frames", "30")
    if code != 0 or "Splash: shown over the loading scene for 2 s" not in second:
        print(second)
        print("FAIL: the second run did not show the kept splash")
        return 1
    code, third = run(host, writable, "--tap-after", "lobby entry reached", "--tap", "room_activity_normal.png",
                      "--until", "onLodingFinished", "--seconds", "40")
    if code != 0 or "onLodingFinished:https://127.0.0.1:" not in third or "/MobileGameActivity/Activities?" not in third:
        print(third)
        print("FAIL: the activity button did not open the signed page list over https")
        return 1
    if "response failed" in third:
        print(third)
        print("FAIL: a request of the lobby to the activity host failed")
        return 1
    # The help button sits in the bottom row's "more" panel.
    code, fourth = run(host, writable, "--tap-after", "lobby entry reached", "--tap", "room_more_normal.png",
                       "--tap", "room_help_normal.png",
                       "--until", "feedback post data: &action=get_list", "--seconds", "40")
    if code != 0 or "feedback post data: &action=get_list" not in fourth:
        print(fourth)
        print("FAIL: the help button did not open the feedback panel")
        return 1
    print("splash kept by the first run and shown by the second; the activity scene and the feedback "
          "panel opened from the lobby")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
