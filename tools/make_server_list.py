#!/usr/bin/python3
"""Writes server-list files ("GameHall.hsl", "Download.hsl") as the client reads them.

    make_server_list.py (--key HEX | --settings FILE) --output FILE ENTRY...
    make_server_list.py --package [--check]

ENTRY is host:port[:group[:word0[:word50]]] (text fields 1, 3 and 4 stay empty). The key is the
128-byte list key table in hex (the setting "serverlist_key"); the cipher uses its first 16 bytes.

--package writes the package's lists (res/mhall/) from tools/package_server_lists.json with the key of
res/client_settings.json; with --check it writes nothing and exits with status 1 when a committed list
differs. The output is deterministic: AES in ECB mode over whole zero-padded fields has no IV or
random padding, and every byte outside the enciphered fields is fixed.

Layout: a 292-byte header (entry count at 0, 32 enciphered zero bytes at 132), then one 392-byte entry
per server: word0 at 0, port at 4, agent group at 8, word50 at 20, and the enciphered text fields at
136 (32 bytes), 168 (host, 32 bytes), 200 (64 bytes) and 264 (64 bytes).
"""
import argparse
import json
import os
import struct
import sys

from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
HEADER_SIZE = 292
ENTRY_SIZE = 392


def encipher(key, field):
    enc = Cipher(algorithms.AES(key[:16]), modes.ECB()).encryptor()
    return enc.update(field) + enc.finalize()


def text_field(text, width):
    data = text.encode("gbk")
    if len(data) > width:
        sys.exit("text %r does not fit %d bytes" % (text, width))
    return data + b"\0" * (width - len(data))


def build(key, servers):
    out = bytearray(HEADER_SIZE)
    struct.pack_into("<i", out, 0, len(servers))
    out[132:164] = encipher(key, b"\0" * 32)
    for s in servers:
        entry = bytearray(ENTRY_SIZE)
        struct.pack_into("<iii", entry, 0, s.get("word0", 0), s["port"], s.get("group", 0))
        struct.pack_into("<i", entry, 20, s.get("word50", 0))
        entry[136:168] = encipher(key, text_field(s.get("text1", ""), 32))
        entry[168:200] = encipher(key, text_field(s["host"], 32))
        entry[200:264] = encipher(key, text_field(s.get("text3", ""), 64))
        entry[264:328] = encipher(key, text_field(s.get("text4", ""), 64))
        out += entry
    return bytes(out)


def parse_entry(spec):
    parts = spec.split(":")
    if len(parts) < 2:
        sys.exit("entry %r is not host:port[:group[:word0[:word50]]]" % spec)
    names = ["port", "group", "word0", "word50"]
    server = {"host": parts[0]}
    for name, value in zip(names, parts[1:]):
        server[name] = int(value, 0)
    return server


def key_from_settings(path):
    with open(path, encoding="utf-8") as f:
        return key_from_hex(json.load(f)["serverlist_key"])


def key_from_hex(text):
    key = bytes.fromhex("".join(text.split()))
    if len(key) < 16:
        sys.exit("the list key needs at least 16 bytes")
    return key


def package(check):
    key = key_from_settings(os.path.join(ROOT, "res", "client_settings.json"))
    with open(os.path.join(HERE, "package_server_lists.json"), encoding="utf-8") as f:
        lists = json.load(f)
    differs = []
    for name in sorted(lists):
        path = os.path.join(ROOT, "res", "mhall", name)
        data = build(key, lists[name])
        if check:
            try:
                with open(path, "rb") as f:
                    if f.read() != data:
                        differs.append(path)
            except OSError:
                differs.append(path)
        else:
            with open(path, "wb") as f:
                f.write(data)
    if differs:
        sys.exit("differs from the generated list: " + ", ".join(differs))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--key")
    parser.add_argument("--settings")
    parser.add_argument("--output")
    parser.add_argument("--package", action="store_true")
    parser.add_argument("--check", action="store_true")
    parser.add_argument("entries", nargs="*")
    args = parser.parse_args()
    if args.package:
        package(args.check)
        return
    if not args.output or (args.key is None) == (args.settings is None):
        parser.error("give --output and one of --key, --settings")
    key = key_from_hex(args.key) if args.key is not None else key_from_settings(args.settings)
    data = build(key, [parse_entry(e) for e in args.entries])
    with open(args.output, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main()
