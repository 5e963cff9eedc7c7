#!/usr/bin/python3
"""The placeholder-art check against a package copy with faults put in: a PNG with one pixel changed,
a JPEG picture with a box painted over, a sheet with another frame rectangle, and a missing picture
must each be reported; another encoding of the same pixels must not be."""

import io
import os
import shutil
import subprocess
import sys
import tempfile

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import gen_placeholder_art as art  # noqa: E402


def check(root):
    r = subprocess.run([sys.executable, os.path.join(HERE, "gen_placeholder_art.py"), "--out", root, "--check"],
                       capture_output=True, text=True)
    return r.returncode, r.stdout


def main():
    import json
    with open(os.path.join(HERE, "placeholder_art.json")) as f:
        files = art.build(json.load(f))
    pngs = sorted(r for r in files if r.endswith(".png"))
    jpgs = sorted(r for r in files if r.endswith(".jpg"))
    plists = sorted(r for r in files if r.endswith(".plist"))
    problems = []
    with tempfile.TemporaryDirectory() as tmp:
        art.write(files, tmp)
        # The same pixels written by another encoder setting: still a match.
        again = Image.open(os.path.join(tmp, pngs[0]))
        again.save(os.path.join(tmp, pngs[0]), "PNG", compress_level=1)
        jpg = Image.open(os.path.join(tmp, jpgs[0])).convert("RGB")
        jpg.save(os.path.join(tmp, jpgs[0]), "JPEG", quality=95)
        code, out = check(tmp)
        if code != 0:
            problems.append("re-encoded files were reported: %s" % out)

        changed_png, changed_jpg, missing = pngs[1], jpgs[0], pngs[2]
        img = Image.open(os.path.join(tmp, changed_png)).convert("RGBA")
        x, y = img.width // 2, img.height // 2
        r, g, b, a = img.getpixel((x, y))
        img.putpixel((x, y), ((r + 128) % 256, g, b, a))
        img.save(os.path.join(tmp, changed_png))
        img = Image.open(os.path.join(tmp, changed_jpg)).convert("RGB")
        img.paste((0, 0, 0), (0, 0, img.width // 8, img.height // 8))
        img.save(os.path.join(tmp, changed_jpg), "JPEG", quality=80)
        os.remove(os.path.join(tmp, missing))
        path = os.path.join(tmp, plists[0])
        with open(path, encoding="utf-8") as f:
            text = f.read()
        with open(path, "w", encoding="utf-8") as f:
            f.write(text.replace("<string>{{0,0},", "<string>{{1,0},", 1))
        code, out = check(tmp)
        for rel in (changed_png, changed_jpg, missing, plists[0]):
            if code == 0 or rel not in out:
                problems.append("%s not reported: %s" % (rel, out.strip()))
    for p in problems:
        print("test_placeholder_check: " + p)
    if problems:
        return 1
    print("test_placeholder_check: re-encoding passes; a changed pixel, picture, rectangle and a missing file fail")
    return 0


if __name__ == "__main__":
    sys.exit(main())
