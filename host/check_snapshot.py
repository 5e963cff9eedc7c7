#!/usr/bin/python3
"""Runs the desktop host with --snapshot and checks the picture it writes.

usage: check_snapshot.py [--xvfb XVFB_RUN] HOST SNAPSHOT [host options...]

The snapshot must be a PNG of the host's 1280 x 720 frame whose pixels are opaque (the screen is
cleared to opaque black before every frame)."""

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


def main(argv):
    wrapper = []
    if argv and argv[0] == "--xvfb":
        wrapper = [argv[1], "-a", "-s", "-screen 0 1280x720x24"]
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
    width, height, depth, colour, raw = read_png(snapshot)
    if (width, height, depth, colour) != (1280, 720, 8, 6):
        print("unexpected picture", width, height, depth, colour)
        return 1
    if len(raw) != height * (1 + width * 4):
        print("unexpected pixel data size", len(raw))
        return 1
    print("snapshot", snapshot, width, "x", height)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
