#!/usr/bin/python3
"""Placeholder art for the package: the sprite sheets, textures and pictures that the client names,
drawn as labelled boxes (tiles show their suit and value), so the client is legible when run.

The list of names is tools/placeholder_art.json: sheets (property list -> folder and frame names),
pictures (file -> folder) and textures (the ".pvr.ccz" names passed with sheets; they are written as
PNG bytes, which the engine recognises from the bytes, not from the name). Every hall frame is also
in "base_all.plist" and every table frame in "game_widgets.plist", the sheets that the screens load
first, so a frame is found whichever of its sheets a screen loaded.

usage: gen_placeholder_art.py [--out DIR] [--check]
  --out DIR  the package root to write into (default: res/ of this repository)
  --check    regenerate into a temporary folder and compare byte for byte with the package
"""

import io
import json
import os
import re
import sys
import tempfile
import zlib

from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
SHEET_WIDTH = 1024
# The client sets the content scale to 480 / 720 and reads its art as pixels of the 854 x 480
# screen: pictures are drawn at that scale, so that their sizes in points are the ones listed here.
PIXELS_PER_POINT = 2.0 / 3.0
FONT = ImageFont.load_default()  # the built-in bitmap font: identical output on every run

TILE_FACES = ("hand_normal_", "hand_select_", "hand_pgc_", "middle0_", "middle1_", "middle2_", "middle3_")
FIXED_SIZES = {
    "hand_normal_base.png": (76, 112), "hand_select_base.png": (76, 112), "game_mask.png": (76, 112),
    "hand_pgc_base.png": (54, 80), "middle02_base.png": (40, 60), "middle13_base.png": (50, 70),
    "showout_base.png": (150, 160), "side0.png": (36, 56), "side1.png": (36, 56), "side2.png": (36, 56),
    "back02.png": (36, 56), "back13.png": (36, 56), "deal02.png": (30, 44), "deal13.png": (30, 44),
    "hand_joker.png": (24, 24), "bg_block.png": (64, 64), "bg_light.png": (320, 180),
}
FACE_SIZES = {"hand_normal_": (70, 100), "hand_select_": (70, 100), "hand_pgc_": (48, 62)}
HONOURS = ("E", "S", "W", "N", "C", "F", "P")


def frame_size(name):
    """Size in pixels."""
    w, h = point_size(name)
    return (max(1, int(round(w * PIXELS_PER_POINT))), max(1, int(round(h * PIXELS_PER_POINT))))


def point_size(name):
    if name in FIXED_SIZES:
        return FIXED_SIZES[name]
    for fam in TILE_FACES:
        if name.startswith(fam) and re.match(r"^\d+\.png$", name[len(fam):]):
            return FACE_SIZES.get(fam, (36, 46))
    n = name.lower()
    if re.search(r"(num|digit)_?\d\.png$", n):
        return (24, 32)
    if n.startswith("dice"):
        return (48, 48)
    if n.endswith(".jpg") or "background" in n or n.endswith("_bg.png"):
        return (1280, 720) if n.endswith(".jpg") else (200, 160)
    if any(k in n for k in ("btn", "button", "_normal", "_press", "_select", "_up.", "_down.", "_disable")):
        return (180, 72)
    if any(k in n for k in ("bg", "dialog", "box", "base", "frame", "panel")):
        return (200, 160)
    if "icon" in n or "flag" in n:
        return (72, 72)
    if "title" in n or "word" in n or "hint" in n:
        return (200, 50)
    if "line" in n:
        return (100, 4)
    return (120, 72)


def colour_of(name):
    c = zlib.crc32(name.encode("utf-8"))
    return (80 + (c & 0x7F), 80 + ((c >> 8) & 0x7F), 80 + ((c >> 16) & 0x7F), 255)


def tile_label(name):
    """The suit and value a tile face shows, or None for another frame."""
    for fam in TILE_FACES:
        m = re.match(r"^%s(\d+)\.png$" % re.escape(fam), name)
        if m:
            r = int(m.group(1))
            if r < 27:
                return "%d%s" % (r % 9 + 1, "WTB"[r // 9])
            if r < 34:
                return HONOURS[r - 27]
            if r < 46:
                return "F%d" % (r - 33)
            return "?"
    return None


def text_block(text, width, height, colour):
    """The text in the bitmap font, enlarged by a whole factor to fill up to the box."""
    left, top, right, bottom = FONT.getbbox(text)
    tw, th = max(1, right - left), max(1, bottom - top)
    scale = max(1, min((width - 4) // tw, (height - 4) // th))
    if tw > width - 4 or th > height - 4:
        return None
    small = Image.new("RGBA", (tw, th), (0, 0, 0, 0))
    ImageDraw.Draw(small).text((-left, -top), text, font=FONT, fill=colour)
    return small.resize((tw * scale, th * scale), Image.NEAREST)


def draw_frame(name, size):
    w, h = size
    label = tile_label(name)
    if label is not None:
        img = Image.new("RGBA", (w, h), (250, 244, 226, 255))
        ImageDraw.Draw(img).rectangle([0, 0, w - 1, h - 1], outline=(120, 110, 90, 255), width=2)
        ink = {"W": (200, 30, 30, 255), "T": (20, 130, 40, 255), "B": (30, 60, 190, 255)}.get(label[-1], (40, 40, 40, 255))
        block = text_block(label, w, h, ink)
    else:
        fill = colour_of(name)
        img = Image.new("RGBA", (w, h), fill)
        border = tuple(max(0, c - 60) for c in fill[:3]) + (255,)
        if w > 4 and h > 4:
            ImageDraw.Draw(img).rectangle([0, 0, w - 1, h - 1], outline=border, width=2)
        base = name.rsplit(".", 1)[0]
        block = text_block(base, w, h, (255, 255, 255, 255)) or text_block(base[-8:], w, h, (255, 255, 255, 255))
    if block is not None:
        img.alpha_composite(block, ((w - block.width) // 2, (h - block.height) // 2))
    return img


def png_bytes(img):
    out = io.BytesIO()
    img.save(out, "PNG", optimize=True)
    return out.getvalue()


def jpeg_bytes(img):
    out = io.BytesIO()
    img.convert("RGB").save(out, "JPEG", quality=80)
    return out.getvalue()


def pack(frames):
    """Shelf packing in a SHEET_WIDTH-wide texture: name -> (x, y, w, h), and the texture height."""
    placed, x, y, shelf = {}, 0, 0, 0
    for name in sorted(frames, key=lambda n: (-frame_size(n)[1], n)):
        w, h = frame_size(name)
        if x + w > SHEET_WIDTH:
            x, y, shelf = 0, y + shelf, 0
        placed[name] = (x, y, w, h)
        x += w
        shelf = max(shelf, h)
    return placed, max(4, (y + shelf + 3) // 4 * 4)


def plist_text(placed, texture, width, height):
    rows = ['<?xml version="1.0" encoding="UTF-8"?>',
            '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
            '<plist version="1.0">', "<dict>", "<key>frames</key>", "<dict>"]
    for name in sorted(placed):
        x, y, w, h = placed[name]
        rows += ["<key>%s</key>" % name, "<dict>",
                 "<key>frame</key><string>{{%d,%d},{%d,%d}}</string>" % (x, y, w, h),
                 "<key>offset</key><string>{0,0}</string>",
                 "<key>rotated</key><false/>",
                 "<key>sourceColorRect</key><string>{{0,0},{%d,%d}}</string>" % (w, h),
                 "<key>sourceSize</key><string>{%d,%d}</string>" % (w, h), "</dict>"]
    rows += ["</dict>", "<key>metadata</key>", "<dict>", "<key>format</key><integer>2</integer>",
             "<key>size</key><string>{%d,%d}</string>" % (width, height),
             "<key>textureFileName</key><string>%s</string>" % texture, "</dict>", "</dict>", "</plist>", ""]
    return "\n".join(rows).encode("utf-8")


def build(manifest):
    """Every file of the pack: relative path -> bytes."""
    files = {}
    sheets = {k: dict(v, frames=list(v["frames"])) for k, v in manifest["sheets"].items()}
    common = {"mhall": "base_all.plist", "game": "game_widgets.plist"}
    for folder, sheet in common.items():
        target = sheets.setdefault(sheet, {"folder": folder, "frames": []})["frames"]
        for other, v in sorted(manifest["sheets"].items()):
            if v["folder"] == folder:
                target += [f for f in v["frames"] if f not in target]
    sheet_png = {}
    for sheet in sorted(sheets):
        v = sheets[sheet]
        # A sheet whose frames no screen names still exists, so that loading it succeeds.
        base = sheet[: -len(".plist")]
        placed, height = pack(v["frames"])
        texture = Image.new("RGBA", (SHEET_WIDTH, height), (0, 0, 0, 0))
        for name, (x, y, w, h) in placed.items():
            texture.paste(draw_frame(name, (w, h)), (x, y))
        data = png_bytes(texture)
        files["%s/%s.png" % (v["folder"], base)] = data
        files["%s/%s" % (v["folder"], sheet)] = plist_text(placed, base + ".png", SHEET_WIDTH, height)
        sheet_png[base] = (v["folder"], data)
    for tex in manifest["textures"]:
        base = tex[: -len(".pvr.ccz")]
        source = sheet_png.get(base) or sheet_png.get(base.replace(".pvr", "")) or sheet_png.get(base + "_new")
        if source:
            files["%s/%s" % (source[0], tex)] = source[1]
    for name, folder in sorted(manifest["pictures"].items()):
        img = draw_frame(name, frame_size(name))
        files["%s/%s" % (folder, name)] = jpeg_bytes(img) if name.endswith(".jpg") else png_bytes(img)
    return files


def write(files, out):
    for rel, data in files.items():
        path = os.path.join(out, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)


def main(argv):
    out, check = os.path.join(ROOT, "res"), False
    i = 0
    while i < len(argv):
        if argv[i] == "--out" and i + 1 < len(argv):
            out = argv[i + 1]
            i += 1
        elif argv[i] == "--check":
            check = True
        else:
            print(__doc__)
            return 2
        i += 1
    with open(os.path.join(HERE, "placeholder_art.json")) as f:
        manifest = json.load(f)
    files = build(manifest)
    if not check:
        write(files, out)
        print("placeholder art: %d files, %d bytes" % (len(files), sum(map(len, files.values()))))
        return 0
    with tempfile.TemporaryDirectory() as tmp:
        write(files, tmp)
        bad = []
        for rel in sorted(files):
            with open(os.path.join(tmp, rel), "rb") as a:
                fresh = a.read()
            try:
                with open(os.path.join(out, rel), "rb") as b:
                    kept = b.read()
            except OSError:
                kept = None
            if fresh != kept:
                bad.append(rel)
        if bad:
            print("placeholder art differs from the generator: %s" % ", ".join(bad[:10]))
            return 1
    print("placeholder art: %d files identical" % len(files))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
