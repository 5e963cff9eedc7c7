#!/usr/bin/python3
"""Golden tile positions for the regional game's tile layout test.

Computes, from the regional tile's layout formulas and the package's tile sheet, where a tile of a
standing hand (also one that a dance shows face up) and of a laid-down hand lands, its
drawing order and its scale, on three screens. The sheet, the visible rectangle and the layout
lengths are read as in tile_layout_golden.py. One line per tile:

    frameW frameH area seat index count kind orientation faceUp scaleIn  x y z scaleOut

Run with --check to compare with the committed file instead of writing it.
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import tile_layout_golden as common  # noqa: E402

OUT = os.path.join(HERE, "variant_layout_golden.txt")
SHOWN_BY_TAN = 4


def base_frame(t):
    area, seat, kind, o, up = t["area"], t["seat"], t["kind"], t["orientation"], t["faceUp"]
    if area == 2 and kind == 0:
        return "side%d.png" % seat if seat < 3 else "hand_normal_base.png"
    if area == 2:
        if up:
            return "middle02_base.png" if o in (0, 2) else "middle13_base.png"
        return "back13.png" if seat in (1, 3) else "back02.png"
    if area == 7:
        if up:
            return "middle02_base.png" if seat in (0, 2) else "middle13_base.png"
        return "back02.png" if seat in (0, 2) else "back13.png"
    raise ValueError(area)


def position(t, frame, sizes):
    """x, y, z and the scale the tile ends with."""
    area, seat, k, n = t["area"], t["seat"], t["index"], t["count"]
    s = t["scale"]
    if area == 7 and seat in (0, 2):
        s = 0.75
    v = common.visible(frame)
    w, h = sizes[base_frame(t)]
    L = common.lengths(s, frame[1])
    left, right, top, bottom, W = v["left"], v["right"], v["top"], v["bottom"], v["W"]
    if area == 2:
        # Standing tiles and those a dance shows stand in the hand's row; the caught tile (index 0)
        # stands apart.
        gap = k != 0
        if seat == 0:
            return left + 100 + w / 2, bottom + 176 + k * L(28) + h / 2 + (12 if gap else 0), 2400 - k, s
        if seat == 1:
            B = 130 if frame[0] / frame[1] < 1.66 and frame[0] > 532 else 210
            return left + B + 10 + k * L(53) + w / 2 + (10 if gap else 0), top - 16 - h / 2, 2400 + k, s
        if seat == 2:
            return right - 100 - w / 2, top - 72 - k * L(28) - h / 2 - (12 if gap else 0), 2400 + k, s
        x = right - (W - (n * L(78) + 12)) / 2 - k * L(78) - w / 2 - (12 if gap else 0)
        return x, bottom + 50 + h / 2, 2800 - k, s
    ws2, hs2 = w * s / 2, h * s / 2
    gap = 8 if k != 0 else 0
    if seat == 0:
        return left + 100 + ws2, bottom + 176 + k * L(35) + hs2 + gap, 2400 - k, s
    if seat == 1:
        return left + (W - (n * L(44) + 8)) / 2 + k * L(44) + w / 2 + gap, top - 28 - h / 2, 2400 + k, s
    if seat == 2:
        return right - 100 - ws2, top - 97 - k * L(35) - hs2 - gap, 2400 + k, s
    return right - (W - (n * L(44) + 8)) / 2 - k * L(44) - w / 2 - gap, bottom + 50 + h / 2, 2800 - k, s


def tile(area, seat, index, count=14, kind=0, orientation=0, faceUp=1, scale=1.0):
    return dict(area=area, seat=seat, index=index, count=count, kind=kind, orientation=orientation,
                faceUp=faceUp, scale=scale)


def cases():
    styles = {0: 2, 1: 3, 2: 0}
    out = []
    for seat in range(4):
        side = seat in (0, 2)
        for k in (0, 1, 6, 13):
            out.append(tile(2, seat, k, scale=0.9 if side else 1.0))
        if seat != 3:
            for k in (1, 2, 13):
                out.append(tile(2, seat, k, kind=SHOWN_BY_TAN, orientation=styles[seat],
                                scale=0.8 if side else 1.21))
        for k in (0, 1, 5, 13, 17):
            out.append(tile(7, seat, k, scale=0.6 if side else 1.0))
        out.append(tile(7, seat, 3, faceUp=0, scale=1.0))
    return out


def lines():
    sizes = common.frame_sizes()
    text = []
    for frame in ((1280.0, 720.0), (480.0, 320.0), (1024.0, 768.0)):
        for t in cases():
            x, y, z, s = position(t, frame, sizes)
            text.append("%g %g %d %d %d %d %d %d %d %.17g  %.4f %.4f %d %.17g" % (
                frame[0], frame[1], t["area"], t["seat"], t["index"], t["count"], t["kind"], t["orientation"],
                t["faceUp"], t["scale"], x, y, z, s))
    return "\n".join(text) + "\n"


def main(argv):
    text = lines()
    if argv[1:] == ["--check"]:
        kept = open(OUT, encoding="utf-8").read()
        if kept != text:
            print("variant_layout_golden.txt is not what the script computes; run it to rewrite")
            return 1
        return 0
    with open(OUT, "w", encoding="utf-8") as f:
        f.write(text)
    print("%d tiles" % text.count("\n"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
