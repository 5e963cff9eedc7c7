#!/usr/bin/python3
"""Placeholder art for the package: the sprite sheets, textures and pictures that the client names,
drawn as labelled boxes (tiles show their suit and value), so the client is legible when run.

The list of names is tools/placeholder_art.json: sheets (property list -> folder and frame names),
pictures (file -> folder) and textures (the ".pvr.ccz" names passed with sheets; they are written as
PNG bytes, which the engine recognises from the bytes, not from the name). Every hall frame is also
in "base_all.plist" and every table frame in "game_widgets.plist", the sheets that the screens load
first, so a frame is found whichever of its sheets a screen loaded.

The pictures are drawn by this file's own code (fills, borders and a 5 x 7 bitmap font), so their
pixels do not depend on the imaging library; Pillow only encodes them. The check therefore compares
what matters rather than encoder bytes: the property lists byte for byte (frame rectangles, sizes,
names), and every picture decoded: the same size, PNG pixels equal, JPEG pixels within the noise of
another encoder.

usage: gen_placeholder_art.py [--out DIR] [--check]
  --out DIR  the package root to write into (default: res/ of this repository)
  --check    regenerate and compare with the package (see above)
"""

import io
import json
import os
import re
import sys
import zlib

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
SHEET_WIDTH = 1024
# The client sets the content scale to 480 / 720 and reads its art as pixels of the 854 x 480
# screen: pictures are drawn at that scale, so that their sizes in points are the ones listed here.
PIXELS_PER_POINT = 2.0 / 3.0
# A JPEG picture matches when its pixels differ on average by at most this much per channel and
# almost none (this share) by more than JPEG_LOUD.
JPEG_MEAN = 2.0
JPEG_LOUD = 40
JPEG_LOUD_SHARE = 0.002

TILE_FACES = ("hand_normal_", "hand_select_", "hand_pgc_", "middle0_", "middle1_", "middle2_", "middle3_")
FIXED_SIZES = {
    "hand_normal_base.png": (76, 112), "hand_select_base.png": (76, 112), "game_mask.png": (76, 112),
    "hand_pgc_base.png": (54, 80), "middle02_base.png": (40, 60), "middle13_base.png": (50, 70),
    "showout_base.png": (150, 160), "side0.png": (36, 56), "side1.png": (36, 56), "side2.png": (36, 56),
    "back02.png": (36, 56), "back13.png": (36, 56), "deal02.png": (30, 44), "deal13.png": (30, 44),
    "hand_joker.png": (24, 24), "bg_block.png": (64, 64), "bg_light.png": (320, 180),
    # The table scene's bar, bubbles and trusteeship marks, and its panels' boards and controls:
    # sized so that the positions the panels give their children fall on the board.
    "game_top.png": (720, 96), "game_topbase.png": (1280, 110), "game_chatTip.png": (310, 130),
    "game_moneybox.png": (100, 74), "game_moneyboxlight.png": (100, 74), "game_moneyboxdark.png": (100, 74),
    "game_trusteeship.png": (100, 74), "game_trusteeshiplight.png": (100, 74), "game_trusteeshipdark.png": (100, 74),
    "game_setting.png": (100, 74), "game_settinglight.png": (100, 74),
    "game_quit.png": (100, 74), "game_quitlight.png": (100, 74), "game_quitdark.png": (100, 74),
    "game_chat.png": (100, 74), "game_chatlight.png": (100, 74),
    "game_tg_1.png": (150, 150), "game_tg_2.png": (150, 150), "game_tg_3.png": (150, 150), "game_tg_tip.png": (300, 56),
    "settingboard.png": (880, 460), "sliderTrack.png": (300, 24), "sliderProcess.png": (300, 24),
    "sliderThumb.png": (44, 44), "setting_close.png": (64, 64), "setting_closelight.png": (64, 64),
    "setting_selected.png": (64, 64), "setting_selected2.png": (64, 64),
    "setting_unselected.png": (64, 64), "setting_unselected2.png": (64, 64),
    "chat_board.png": (650, 500), "chat_editbk.png": (393, 60), "chat_send.png": (120, 64),
    "chat_sendlight.png": (120, 64), "chat_line.png": (555, 4),
    # The regional table's kong payment: a cloud over the seat, the wind and rain frames, big signs.
    "windcloudshadow.png": (180, 110), "bigNumPlusSign.png": (24, 32), "bigNumMinusSign.png": (24, 32),
    "skypay_board.png": (620, 400), "skypay_pay.png": (112, 96), "skypay_paylight.png": (112, 96),
    # The lobby: the head and its marks, the player's frame with the coin and the shop button, the
    # bottom strip, the row buttons, the start button, the top row's small buttons, the top logo and
    # the room tiles, sized so that none covers the labels placed beside it.
    "all_topbase.png": (640, 40), "all_topbar.png": (600, 40), "all_topcorner.png": (120, 40),
    "all_topline.png": (100, 4),
    # The shop's tabs: the selected tab's background under labels of 42 points; neighbours overlap by
    # 67.5 points, so the tab is wide enough for the longest title to stay clear of the next one.
    "all_topbar2.png": (260, 56),
    "room_woman.png": (100, 100), "room_man.png": (100, 100), "room_head_set.png": (28, 28),
    "room_unplayerdiamond.png": (30, 26), "room_playerdiamond.png": (30, 26),
    "room_playerinfobg.png": (230, 30), "room_silver.png": (32, 32),
    "room_pay_btn.png": (44, 44), "room_pay_btn_sel.png": (44, 44),
    "room_bottombase.png": (440, 20), "room_bottombaseleftline.png": (4, 20),
    "room_bottomrightcorner.png": (60, 20), "room_bottombaseline.png": (100, 20),
    "room_salary_normal.png": (110, 100), "room_safebox_normal.png": (110, 100),
    "room_activity_normal.png": (110, 100), "room_task_normal.png": (110, 100),
    "room_ranklist_normal.png": (110, 100), "room_pay_normal.png": (110, 100),
    "room_gamecenter_normal.png": (110, 100), "room_help_normal.png": (110, 100),
    "room_more_normal.png": (110, 100), "room_more_bg1.png": (100, 100), "room_more_bg2.png": (30, 16),
    "room_startgame_normal.png": (190, 96), "room_startgame_press.png": (190, 96),
    "back_QMR.png": (90, 60), "back_QMR_light.png": (90, 60),
    "room_toplogo.png": (380, 84), "room_frame.png": (260, 320),
    "room_rankbg_default.png": (260, 320), "room_rankbg_1.png": (260, 320), "room_rankbg_2.png": (260, 320),
    "room_rankbg_3.png": (260, 320), "room_rankbg_4.png": (260, 320),
    # The end-of-hand result dialog: the panel (its height gives the list five rows of 62), the tabs
    # (a selected tab is 90 points wider), the list's background, rows, bar and confirm button.
    "result_bg_left.png": (40, 560), "result_bg_right.png": (40, 560), "result_bg_cell.png": (20, 560),
    "resulttab_yel.png": (184, 84), "resulttab_yellight.png": (184, 84), "resulttab_yeldis.png": (184, 84),
    "resulttab_blue.png": (274, 96), "resulttab_0.png": (274, 96), "resulttab_1.png": (274, 96),
    "resulttab_2.png": (274, 96), "resulttab_3.png": (274, 96),
    "tabbg_left.png": (24, 420), "tabbg_right.png": (24, 420), "tabbg_cell.png": (20, 420),
    "scroll.png": (12, 48), "resultlistbg.png": (120, 60), "dot.png": (16, 16),
    "queding.png": (160, 64), "quedinglight.png": (160, 64),
    "normalNumPlusSign.png": (20, 28), "normalNumMinusSign.png": (20, 28),
    "smallNumPlusSign.png": (16, 22), "smallNumMinusSign.png": (16, 22),
    # The shop's pages: the product tile and its icon and corner marks, the mode list's entries and
    # the fence beside them, the VIP card with its diamond, period mark and buy button, the pay
    # channels of the VIP dialog.
    "pay_BG.png": (370, 218), "pay_rewardicon.png": (36, 36), "pay_label_firstpay.png": (96, 56),
    "pay_layer2_normal.png": (250, 100), "pay_layer2_press.png": (250, 100), "pay_fence.png": (6, 120),
    "pay_card_code_default.png": (160, 56), "pay_card_change.png": (120, 56), "pay_card_change_press.png": (120, 56),
    "vip_pay_dialog.png": (330, 380), "vip_pay_diamond.png": (170, 150), "vip_time_moon.png": (70, 40),
    "vip_time_quarter.png": (70, 40), "vip_time_year.png": (70, 40), "vip_button_buy_up.png": (220, 64),
    "vip_button_buy_sel.png": (220, 64), "vip_pay_alipay.png": (240, 110), "vip_pay_union.png": (240, 110),
    "vip_pay_cutoffrule.png": (700, 4), "vip_knowmore_bk.png": (160, 60),
}
for _i in range(6):
    FIXED_SIZES["pay_icon_%d.png" % _i] = (120, 110)
for _i in (1, 2, 3):
    FIXED_SIZES["pay_label_%d.png" % _i] = (96, 56)
for _name in ("silence", "unsilence", "closeeff", "soundeff"):
    for _suffix in ("", "light", "3"):
        FIXED_SIZES["%s%s.png" % (_name, _suffix)] = (90, 80)
for _name in ("unsilence_normal", "unsilence_press", "silence_normal", "silence_press", "share_normal",
              "share_press", "welfare_button_up", "welfare_button_down", "qiandao_normal", "qiandao_press",
              "switchuser_normal", "switchuser_press", "setting_normal", "setting_press"):
    FIXED_SIZES["room_%s.png" % _name] = (64, 64)
FIXED_SIZES["present_nomal.png"] = FIXED_SIZES["present_press.png"] = (64, 64)
# The check-in dialog: the titled frame (its close button 470 right of and 305 above the centre),
# the heading, the nine-slice board behind the days, five day cells 170 apart with the day's number
# 220 above their bottom, their icons, marks and cover, and the buttons under the board.
FIXED_SIZES.update({
    "h_titledialog_bg.png": (960, 620), "checkin_bg_title.png": (320, 60), "checkin_bg.png": (90, 90),
    "checkin_plane_notcheck.png": (160, 240), "checkin_plane_checked.png": (160, 240),
    "checkin_plane_tocheck.png": (160, 240), "checkin_cover.png": (160, 240),
    "checkin_icon_enable.png": (96, 96), "checkin_icon_disable.png": (96, 96),
    "checkin_icon_tocheck.png": (48, 48), "checkin_sorry.png": (160, 120),
    "checkin_btn_normal.png": (220, 80), "checkin_btn_press.png": (220, 80),
    "checkin_ok_normal.png": (220, 80), "checkin_ok_press.png": (220, 80),
    "h_dialog_close_normal.png": (64, 64), "h_dialog_close_press.png": (64, 64),
    "success_add.png": (48, 48), "success_deposit.png": (96, 48), "success_score.png": (96, 48),
})
# The player-information scene: the portrait over the left panel, the sex row's radio items and
# icons inside their 360-point base; the feedback panel's speakers beside their bubbles.
FIXED_SIZES.update({
    "player_man.png": (220, 260), "player_woman.png": (220, 260), "player_button_bg.png": (360, 80),
    "player_iconman.png": (48, 48), "player_iconwoman.png": (48, 48),
    "all_radio_select.png": (44, 44), "all_radio_unselect.png": (44, 44),
    "feedback_men.png": (80, 80), "feedback_reply.png": (80, 80), "feedback_msg_arrow.png": (24, 16),
})
for _name in ("voldark1", "voldark2", "voldark3", "light", "light2", "light3"):
    FIXED_SIZES[_name + ".png"] = (90, 80)
# The table's lottery dialog, share picker, notice board and their buttons: sized for the places the
# dialogs give them on the 1280 x 720 screen.
FIXED_SIZES.update({
    "game_activity_bk.png": (952, 600), "game_activity_huafei.png": (820, 440),
    "game_activity_silver.png": (300, 200), "game_activity_promp.png": (300, 60),
    "game_activity_textbox.png": (560, 96), "game_activity_editbk.png": (530, 80),
    "game_activity_close.png": (64, 64), "game_activity_closepush.png": (64, 64),
    "game_ShareOK.png": (400, 120), "game_bbs_bk.png": (800, 48),
    "share_background.png": (500, 240), "share_weixin_friends.png": (140, 140),
    "share_weixin_session.png": (140, 140),
})
for _name in ("game_activity_baox", "game_activity_baoxpush", "game_activity_baoxdark"):
    FIXED_SIZES[_name + ".png"] = (240, 200)
for _name in ("game_activity_bount", "game_activity_bountpush", "game_share", "game_sharepush", "game_lottery_1",
              "game_lottery_2", "game_lottery_3", "game_lottery_4"):
    FIXED_SIZES[_name + ".png"] = (100, 74)
for _digit in range(10):
    FIXED_SIZES["game_paixing_%d.png" % _digit] = FIXED_SIZES["game_activity_%d.png" % _digit] = (24, 32)
# The result dialog's digits: small on the tabs, normal in the rows, big for the total (and the kong
# payments).
for _family, _size in (("smallNum", (16, 22)), ("normalNum", (20, 28)), ("bigNum", (28, 40))):
    for _sign in ("Plus", "Minus"):
        for _d in range(10):
            FIXED_SIZES["%s%s%d.png" % (_family, _sign, _d)] = _size
            FIXED_SIZES["%s%s_%d.png" % (_family, _sign, _d)] = _size
# The table's deposit digits and the thin shadow strip over the own hand.
for _d in range(10):
    FIXED_SIZES["game_deposit_%d.png" % _d] = (16, 22)
    FIXED_SIZES["game_mydeposit_%d.png" % _d] = (20, 28)
FIXED_SIZES.update({"cfleft_shadow.png": (12, 8), "cfmiddle_shadow.png": (100, 8), "cfright_shadow.png": (12, 8)})
# The declaration items of the claim menu, as large as the claim items beside them, and the
# two-row background behind them twice the height of the one-row strip.
for _name in ("tianjiao_up", "tianjiao_sel", "sing_up", "sing_sel", "quicktan_up", "quicktan_sel", "dance_up",
              "dance_sel", "dance_bla"):
    FIXED_SIZES["game_%s.png" % _name] = (120, 72)
for _name in ("game_pgcleft2.png", "game_pgcmiddle2.png", "game_pgcright2.png"):
    FIXED_SIZES[_name] = (120, 144)
FACE_SIZES = {"hand_normal_": (70, 100), "hand_select_": (70, 100), "hand_pgc_": (48, 62)}
HONOURS = ("E", "S", "W", "N", "C", "F", "P")


# Frames over something the screens mean to show through them, with the opacity of their fill: the
# hall's top base lies over the lobby's announcement strip, which scrolls beneath it.
TRANSLUCENT = {"all_topbase.png": 72}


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


GLYPHS = {
    "0": ".###.|#...#|#..##|#.#.#|##..#|#...#|.###.",
    "1": "..#..|.##..|..#..|..#..|..#..|..#..|.###.",
    "2": ".###.|#...#|....#|...#.|..#..|.#...|#####",
    "3": "#####|...#.|..#..|...#.|....#|#...#|.###.",
    "4": "...#.|..##.|.#.#.|#..#.|#####|...#.|...#.",
    "5": "#####|#....|####.|....#|....#|#...#|.###.",
    "6": "..##.|.#...|#....|####.|#...#|#...#|.###.",
    "7": "#####|....#|...#.|..#..|.#...|.#...|.#...",
    "8": ".###.|#...#|#...#|.###.|#...#|#...#|.###.",
    "9": ".###.|#...#|#...#|.####|....#|...#.|.##..",
    "A": ".###.|#...#|#...#|#####|#...#|#...#|#...#",
    "B": "####.|#...#|#...#|####.|#...#|#...#|####.",
    "C": ".###.|#...#|#....|#....|#....|#...#|.###.",
    "D": "###..|#..#.|#...#|#...#|#...#|#..#.|###..",
    "E": "#####|#....|#....|####.|#....|#....|#####",
    "F": "#####|#....|#....|####.|#....|#....|#....",
    "G": ".###.|#...#|#....|#.###|#...#|#...#|.####",
    "H": "#...#|#...#|#...#|#####|#...#|#...#|#...#",
    "I": ".###.|..#..|..#..|..#..|..#..|..#..|.###.",
    "J": "..###|...#.|...#.|...#.|...#.|#..#.|.##..",
    "K": "#...#|#..#.|#.#..|##...|#.#..|#..#.|#...#",
    "L": "#....|#....|#....|#....|#....|#....|#####",
    "M": "#...#|##.##|#.#.#|#.#.#|#...#|#...#|#...#",
    "N": "#...#|#...#|##..#|#.#.#|#..##|#...#|#...#",
    "O": ".###.|#...#|#...#|#...#|#...#|#...#|.###.",
    "P": "####.|#...#|#...#|####.|#....|#....|#....",
    "Q": ".###.|#...#|#...#|#...#|#.#.#|#..#.|.##.#",
    "R": "####.|#...#|#...#|####.|#.#..|#..#.|#...#",
    "S": ".####|#....|#....|.###.|....#|....#|####.",
    "T": "#####|..#..|..#..|..#..|..#..|..#..|..#..",
    "U": "#...#|#...#|#...#|#...#|#...#|#...#|.###.",
    "V": "#...#|#...#|#...#|#...#|#...#|.#.#.|..#..",
    "W": "#...#|#...#|#...#|#.#.#|#.#.#|#.#.#|.#.#.",
    "X": "#...#|#...#|.#.#.|..#..|.#.#.|#...#|#...#",
    "Y": "#...#|#...#|.#.#.|..#..|..#..|..#..|..#..",
    "Z": "#####|....#|...#.|..#..|.#...|#....|#####",
    "_": ".....|.....|.....|.....|.....|.....|#####",
    "-": ".....|.....|.....|#####|.....|.....|.....",
    ".": ".....|.....|.....|.....|.....|.##..|.##..",
    "?": ".###.|#...#|....#|...#.|..#..|.....|..#..",
    " ": ".....|.....|.....|.....|.....|.....|.....",
}
GLYPH_W, GLYPH_H = 5, 7


class Canvas:
    """RGBA pixels, row by row."""

    def __init__(self, w, h, colour):
        self.width, self.height = w, h
        self.px = bytearray(bytes(colour) * (w * h))

    def rect(self, x0, y0, x1, y1, colour):
        """Fills the pixels x0 <= x < x1, y0 <= y < y1 (clipped)."""
        x0, y0, x1, y1 = max(0, x0), max(0, y0), min(self.width, x1), min(self.height, y1)
        if x0 >= x1:
            return
        row = bytes(colour) * (x1 - x0)
        for y in range(y0, y1):
            at = (y * self.width + x0) * 4
            self.px[at:at + len(row)] = row

    def border(self, colour, width=2):
        w, h = self.width, self.height
        self.rect(0, 0, w, width, colour)
        self.rect(0, h - width, w, h, colour)
        self.rect(0, 0, width, h, colour)
        self.rect(w - width, 0, w, h, colour)

    def paste(self, other, x, y):
        for row in range(other.height):
            src = row * other.width * 4
            dst = ((y + row) * self.width + x) * 4
            self.px[dst:dst + other.width * 4] = other.px[src:src + other.width * 4]

    def image(self):
        return Image.frombytes("RGBA", (self.width, self.height), bytes(self.px))


def text_size(text):
    return len(text) * (GLYPH_W + 1) - 1, GLYPH_H


def draw_text(canvas, text, width, height, colour, corner=False):
    """The text in the bitmap font, enlarged by a whole factor to fill up to the box, centred in it
    (corner: unscaled, at the top-left corner); False when it does not fit."""
    tw, th = text_size(text)
    if tw > width - 4 or th > height - 4:
        return False
    scale = 1 if corner else max(1, min((width - 4) // tw, (height - 4) // th))
    x0 = 3 if corner else (width - tw * scale) // 2
    y0 = 3 if corner else (height - th * scale) // 2
    for i, ch in enumerate(text):
        rows = GLYPHS.get(ch.upper(), GLYPHS["?"]).split("|")
        for gy, row in enumerate(rows):
            for gx, cell in enumerate(row):
                if cell == "#":
                    x = x0 + (i * (GLYPH_W + 1) + gx) * scale
                    y = y0 + gy * scale
                    canvas.rect(x, y, x + scale, y + scale, colour)
    return True


def digit_frames(frames):
    """The digit pictures of number labels among a sheet's frames: name -> digit, for every prefix
    whose "0" to "9" frames are all there."""
    names = set(frames)
    digits = {}
    for n in frames:
        m = re.match(r"^(.*)(\d)\.png$", n)
        if m and all("%s%d.png" % (m.group(1), d) in names for d in range(10)):
            digits[n] = m.group(2)
    return digits


def draw_frame(name, size, digit=None):
    w, h = size
    label = tile_label(name)
    if label is not None:
        img = Canvas(w, h, (250, 244, 226, 255))
        img.border((120, 110, 90, 255))
        ink = {"W": (200, 30, 30, 255), "T": (20, 130, 40, 255), "B": (30, 60, 190, 255)}.get(label[-1], (40, 40, 40, 255))
        draw_text(img, label, w, h, ink)
    elif digit is not None:
        # A number label's digit: the digit itself, as large as the picture allows, so that scores and
        # amounts read on the screen.
        fill = colour_of(name)
        img = Canvas(w, h, tuple(max(0, c - 70) for c in fill[:3]) + (255,))
        draw_text(img, digit, w, h, (255, 255, 255, 255))
    else:
        fill = colour_of(name)
        img = Canvas(w, h, fill[:3] + (TRANSLUCENT.get(name, 255),))
        border = tuple(max(0, c - 60) for c in fill[:3]) + (255,)
        if w > 4 and h > 4:
            img.border(border)
        # The frame's name, small and faint in a corner: it tells which picture is which without
        # drowning the texts and tiles the client draws over it.
        base = name.rsplit(".", 1)[0]
        ink = tuple(min(255, c + 45) for c in fill[:3]) + (255,)
        if not draw_text(img, base, w, h, ink, corner=True):
            draw_text(img, base[-8:], w, h, ink, corner=True)
    return img


def png_bytes(canvas):
    out = io.BytesIO()
    canvas.image().save(out, "PNG", optimize=True)
    return out.getvalue()


def jpeg_bytes(canvas):
    out = io.BytesIO()
    canvas.image().convert("RGB").save(out, "JPEG", quality=80)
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
        digits = digit_frames(v["frames"])
        texture = Canvas(SHEET_WIDTH, height, (0, 0, 0, 0))
        for name, (x, y, w, h) in placed.items():
            texture.paste(draw_frame(name, (w, h), digits.get(name)), x, y)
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
    bad = []
    for rel in sorted(files):
        try:
            with open(os.path.join(out, rel), "rb") as f:
                kept = f.read()
        except OSError:
            bad.append(rel + " (missing)")
            continue
        why = difference(rel, files[rel], kept)
        if why:
            bad.append("%s (%s)" % (rel, why))
    if bad:
        print("placeholder art differs from the generator: %s" % ", ".join(bad[:10]))
        return 1
    print("placeholder art: %d files match" % len(files))
    return 0


def decoded(data):
    img = Image.open(io.BytesIO(data))
    img.load()
    return img


def difference(rel, fresh, kept):
    """Why the kept file is not the generator's, or None."""
    if not (rel.endswith(".png") or rel.endswith(".jpg") or rel.endswith(".pvr.ccz")):
        return None if fresh == kept else "other bytes"
    if fresh == kept:
        return None
    try:
        a, b = decoded(fresh), decoded(kept)
    except Exception as e:  # a file that no longer decodes
        return "does not decode: %s" % e
    if a.size != b.size:
        return "size %dx%d, expected %dx%d" % (b.size + a.size)
    if a.format != b.format:
        return "format %s, expected %s" % (b.format, a.format)
    if a.format == "PNG":
        return None if a.convert("RGBA").tobytes() == b.convert("RGBA").tobytes() else "other pixels"
    pa, pb = a.convert("RGB").tobytes(), b.convert("RGB").tobytes()
    total, loud = 0, 0
    for i in range(0, len(pa), 3):
        d = max(abs(pa[i] - pb[i]), abs(pa[i + 1] - pb[i + 1]), abs(pa[i + 2] - pb[i + 2]))
        total += abs(pa[i] - pb[i]) + abs(pa[i + 1] - pb[i + 1]) + abs(pa[i + 2] - pb[i + 2])
        loud += d > JPEG_LOUD
    pixels = len(pa) // 3
    mean = total / float(len(pa))
    if mean > JPEG_MEAN or loud > JPEG_LOUD_SHARE * pixels:
        return "other pixels (mean difference %.2f, %d pixels off by more than %d)" % (mean, loud, JPEG_LOUD)
    return None


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
