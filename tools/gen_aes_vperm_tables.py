#!/usr/bin/python3
"""Derives the constants of the vector-permute AES (network/util/AesVperm.cpp) and prints them as
network/util/AesVpermTables.h.

usage: gen_aes_vperm_tables.py | clang-format --assume-filename=x.h > network/util/AesVpermTables.h
       gen_aes_vperm_tables.py --check network/util/AesVpermTables.h   (same values, any layout)

The S-box inversion runs in GF(16)[Y]/(Y^2 + Y + lam), GF(16) = GF(2)[z]/(z^4 + z + 1): a state
byte holds an element aY + b as the nibbles (a, b). With N the norm (aY + b)(aY + a + b) and any
two distinct linear forms X, Y of (a, b) and Z = X + Y, there are unique scalars with

    N / (al X + be Y) = 1 / (1 / (al X) + 1 / (be Y)) / ga + Z          (up to a constant factor),

and the same be serves X' = Z, Z' = X. So two inversions of nibble sums, after three nibble
lookups (one shared), give g1 = N / l1 and g2 = N / l2 for two independent forms l1, l2; since
x^-1 = conj(x) / N, 1 / g1 and 1 / g2 are two coordinates of conj(x^-1), from which two output
lookups (one per nibble) give any linear function of x^-1: the affine map, the change of basis back
and the MixColumns multiples are all folded there. A zero divisor gives 0x80, which the shuffles
turn into a zero output, and the arithmetic of those cases is checked below for every byte.

Everything is checked here: the tables against an S-box from GF(2^8) inversion, and a model of the
vector code (the same lookups, shuffles and round keys) against the FIPS-197 vectors.
"""

import sys


# --- GF(2^8) as AES uses it -----------------------------------------------------------------

def xtime(x):
    x <<= 1
    return (x ^ 0x11B) if x & 0x100 else x


def gmul(a, b):
    r = 0
    while b:
        if b & 1:
            r ^= a
        a = xtime(a)
        b >>= 1
    return r


def ginv(x):
    r = 1
    for _ in range(254):
        r = gmul(r, x)
    return r if x else 0


def rotl8(x, s):
    return ((x << s) | (x >> (8 - s))) & 0xFF


def affine(q):  # the S-box's linear part
    return q ^ rotl8(q, 1) ^ rotl8(q, 2) ^ rotl8(q, 3) ^ rotl8(q, 4)


SBOX = [affine(ginv(x)) ^ 0x63 for x in range(256)]
INV_SBOX = [0] * 256
for _x in range(256):
    INV_SBOX[SBOX[_x]] = _x
assert SBOX[0x00] == 0x63 and SBOX[0x53] == 0xED and SBOX[0xFF] == 0x16
AFFINE_INV = [0] * 256
for _x in range(256):
    AFFINE_INV[affine(_x)] = _x


# --- GF(16) and the tower -------------------------------------------------------------------

def mul16(a, b):
    r = 0
    for i in range(4):
        if (b >> i) & 1:
            r ^= a << i
    for i in (6, 5, 4):
        if (r >> i) & 1:
            r ^= 0x13 << (i - 4)
    return r


def inv16(a):
    return next(b for b in range(16) if mul16(a, b) == 1) if a else 0


def sqrt16(a):
    return next(b for b in range(16) if mul16(b, b) == a)


def trace16(a):
    t, p = 0, a
    for _ in range(4):
        t ^= p
        p = mul16(p, p)
    return t


LAM = next(l for l in range(1, 16) if trace16(l) == 1)  # Y^2 + Y + LAM irreducible over GF(16)


def tmul(x, y):
    a1, b1, a2, b2 = x >> 4, x & 15, y >> 4, y & 15
    aa = mul16(a1, a2)
    hi = aa ^ mul16(a1, b2) ^ mul16(a2, b1)
    lo = mul16(b1, b2) ^ mul16(LAM, aa)
    return hi << 4 | lo


def norm(x):
    a, b = x >> 4, x & 15
    return mul16(LAM, mul16(a, a)) ^ mul16(a, b) ^ mul16(b, b)


# An isomorphism from the tower onto AES's field: z to a root w of z^4 + z + 1, Y to a root e of
# Y^2 + Y + phi(LAM); tower byte aY + b maps to phi(a) e + phi(b).
def gpow(x, n):
    r = 1
    for _ in range(n):
        r = gmul(r, x)
    return r


W = next(w for w in range(2, 256) if gpow(w, 4) ^ w ^ 1 == 0)


def phi16(a):
    r = 0
    for i in range(4):
        if (a >> i) & 1:
            r ^= gpow(W, i)
    return r


E = next(e for e in range(2, 256) if gmul(e, e) ^ e ^ phi16(LAM) == 0)
FROM_TOWER = [gmul(phi16(t >> 4), E) ^ phi16(t & 15) for t in range(256)]
TO_TOWER = [0] * 256
for _t in range(256):
    TO_TOWER[FROM_TOWER[_t]] = _t
assert sorted(FROM_TOWER) == list(range(256))
for _x in range(256):
    for _y in range(0, 256, 7):
        assert FROM_TOWER[tmul(_x, _y)] == gmul(FROM_TOWER[_x], FROM_TOWER[_y])
        assert FROM_TOWER[_x ^ _y] == FROM_TOWER[_x] ^ FROM_TOWER[_y]


# --- the nibble inversion -------------------------------------------------------------------
# Nibble forms of a state byte: HI = a, LO = b, J = a ^ b. K = 1 / (be LO) is shared;
# io = 1 / (al HI) ^ K, g1 = 1 / (ga io) ^ J; jo = 1 / (al' J) ^ K, g2 = 1 / (ga' jo) ^ HI.
HI, LO, J = (lambda t: t >> 4), (lambda t: t & 15), (lambda t: (t >> 4) ^ (t & 15))


def recip(scale):  # t -> 1 / (scale t), a zero divisor flagged
    return [inv16(mul16(scale, t)) if t else 0x80 for t in range(16)]


def shuffle(table, index):  # one byte of pshufb / tbl: a flagged index reads zero
    assert index < 16 or 0x80 <= index < 0x90
    return 0 if index & 0x80 else table[index]


def solve_scalars(xf, yf, zf):
    """al, be, ga with al X * be Y + ga Z (al X + be Y) = c N for every byte (c constant)."""
    found = []
    for al in range(1, 16):
        for be in range(1, 16):
            for ga in range(1, 16):
                c = None
                ok = True
                for t in range(1, 256):
                    u, v, w = mul16(al, xf(t)), mul16(be, yf(t)), mul16(ga, zf(t))
                    lhs = mul16(u, v) ^ mul16(w, u ^ v)
                    cc = mul16(lhs, inv16(norm(t)))
                    if c is None:
                        c = cc
                    if cc != c or cc == 0:
                        ok = False
                        break
                if ok:
                    found.append((al, be, ga))
    assert len(found) >= 1
    return found


FIRST = solve_scalars(HI, LO, J)
SECOND = solve_scalars(J, LO, HI)
AL1, BE, GA1 = FIRST[0]
AL2, BE2, GA2 = next(s for s in SECOND if s[1] == BE)  # the shared 1 / (be LO)
T_K, T_HI, T_J = recip(BE), recip(AL1), recip(AL2)
T_IO, T_JO = recip(GA1), recip(GA2)


def nibble_inverse(t):
    """(g1, g2) as the vector code computes them from the state byte t."""
    k = shuffle(T_K, LO(t))
    io = shuffle(T_HI, HI(t)) ^ k
    jo = shuffle(T_J, J(t)) ^ k
    return shuffle(T_IO, io) ^ J(t), shuffle(T_JO, jo) ^ HI(t)


def output_pair(target):
    """Tables F, G with shuffle(F, g1) ^ shuffle(G, g2) == target(tower byte) for every byte."""
    f, g = [0] * 16, [0] * 16
    pairs = [(t, nibble_inverse(t)) for t in range(256)]
    for t, (g1, g2) in pairs:  # g2 flagged: the byte's value is F's alone
        if g2 & 0x80 and not g1 & 0x80:
            f[g1] = target(t)
    for t, (g1, g2) in pairs:
        if g1 & 0x80 and not g2 & 0x80:
            g[g2] = target(t)
    for t, (g1, g2) in pairs:
        assert shuffle(f, g1) ^ shuffle(g, g2) == target(t), "not separable at %02x" % t
    return f, g


def linear_pair(fn):  # a GF(2)-linear byte map as its low- and high-nibble tables
    lo, hi = [fn(i) for i in range(16)], [fn(i << 4) for i in range(16)]
    for x in range(256):
        assert lo[x & 15] ^ hi[x >> 4] == fn(x), "not linear"
    return lo, hi


# Encryption keeps the state in the tower basis; the S-box's 0x63 goes into the round keys.
ENC_IN = linear_pair(lambda x: TO_TOWER[x])
INV_OF = lambda t: ginv(FROM_TOWER[t])  # noqa: E731  x^-1 in AES's basis, from tower byte t
ENC_OUT = [
    output_pair(lambda t: TO_TOWER[affine(INV_OF(t))]),
    output_pair(lambda t: TO_TOWER[gmul(2, affine(INV_OF(t)))]),
    output_pair(lambda t: affine(INV_OF(t))),  # last round: back in AES's basis
]
# Decryption keeps toTower(affine^-1(y ^ 0x63)) of each state byte y: the inverse S-box is then the
# same inversion; InvMixColumns's four multiples come from the output lookups.
DEC_MAP = lambda y: TO_TOWER[AFFINE_INV[y]]  # noqa: E731  linear part
DEC_IN = linear_pair(DEC_MAP)
DEC_OUT = [output_pair(lambda t, m=m: DEC_MAP(gmul(m, INV_OF(t)))) for m in (14, 11, 13, 9)]
DEC_OUT.append(output_pair(INV_OF))


# --- byte orders ----------------------------------------------------------------------------
# A permutation is a gather: P(v)[i] = v[p[i]], as pshufb and tbl do.

def gather(p, v):
    return [v[p[i]] for i in range(16)]


def compose(p, q):  # P after Q
    return [q[p[i]] for i in range(16)]


def inverse(p):
    r = [0] * 16
    for i in range(16):
        r[p[i]] = i
    return r


def power(p, n):
    r = list(range(16))
    for _ in range(n % 4):
        r = compose(p, r)
    return r


IDENT = list(range(16))
SHIFT_ROWS = [4 * ((c + r) % 4) + r for c in range(4) for r in range(4)]
ROT = [4 * c + (i + 1) % 4 for c in range(4) for i in range(4)]  # row i takes row i + 1
assert power(SHIFT_ROWS, 4) == IDENT

# Rows are never shifted: after round r the state is held in the order sh^-r (sh the direction's
# shift), and round r's column rotations are conjugated to match. The keys are stored in the same
# order, and the last round's shuffle puts the bytes back.


def orders(sh):
    hold = [power(inverse(sh), r) for r in range(4)]  # state order after round r (mod 4)
    rot = []
    for r in range(4):  # round r + 1 works from order hold[r]
        p = hold[r]
        rot.append(compose(p, compose(inverse(sh), compose(ROT, compose(sh, inverse(p))))))
    last = [compose(sh, inverse(hold[(r - 1) % 4])) for r in range(4)]  # the last round is r
    return hold, rot, last


ENC_HOLD, ENC_ROT, ENC_LAST = orders(SHIFT_ROWS)
DEC_HOLD, DEC_ROT, DEC_LAST = orders(inverse(SHIFT_ROWS))


# --- a model of the vector code, run against FIPS-197 ------------------------------------------

def key_expansion(key):
    nk = len(key) // 4
    rounds = nk + 6
    w = [list(key[4 * i:4 * i + 4]) for i in range(nk)]
    rc = 1
    for i in range(nk, 4 * (rounds + 1)):
        t = list(w[i - 1])
        if i % nk == 0:
            t = [SBOX[b] for b in t[1:] + t[:1]]
            t[0] ^= rc
            rc = xtime(rc)
        elif nk > 6 and i % nk == 4:
            t = [SBOX[b] for b in t]
        w.append([w[i - nk][j] ^ t[j] for j in range(4)])
    return [sum(w[4 * r:4 * r + 4], []) for r in range(rounds + 1)], rounds


def inv_mix_column_bytes(k):
    out = []
    for c in range(4):
        col = k[4 * c:4 * c + 4]
        for i in range(4):
            out.append(gmul(14, col[i]) ^ gmul(11, col[(i + 1) % 4]) ^ gmul(13, col[(i + 2) % 4]) ^
                       gmul(9, col[(i + 3) % 4]))
    return out


def apply_pair(pair, v):
    return [pair[0][b & 15] ^ pair[1][b >> 4] for b in v]


def lookups(pair, g):
    return [shuffle(pair[0], g1) ^ shuffle(pair[1], g2) for g1, g2 in g]


def model(block, rks, rounds, forward):
    inmap = ENC_IN if forward else DEC_IN
    outs = ENC_OUT if forward else DEC_OUT
    hold, rot, last = (ENC_HOLD, ENC_ROT, ENC_LAST) if forward else (DEC_HOLD, DEC_ROT, DEC_LAST)
    tower = (lambda b: apply_pair(ENC_IN, b)) if forward else (
        lambda b: apply_pair(DEC_IN, [x ^ 0x63 for x in b]))
    keys = [apply_pair(inmap, rks[0])] if forward else [tower(rks[0])]
    for r in range(1, rounds):
        keys.append(gather(hold[r % 4], apply_pair(ENC_IN, [x ^ 0x63 for x in rks[r]]) if forward
                           else tower(rks[r])))
    keys.append([x ^ 0x63 for x in rks[rounds]] if forward else rks[rounds])
    s = [a ^ b for a, b in zip(apply_pair(inmap, block), keys[0])]
    for r in range(1, rounds):
        g = [nibble_inverse(t) for t in s]
        p = rot[(r - 1) % 4]
        if forward:
            a, b = lookups(outs[0], g), lookups(outs[1], g)
            q = [x ^ y for x, y in zip(b, gather(p, a))]
            t = gather(p, [x ^ y for x, y in zip(q, gather(power(p, 2), a))])
            s = [w ^ x ^ k for w, x, k in zip(q, t, keys[r])]
        else:
            m = [lookups(outs[i], g) for i in range(4)]
            acc = gather(p, m[3])  # Horner: m14 ^ rot(m11 ^ rot(m13 ^ rot(m9)))
            acc = gather(p, [x ^ y for x, y in zip(acc, m[2])])
            acc = gather(p, [x ^ y for x, y in zip(acc, m[1])])
            s = [x ^ y ^ k for x, y, k in zip(acc, m[0], keys[r])]
    g = [nibble_inverse(t) for t in s]
    x = gather(last[rounds % 4], lookups(outs[-1], g))
    return bytes(a ^ b for a, b in zip(x, keys[rounds]))


PLAIN = bytes.fromhex("00112233445566778899aabbccddeeff")
for key, cipher in (("000102030405060708090a0b0c0d0e0f", "69c4e0d86a7b0430d8cdb78070b4c55a"),
                    ("000102030405060708090a0b0c0d0e0f1011121314151617",
                     "dda97ca4864cdfe06eaf70a0ec0d7191"),
                    ("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
                     "8ea2b7ca516745bfeafc49904b496089")):
    rks, nr = key_expansion(bytes.fromhex(key))
    assert model(PLAIN, rks, nr, True).hex() == cipher, key
    dks = [rks[nr]] + [inv_mix_column_bytes(rks[nr - r]) for r in range(1, nr)] + [rks[0]]
    assert model(bytes.fromhex(cipher), dks, nr, False) == PLAIN, key


# --- the header -----------------------------------------------------------------------------

def row(v):
    return "{" + ", ".join("0x%02X" % b for b in v) + "}"


def table(name, rows, comment):
    dims, shape = "", rows
    while isinstance(shape, list):
        dims += "[%d]" % len(shape)
        shape = shape[0]

    def body(x):
        return row(x) if not isinstance(x[0], list) else "{" + ", ".join(body(y) for y in x) + "}"

    return "// %s\nalignas(16) constexpr uint8_t %s%s = %s;" % (comment, name, dims, body(rows))


def pair_rows(p):
    return [list(p[0]), list(p[1])]


HEADER = ["""#pragma once
// Generated by tools/gen_aes_vperm_tables.py, which derives and checks every value; do not edit.
// Tower field GF(16)[Y]/(Y^2 + Y + 0x%X), GF(16) = GF(2)[z]/(z^4 + z + 1); a state byte holds aY + b
// as its high and low nibbles. Pairs of tables are indexed by the low and the high nibble of a byte
// (linear maps), or by g1 and g2 of the inversion (output lookups).

#include <cstdint>

namespace aes_vperm {""" % LAM]
HEADER.append(table("kEncIn", pair_rows(ENC_IN), "AES byte -> tower byte (encryption state)"))
HEADER.append(table("kDecIn", pair_rows(DEC_IN),
            "AES byte y -> tower byte of affine^-1(y) (decryption state, without the constant)"))
HEADER.append(table("kInvK", T_K, "low nibble b -> 1 / (%d b), shared by both halves" % BE))
HEADER.append(table("kInvHi", T_HI, "high nibble a -> 1 / (%d a)" % AL1))
HEADER.append(table("kInvJ", T_J, "a ^ b -> 1 / (%d (a ^ b))" % AL2))
HEADER.append(table("kInvIo", T_IO, "io -> 1 / (%d io), then ^ (a ^ b) gives g1" % GA1))
HEADER.append(table("kInvJo", T_JO, "jo -> 1 / (%d jo), then ^ a gives g2" % GA2))
HEADER.append(table("kEncOut", [pair_rows(p) for p in ENC_OUT],
            "(g1, g2) -> tower S(x) ^ 0x63, tower 2 (S(x) ^ 0x63), and S(x) ^ 0x63 in AES's basis"))
HEADER.append(table("kDecOut", [pair_rows(p) for p in DEC_OUT],
            "(g1, g2) -> decryption state bytes of 14x, 11x, 13x, 9x (x = the inverse S-box's "
            "output), and x itself"))
HEADER.append(table("kEncRot", [[ENC_ROT[r], power(ENC_ROT[r], 2)] for r in range(4)],
            "round r, index (r - 1) % 4: rows rotated by one and by two, in the order the state is "
            "held"))
HEADER.append(table("kDecRot", DEC_ROT,
                    "round r, index (r - 1) % 4: rows rotated by one, in the order the state is held"))
for name, rows in (("kEncLast", ENC_LAST), ("kDecLast", DEC_LAST)):
    HEADER.append(table(name, rows, "after the last round r, index r % 4: back to AES's byte order"))
for name, rows in (("kEncHold", ENC_HOLD), ("kDecHold", DEC_HOLD)):
    HEADER.append(table(name, rows, "state order after round r, index r % 4 (round keys are stored so)"))
HEADER.append("}  // namespace aes_vperm")
TEXT = "\n\n".join(HEADER) + "\n"

if len(sys.argv) == 3 and sys.argv[1] == "--check":
    with open(sys.argv[2], encoding="utf-8") as f:
        committed = f.read()
    if "".join(committed.split()) != "".join(TEXT.split()):
        sys.exit("%s is not what %s makes; regenerate it (see the usage)" % (sys.argv[2], sys.argv[0]))
elif len(sys.argv) == 1:
    sys.stdout.write(TEXT)
else:
    sys.exit(__doc__)
