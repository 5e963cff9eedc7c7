#!/usr/bin/python3
"""Runs the desktop host with --snapshot and checks the picture it writes.

usage: check_snapshot.py [--xvfb XVFB_RUN] [--expect-picture NAME] [--expect-log TEXT]
                         HOST SNAPSHOT [host options...]

The snapshot must be a PNG of the host's 1280 x 720 frame whose pixels are opaque (the screen is
cleared to opaque black before every frame). With --expect-picture the frame must show the
placeholder picture NAME of the art pack (tools/gen_placeholder_art.py fills each picture with one
colour derived from its name): at least a quarter of the frame in that colour and at most half of
it black. With --expect-log the host's output must contain TEXT."""

import os
import struct
import subprocess
import sys
import zlib


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if zlib.crc32(kind + body) != struct.unpack(">I", data[pos + 8 + length:pos + 12 + length])[0]:
            raise ValueError("bad chunk CRC")
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour = header[:4]
    raw = zlib.decompress(idat)
    return width, height, depth, colour, raw


def unfilter_rgba(width, height, raw):
    """The scanlines of an 8-bit RGBA PNG without their filters: one bytearray per row."""
    stride, bpp = width * 4, 4
    rows, prev = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        if kind == 1:
            for i in range(bpp, stride):
                line[i] = (line[i] + line[i - bpp]) & 0xFF
        elif kind == 2:
            line = bytearray((a + b) & 0xFF for a, b in zip(line, prev))
        elif kind == 3:
            for i in range(stride):
                left = line[i - bpp] if i >= bpp else 0
                line[i] = (line[i] + ((left + prev[i]) >> 1)) & 0xFF
        elif kind == 4:
            for i in range(stride):
                a = line[i - bpp] if i >= bpp else 0
                b = prev[i]
                c = prev[i - bpp] if i >= bpp else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 0xFF
        elif kind != 0:
            raise ValueError("bad filter %d in row %d" % (kind, y))
        rows.append(line)
        prev = line
    return rows


def placeholder_fill(name):
    """The fill colour the art pack gives the picture name."""
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
    from gen_placeholder_art import colour_of

    return colour_of(name)[:3]


def shares(rows, fill, tolerance=10):
    """The shares of pixels within tolerance of fill and of black, on a grid of every 4th pixel."""
    near = black = total = 0
    for line in rows[::4]:
        for x in range(0, len(line), 16):
            r, g, b = line[x], line[x + 1], line[x + 2]
            total += 1
            if abs(r - fill[0]) <= tolerance and abs(g - fill[1]) <= tolerance and abs(b - fill[2]) <= tolerance:
                near += 1
            if r < 8 and g < 8 and b < 8:
                black += 1
    return near / total, black / total


def main(argv):
    wrapper, picture, log_text = [], None, None
    while argv and argv[0] in ("--xvfb", "--expect-picture", "--expect-log"):
        if argv[0] == "--xvfb":
            wrapper = [argv[1], "-a", "-s", "-screen 0 1280x720x24"]
        elif argv[0] == "--expect-picture":
            picture = argv[1]
        else:
            log_text = argv[1]
        argv = argv[2:]
    host, snapshot, options = argv[0], argv[1], argv[2:]
    if os.path.exists(snapshot):
        os.remove(snapshot)
    run = subprocess.run(wrapper + [host, "--snapshot", snapshot] + options, timeout=50,
                         stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    sys.stdout.write(run.stdout)
    if run.returncode != 0:
        print("host exited with", run.returncode)
        return 1
    if log_text is not None and log_text not in run.stdout:
        print("host output lacks", repr(log_text))
        return 1
    width, height, depth, colour, raw = read_png(snapshot)
    if (width, height, depth, colour) != (1280, 720, 8, 6):
        print("unexpected picture", width, height, depth, colour)
        return 1
    if len(raw) != height * (1 + width * 4):
        print("unexpected pixel data size", len(raw))
        return 1
    print("snapshot", snapshot, width, "x", height)
    if picture is not None:
        fill = placeholder_fill(picture)
        near, black = shares(unfilter_rgba(width, height, raw), fill)
        print("%s fill %s: %.0f%% of the frame, black %.0f%%" % (picture, fill, near * 100, black * 100))
        if near < 0.25 or black > 0.5:
            print("the frame does not show", picture)
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
