#!/usr/bin/python3
"""Reads and writes saved-account files (128-byte header, whole 192-byte records) on its own, as an
oracle for the client: AES-128-ECB from the cryptography package, MD5 with a chosen initial state
written out here (hashlib cannot start from another state).

  usl_tool.py read FILE KIND    prints 'header STAMP_OK LAST' then one line per whole record:
                                'record USERID REMEMBER WEIGHT LOGINCOUNT NAME PASSWORD VERIFY_OK ZEROS'
  usl_tool.py write FILE KIND   reads lines 'last NAME' and 'account USERID REMEMBER WEIGHT LOGINCOUNT
                                NAME PASSWORD UNIQUEID [badverify]' from standard input

KIND is 'private' or 'common'. Device and constants come from the environment: USL_TABLE (256 bytes
hex), USL_FILL, USL_MD5 (16 bytes hex, four little-endian words), USL_IMEI, USL_SYSTEM, USL_HALL,
and USL_STAMP_SYSTEM (the system id stamped by write; USL_SYSTEM by default). Empty fields print '-'.
"""
import os
import struct
import sys

from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes

HEADER = 128
RECORD = 192


def md5_from(state, data):
    def rol(x, c):
        return ((x << c) | (x >> (32 - c))) & 0xFFFFFFFF

    s = [7, 12, 17, 22] * 4 + [5, 9, 14, 20] * 4 + [4, 11, 16, 23] * 4 + [6, 10, 15, 21] * 4
    import math
    k = [int(abs(math.sin(i + 1)) * 2 ** 32) & 0xFFFFFFFF for i in range(64)]
    a0, b0, c0, d0 = state
    msg = bytearray(data)
    bits = (8 * len(data)) & 0xFFFFFFFFFFFFFFFF
    msg.append(0x80)
    while len(msg) % 64 != 56:
        msg.append(0)
    msg += struct.pack('<Q', bits)
    for off in range(0, len(msg), 64):
        m = struct.unpack('<16I', msg[off:off + 64])
        a, b, c, d = a0, b0, c0, d0
        for i in range(64):
            if i < 16:
                f, g = (b & c) | (~b & d), i
            elif i < 32:
                f, g = (d & b) | (~d & c), (5 * i + 1) % 16
            elif i < 48:
                f, g = b ^ c ^ d, (3 * i + 5) % 16
            else:
                f, g = c ^ (b | (~d & 0xFFFFFFFF)), (7 * i) % 16
            f = (f + a + k[i] + m[g]) & 0xFFFFFFFF
            a, d, c = d, c, b
            b = (b + rol(f, s[i])) & 0xFFFFFFFF
        a0, b0, c0, d0 = [(x + y) & 0xFFFFFFFF for x, y in zip((a0, b0, c0, d0), (a, b, c, d))]
    return struct.pack('<4I', a0, b0, c0, d0)


class Device:
    def __init__(self):
        e = os.environ
        self.table = bytes.fromhex(e['USL_TABLE'])
        self.fill = int(e['USL_FILL'])
        self.state = struct.unpack('<4I', bytes.fromhex(e['USL_MD5']))
        self.imei = e.get('USL_IMEI', '').encode()
        self.system = e.get('USL_SYSTEM', '').encode()
        self.hall = e.get('USL_HALL', '').encode()
        self.stamp_system = e.get('USL_STAMP_SYSTEM', e.get('USL_SYSTEM', '')).encode()

    def name_key(self):
        key = bytearray(self.table[128:])
        if self.imei:
            rep = self.imei * (128 // len(self.imei) + 1)
            for i in range(128):
                key[i] = (key[i] + rep[i]) & 0xFF
        return bytes(key)

    def password_key(self, common, unique_id):
        key = bytearray([self.fill] * 128)
        for ident in (self.system, self.imei if common else self.hall, self.imei, unique_id):
            for i, b in enumerate(ident[:128]):
                key[i] = (key[i] + b) & 0xFF
        for i in range(128):
            key[i] = (key[i] + self.table[i]) & 0xFF
        return bytes(key)

    def verify(self, password, unique_id):
        return md5_from(self.state, unique_id + self.imei + password).hex().encode()


def field(text):
    return (text[:31] + b'\0' * 32)[:32]


def enc(key, text):
    c = Cipher(algorithms.AES(key[:16]), modes.ECB()).encryptor()
    return c.update(field(text)) + c.finalize()


def dec(key, block):
    c = Cipher(algorithms.AES(key[:16]), modes.ECB()).decryptor()
    plain = c.update(bytes(block)) + c.finalize()
    return plain.split(b'\0', 1)[0]


def show(b):
    return b.decode('utf-8', 'replace') if b else '-'


def read(path, kind, dev):
    data = open(path, 'rb').read()
    common = kind == 'common'
    nk = dev.name_key()
    stamp_ok = len(data) >= HEADER and data[64:96] == enc(nk, dev.system)
    last = dec(nk, data[96:128]) if len(data) >= HEADER else b''
    print('header', int(stamp_ok), show(last))
    for off in range(HEADER, len(data) - RECORD + 1, RECORD):
        r = data[off:off + RECORD]
        user_id, remember, weight, login_count = struct.unpack('<4i', r[:16])
        name = dec(nk, r[64:96])
        password, verify_ok = b'', 0
        if remember == 1:
            uid = dec(nk, r[32:64])
            password = dec(dev.password_key(common, uid), r[96:128])
            verify_ok = int(dev.verify(password, uid) == r[128:160])
        zeros = int(r[16:32] == bytes(16) and r[160:] == bytes(32) and
                    (remember == 1 or r[32:64] + r[96:160] == bytes(96)))
        print('record', user_id, remember, weight, login_count, show(name), show(password), verify_ok, zeros)


def write(path, kind, dev):
    common = kind == 'common'
    nk = dev.name_key()
    last = b''
    records = []
    for line in sys.stdin.read().splitlines():
        p = line.split()
        if not p:
            continue
        if p[0] == 'last':
            last = p[1].encode()
            continue
        user_id, remember, weight, login_count = (int(x) for x in p[1:5])
        name, password, uid = (x.encode() for x in p[5:8])
        r = bytearray(RECORD)
        r[:16] = struct.pack('<4i', user_id, remember, weight, login_count)
        r[64:96] = enc(nk, name)
        if remember:
            r[32:64] = enc(nk, uid)
            r[96:128] = enc(dev.password_key(common, uid), password)
            v = dev.verify(password, uid)
            r[128:160] = v[::-1] if 'badverify' in p else v
        records.append(bytes(r))
    header = bytearray(HEADER)
    header[64:96] = enc(nk, dev.stamp_system)
    header[96:128] = enc(nk, last)
    with open(path, 'wb') as f:
        f.write(bytes(header) + b''.join(records))


def main():
    cmd, path, kind = sys.argv[1:4]
    dev = Device()
    if cmd == 'read':
        read(path, kind, dev)
    elif cmd == 'write':
        write(path, kind, dev)
    elif cmd == 'md5':  # self-check against hashlib from the standard state
        import hashlib
        std = (0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476)
        assert md5_from(std, path.encode()).hex() == hashlib.md5(path.encode()).hexdigest()
        print('ok')
    return 0


if __name__ == '__main__':
    sys.exit(main())
