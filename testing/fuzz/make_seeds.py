#!/usr/bin/python3
"""Writes the seed corpora of the fuzz targets into testing/fuzz/corpus/<target>/ from the package's
own files (res/) and hand-made faults, among them the reproducers of faults found by fuzzing. The
committed corpora were made this way; the frame decoder's seeds come from fuzz_make_seeds (the
client's own encoder) into network/client/fuzz/corpus.

  testing/fuzz/make_seeds.py
"""
import importlib.util
import io
import json
import os
import struct
import subprocess
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, '..', '..'))
RES = os.path.join(ROOT, 'res')
OUT = os.path.join(HERE, 'corpus')


def put(target, name, data):
    folder = os.path.join(OUT, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), 'wb') as f:
        f.write(data)


def res(path):
    with open(os.path.join(RES, path), 'rb') as f:
        return f.read()


def png(width, height, idat=None):
    """A PNG of 8-bit RGBA; idat replaces the compressed pixel data."""
    def chunk(kind, body):
        return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body))
    if idat is None:
        raw = b''.join(b'\0' + bytes(range(4)) * width for _ in range(height))
        idat = zlib.compress(raw)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0)) +
            chunk(b'IDAT', idat) + chunk(b'IEND', b''))


def images():
    put('fuzz_image', 'png-small', res('mhall/all_horizonline.png'))
    put('fuzz_image', 'png-4x3', png(4, 3))
    put('fuzz_image', 'jpeg-background', res('mhall/room_bg.jpg'))
    # Found by fuzzing: 32 KB announcing 16384 x 16384 (1 GiB of pixels) before the pixel cap.
    put('fuzz_image', 'png-announces-1gib', png(16384, 16384, zlib.compress(b'\0' * (1 << 15))[:32 * 1024]))
    put('fuzz_image', 'png-truncated', png(4, 3)[:60])


def sheets():
    plist = res('mhall/erweima.plist')
    picture = res('mhall/erweima.png')

    def sheet(p, pic):
        return struct.pack('<H', len(p)) + p + pic
    put('fuzz_sprite_sheet', 'erweima', sheet(plist, picture))
    text = plist.decode('utf-8')
    # Found by fuzzing: a frame offset of 6.7e29 reached the renderer's conversion to int.
    huge = text.replace('<key>offset</key><string>{0,0}</string>', '<key>offset</key><string>{6.7e29,0}</string>', 1)
    put('fuzz_sprite_sheet', 'offset-6.7e29', sheet(huge.encode(), picture))
    rotated = text.replace('<false/>', '<true/>', 1)
    put('fuzz_sprite_sheet', 'rotated', sheet(rotated.encode(), picture))
    put('fuzz_sprite_sheet', 'picture-missing', sheet(plist, b''))


def tables():
    put('fuzz_string_table', 'hall-strings', res('mhall/hall_strings.xml'))
    put('fuzz_string_table', 'game-strings', res('game/lqdz_strings.xml'))
    put('fuzz_string_table', 'unclosed', res('mhall/hall_strings.xml')[:500])


def lists():
    put('fuzz_server_list', 'hall-list', res('mhall/GameHall.hsl'))
    put('fuzz_server_list', 'download-list', res('mhall/Download.hsl'))
    put('fuzz_server_list', 'header-only', res('mhall/GameHall.hsl')[:292])
    put('fuzz_server_list', 'count-beyond-entries', b'\xff\xff\x00\x00' + res('mhall/GameHall.hsl')[4:])


def json_files():
    put('fuzz_json_files', 'user-defaults', b'\0' + json.dumps(
        {'mhall_run_count': '3', 'music': 'true', 'volume': '0.5', 'name': '\u6b22\u4e50'}).encode())
    put('fuzz_json_files', 'user-defaults-not-texts', b'\0{"mhall_run_count": 3, "a": [1, {"b": null}]}')
    put('fuzz_json_files', 'configuration', b'\1' + res('mconfig.json'))
    put('fuzz_json_files', 'configuration-deep', b'\1' + b'[' * 5000)


def accounts():
    """Files made by the independent saved-account tool, for the device the fuzz target plays."""
    settings = json.loads(res('client_settings.json'))
    env = dict(os.environ, USL_TABLE=settings['saved_account_table'], USL_FILL=str(settings['saved_account_fill']),
               USL_MD5=settings['saved_account_md5_state'], USL_IMEI='356938035643809',
               USL_SYSTEM='android-4.4-sys', USL_HALL='hall-unique-7')
    tool = os.path.join(ROOT, 'testing', 'accounts', 'usl_tool.py')

    def made(kind, lines, stamp=None):
        path = os.path.join(OUT, '.tmp.usl')
        e = dict(env)
        if stamp:
            e['USL_STAMP_SYSTEM'] = stamp
        subprocess.run([sys.executable, tool, 'write', path, kind], input=lines.encode(), env=e, check=True)
        with open(path, 'rb') as f:
            data = f.read()
        os.remove(path)
        return data
    common = made('common', 'last carol\naccount 201 1 2 0 dave pw-dave11 uid-d\n'
                            'account 202 1 9 0 carol pw-carol1 uid-c\naccount 203 0 9 4 erin - -\n')
    private = made('private', 'last frank\naccount 205 1 7 0 frank pw-frank1 uid-f\n')
    put('fuzz_saved_accounts', 'common-everywhere', b'\x0e' + common)
    put('fuzz_saved_accounts', 'private-remember', b'\x12' + private)
    eight = ''.join('account %d 1 %d 0 user%d pw12345%d uid-%d\n' % (300 + i, i, i, i, i) for i in range(8))
    put('fuzz_saved_accounts', 'eight-accounts', b'\x1e' + made('common', 'last user0\n' + eight))
    # Found while putting the files under faults: a common file cut short, and a stamp of other answers.
    put('fuzz_saved_accounts', 'cut-inside-a-record', b'\x04' + common[:128 + 192 + 50])
    put('fuzz_saved_accounts', 'stamp-of-another-device',
        b'\x0e' + made('common', 'last zed\naccount 9 0 1 0 zed - -\n', 'another-device'))
    put('fuzz_saved_accounts', 'random-records-stamped', b'\x0f' + bytes(range(256)) * 2)


def hall_records():
    def record(conn, flags, code, data=b''):
        return bytes([conn, flags]) + struct.pack('<iH', code, len(data)) + data

    def request(pick):
        return bytes([2, pick])
    # Found by fuzzing: a login sent while the version reply was pending overflowed the latency.
    put('fuzz_hall_records', 'login-while-version-pending', request(0) + request(1))
    put('fuzz_hall_records', 'areas-reply', request(2) + record(0, 3, 10, struct.pack('<iiii', 2, 0, 0, 0) + b'\1' * 200))
    put('fuzz_hall_records', 'rooms-reply-short', request(3) + record(0, 3, 10, b'\x05\0\0\0'))
    put('fuzz_hall_records', 'safe-query', request(4) + record(0, 3, 10, struct.pack('<iii', 1, 500, 20)))
    put('fuzz_hall_records', 'password-wrong', request(1) + record(0, 3, 1020, 'wrong'.encode()))
    put('fuzz_hall_records', 'room-enter', request(7) + record(1, 3, 10) + record(1, 1, 70000, b'\0' * 64))
    put('fuzz_hall_records', 'notice-unknown', record(0, 0, 31999, b'text\0'))


def game_notify():
    """The regional game's records whole, one message each: start data, the end of a hand, a dance
    throw notice, a win message, the tianjiao decisions and a table-state reply."""
    def message(flags, index, code, data):
        return struct.pack('<BBBHi', flags, index, code, len(data), 0) + data

    def words(size, at):
        b = bytearray(size)
        for offset, value in at:
            struct.pack_into('<i', b, offset, value)
        return bytes(b)

    start = words(2316, [(56, 1), (44, 1), (52, 1), (164, 10)] + [(212 + 4 * i, -1) for i in range(32)] +
                  [(1036 + 4 * i, -1) for i in range(64)])
    win = words(2276 + 4 * 172, [(556, 1), (580, 4)] + [(2276 + 172 * c, c) for c in range(4)] +
                [(2276 + 172 * c + 156, -1) for c in range(4)] + [(704 + 4 * i, -1) for i in range(128)])
    dance = words(852, [(4, 1), (64, 8), (84, 5)] + [(340 + 4 * i, -1) for i in range(64)])
    won = words(284, [(8, 3), (12, 1), (16, 3), (20, 4), (24, 20)] + [(28 + 4 * i, -1) for i in range(64)])
    table = words(7476, [(4868 + 4 * i, -1) for i in range(32)])
    put('fuzz_game_notify', 'start', message(0, 5, 0, start))
    put('fuzz_game_notify', 'win', message(0, 6, 0, win))
    put('fuzz_game_notify', 'dance_throw', message(0, 14, 0, dance))
    put('fuzz_game_notify', 'win_message', message(0, 21, 0, won))
    put('fuzz_game_notify', 'tianjiao', message(0, 22, 31, words(64, [(12, 2), (24, 1)])))
    put('fuzz_game_notify', 'table_state', message(17, 0, 9, table))
    put('fuzz_game_notify', 'kong_reply', message(17, 0, 27, words(48, [(4, 3)])))


def main():
    images()
    sheets()
    tables()
    lists()
    json_files()
    accounts()
    hall_records()
    game_notify()


if __name__ == '__main__':
    main()
