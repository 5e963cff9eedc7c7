#!/ usr / bin / python3
"""Golden tile positions for the tile sprite layout test.

Reads the package's tile sheet (res/game/game_card_all_new.plist) for the frame sizes and computes,
from the layout formulas of the tile positions (wall, standing hand, meld groups, thrown tile,
discards, laid-down hand), where a tile lands and its drawing order, for a set of tiles on two
screens. Writes one line per tile:

    frameW frameH area seat index count kind claim orientation faceUp scale  x y z

(z is -1 where the position does not set the drawing order). Run with --check to compare with the
committed file instead of writing it.
"""

import math
import os
import re
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
SHEET = os.path.join(ROOT, "res", "game", "game_card_all_new.plist")
OUT = os.path.join(HERE, "tile_layout_golden.txt")
CONTENT_SCALE = 480.0 / 720.0
DESIGN = (1280.0, 720.0)


def frame_sizes():
    text = open(SHEET, encoding="utf-8").read()
    sizes = {}
    for name, w, h in re.findall(r"<key>([^<]+\.png)</key>\s*<dict>.*?<key>sourceSize</key><string>\{(\d+),(\d+)\}",
                                 text, re.S):
        sizes[name] = (int(w) / CONTENT_SCALE, int(h) / CONTENT_SCALE)
    return sizes


def f32(x):
    """x rounded to single precision, as the view computes its sizes."""
    return struct.unpack("f", struct.pack("f", x))[0]


def visible(frame):
    """The visible rectangle of the design on the frame (no border: the larger scale fills it)."""
    fw, fh = frame
    s = max(f32(fw / DESIGN[0]), f32(fh / DESIGN[1]))
    vw, vh = f32(fw / s), f32(fh / s)
    left, bottom = f32((DESIGN[0] - vw) / 2), f32((DESIGN[1] - vh) / 2)
    return dict(left=left, bottom=bottom, right=f32(left + vw), top=f32(bottom + vh), cx=f32(left + vw / 2),
                cy=f32(bottom + vh / 2), W=vw, H=vh)


def base_frame(t):
    """The frame the tile itself shows, by area, seat and state."""
    area, seat, kind, o = t["area"], t["seat"], t["kind"], t["orientation"]
    if area == 1:
        return "deal02.png" if seat in (0, 2) else "deal13.png"
    if area == 2:
        if kind == 0:
            return "side%d.png" % seat if seat < 3 else "hand_normal_base.png"
        if t["faceUp"]:
            return "middle02_base.png" if o in (0, 2) else "middle13_base.png"
        return "back13.png" if seat in (1, 3) else "back02.png"
    if area in (5, 7):
        return "middle02_base.png" if seat in (0, 2) else "middle13_base.png"
    if area == 6:
        return "showout_base.png"
    raise ValueError(area)

def lengths(scale, frame_h):
    small = frame_h <= 320

    def L(b):
        if small:
            b = {78: 76, 114: 112, 53: 49}.get(b, b)
        return int(scale * b)

    return L


def position(t, frame, sizes):
    v = visible(frame)
    w, h = sizes[base_frame(t)]
    s = t["scale"]
    L = lengths(s, frame[1])
    n, k, g, c = t["count"], t["index"], t["count"], t["claim"]
    seat, area = t["seat"], t["area"]
    ws2, hs2 = w * s / 2, h * s / 2
    left, right, top, bottom, W, H = v["left"], v["right"], v["top"], v["bottom"], v["W"], v["H"]
    if area == 1:
        mx = math.trunc((W - (n // 2) * L(26) - 2 * L(36)) / 2)
        my = math.trunc((H - (n // 2) * L(21) - 2 * L(9)) / 2)
        q = k // 2
        even, odd = k % 2 == 0, k % 2 == 1
        if seat == 0:
            return left + mx + w / 2, bottom + my + 35 + q * L(21) + h / 2 + (L(9) if even else 0), -1
        if seat == 1:
            return left + mx + L(36) + q * L(26) + w / 2, top - my + 35 - h / 2 - (L(9) if odd else 0), -1
        if seat == 2:
            return right - mx - w / 2, top - my + 35 - q * L(21) - h / 2 - (L(9) if odd else 0), -1
        return right - mx - L(36) - q * L(26) - w / 2, bottom + my + 35 + h / 2 + (L(9) if even else 0), -1
    if area == 2 and t["kind"] == 0:
        gap = k != 0
        if seat == 0:
            return left + 100 + w / 2, bottom + 176 + k * L(28) + h / 2 + (12 if gap else 0), 2400 - k
        if seat == 1:
            B = 130 if frame[0] / frame[1] < 1.66 and frame[0] > 532 else 210
            return left + B + 10 + k * L(53) + w / 2 + (10 if gap else 0), top - 16 - h / 2, 2400 + k
        if seat == 2:
            return right - 100 - w / 2, top - 72 - k * L(28) - h / 2 - (12 if gap else 0), 2400 + k
        return right - (W - (n * L(78) + 12)) / 2 - k * L(78) - w / 2 - (12 if gap else 0), bottom + 50 + h / 2, 2800 - k
    if area == 2:
        P = math.trunc(f32({0: top - 60, 1: right - 248, 2: bottom + 160}.get(seat, left + 100)))
        if seat in (0, 2):
            D = 2 * L(35) + L(50)
            if c == 0:
                o = [0, L(50), L(50) + L(35), L(50) - L(15) if seat == 0 else L(50) + L(15)][k]
            else:
                o = k * L(35) if k < 3 else (L(35) - L(15) if seat == 0 else L(35) + L(15))
        else:
            D = 2 * L(44) + L(60)
            o = [0, L(60), L(60) + L(44), L(60)][k] if c == 0 else (k * L(44) if k < 3 else L(44))
        if seat == 0:
            return left + 100 + ws2, P - g * D - o - h / 2, 2300 + 3 * g + k
        if seat == 1:
            return P - g * D - o - w / 2, top - 28 - hs2 + (L(14) if k == 3 else 0), 2400 + k
        if seat == 2:
            return right - 100 - ws2, P + g * D + o + h / 2, 2500 if k == 3 else 2500 - 3 * g - k
        return P + g * D + o + w / 2, bottom + 50 + h / 2 + (L(14) if k == 3 else 0), 2800 if k == 3 else 2800 - k
    if area == 6:
        if seat == 0:
            return left + 100 + L(60) + w / 2, v["cy"], -1
        if seat == 1:
            return v["cx"], top - 16 - L(62) - L(14) - 6 - h / 2, -1
        if seat == 2:
            return right - 100 - L(60) - w / 2, v["cy"], -1
        return v["cx"], bottom + 50 + L(114) + 6 + h / 2, -1
    if area == 5:
        per = 10 if seat in (0, 2) else 12
        row = 0 if k < per else (1 if k < 2 * per else 2)
        kk = k - row * per
        if seat == 0:
            x = left + 120 + L(60) + w / 2 + [0, L(60), 30][row]
            y = top - 37 - L(62) - L(14) - kk * (L(35) + 1) - h / 2 - (8 if row == 2 else 0)
            return x, y, [100, 190, 280][row] + k
        if seat == 1:
            across = (11 if row == 2 else 12) * L(44)
            x = right - (W - across) / 2 - kk * L(44) - w / 2
            return x, top - 16 - L(62) - L(14) - 6 - h / 2 - [0, L(50), 16][row], [100, 200, 300][row]
        if seat == 2:
            x = right - 120 - L(60) - w / 2 - [0, L(60), 30][row]
            y = bottom + 71 + L(114) + kk * (L(35) + 1) + h / 2 + (28 if row == 2 else 0)
            return x, y, [100, 210, 300][row] - k
        across = (11 if row == 2 else 12) * L(44)
        x = left + (W - across) / 2 + kk * L(44) + L(44) // 2
        return x, bottom + 56 + L(114) + h / 2 + [0, L(50), 24][row], [200, 100, 300][row]
    if area == 7:
        gap = k != 0
        if seat == 0:
            return left + 100 + ws2, bottom + 176 + k * L(35) + hs2 + (13 if gap else 0), 2400 - k
        if seat == 1:
            return left + (W - (n * L(44) + 8)) / 2 + k * L(44) + w / 2 + (8 if gap else 0), top - 28 - h / 2, 2400 + k
        if seat == 2:
            return right - 100 - ws2, top - 72 - k * L(35) - hs2 - (13 if gap else 0), 2400 + k
        return right - (W - (n * L(44) + 8)) / 2 - k * L(44) - w / 2 - (8 if gap else 0), bottom + 50 + h / 2, 2800 - k
    raise ValueError(area)


def tile(area, seat, index, count=0, kind=0, claim=0, orientation=0, faceUp=1, scale=1.0):
    return dict(area=area, seat=seat, index=index, count=count, kind=kind, claim=claim, orientation=orientation,
                faceUp=faceUp, scale=scale)


def cases():
    out = []
    for seat in range(4):
        for k in (0, 1, 13, 36, 37):
            out.append(tile(1, seat, k, count=38))
        for k in (0, 1, 7, 13):
            out.append(tile(2, seat, k, count=14, scale=0.9 if seat in (0, 2) else 1.0))
        for g in (0, 1, 3):
            for c in (0, 1, 2):
                for k in range(4):
                    out.append(tile(2, seat, k, count=g, kind=2 if k == 3 else 1, claim=c,
                                    orientation=(seat + 2) % 4 if k != c else (seat + 1 + c) % 4,
                                    scale=0.75 if seat in (0, 2) else (0.9 if seat == 1 else 1.0)))
        out.append(tile(2, seat, 0, count=1, kind=2, claim=1, orientation=(seat + 2) % 4, faceUp=0,
                        scale=0.75 if seat in (0, 2) else 1.0))
        out.append(tile(6, seat, 0))
        for k in (0, 1, 9, 10, 11, 12, 19, 20, 23, 24, 25, 35):
            out.append(tile(5, seat, k))
        for k in (0, 1, 13):
            out.append(tile(7, seat, k, count=14, scale=0.75 if seat in (0, 2) else 1.0))
    return out


def lines():
    sizes = frame_sizes()
    text = []
    for frame in ((1280.0, 720.0), (480.0, 320.0), (1024.0, 768.0)):
        for t in cases():
            x, y, z = position(t, frame, sizes)
            text.append("%g %g %d %d %d %d %d %d %d %d %.17g  %.4f %.4f %d" % (
                frame[0], frame[1], t["area"], t["seat"], t["index"], t["count"], t["kind"], t["claim"],
                t["orientation"], t["faceUp"], t["scale"], x, y, z))
    return "\n".join(text) + "\n"


def main(argv):
    text = lines()
    if argv[1:] == ["--check"]:
        kept = open(OUT, encoding="utf-8").read()
        if kept != text:
            print("tile_layout_golden.txt is not what the script computes; run it to rewrite")
            return 1
        return 0
    with open(OUT, "w", encoding="utf-8") as f:
        f.write(text)
    print("%d tiles" % text.count("\n"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
