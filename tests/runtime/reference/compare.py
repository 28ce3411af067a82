#!/usr/bin/env python3
"""Differential check of Decimal against the reference runtime: generates random cases, runs
them through DecimalReference.exe (mono) and decimal_driver (ours) and prints every case whose
results differ. Usage: compare.py REFERENCE_EXE DRIVER [COUNT] [SEED]"""
import random
import struct
import subprocess
import sys

MAX = (1 << 96) - 1


def text(m, s, neg):
    digits = str(m).rjust(s + 1, "0")
    body = digits if s == 0 else digits[:-s] + "." + digits[-s:]
    return ("-" if neg else "") + body


def value(r):
    kind = r.randrange(9)
    neg = r.random() < 0.4
    if kind == 0:
        return text(r.randrange(0, 1000), r.randrange(0, 5), neg)
    if kind == 1:
        return text(r.randrange(0, 10 ** r.randrange(1, 16)), r.randrange(0, 7), neg)
    if kind == 2:
        return text(r.getrandbits(r.randrange(0, 97)), r.randrange(0, 29), neg)
    if kind == 3:
        return text(MAX - r.randrange(0, 1000), r.randrange(0, 29), neg)
    if kind == 4:
        m = r.randrange(1, 10 ** r.randrange(1, 10)) * 10 ** r.randrange(0, 12)
        return text(min(m, MAX), r.randrange(0, 29), neg)
    if kind == 5:
        return text(10 ** r.randrange(0, 29), r.randrange(0, 29), neg)
    if kind == 6:
        b = r.choice([32, 64, 96])
        return text(min((1 << b) + r.randrange(-3, 3), MAX), r.randrange(0, 29), neg)
    if kind == 7:  # many fraction digits, magnitude close to the 96-bit limit
        return text(r.randrange(MAX // 100, MAX), r.randrange(20, 29), neg)
    return text(r.randrange(1, 10 ** 29) if r.random() < 0.5 else r.getrandbits(96) % (MAX + 1), r.randrange(0, 29), neg)


def parse_text(r):
    if r.random() < 0.3:
        t = value(r)
        if r.random() < 0.5:  # digits beyond what fits
            t += ("" if "." in t else ".") + "".join(r.choice("0123456789") for _ in range(r.randrange(1, 40)))
        return t
    alphabet = ["0", "1", "5", "9", ".", ",", "-", "+", " ", "\t", "e", "E", "x", "(", ")", "\u00a0", "\0", "00", "5" * 30]
    t = "".join(r.choice(alphabet) for _ in range(r.randrange(0, 8)))
    if r.random() < 0.5:
        t = r.choice(["", " ", "-", "+", " -"]) + t
    return t


def double_bits(r):
    kind = r.randrange(5)
    if kind == 0:
        return struct.unpack("<q", struct.pack("<d", float(value(r))))[0]
    if kind == 1:  # near a tie at the 15th digit
        d = (r.randrange(10 ** 14, 10 ** 15) + 0.5) * 10.0 ** r.randrange(-30, 14)
        return struct.unpack("<q", struct.pack("<d", d))[0]
    if kind == 2:
        return r.getrandbits(64) - (1 << 63)
    if kind == 3:
        d = r.uniform(-1, 1) * 10.0 ** r.randrange(-30, 30)
        return struct.unpack("<q", struct.pack("<d", d))[0]
    return struct.unpack("<q", struct.pack("<d", r.choice([0.1, 0.1 + 0.2, 1.0, 1.2345678901234567, 10030.12345678905,
                                                           2.0 ** 96, 2.0 ** 96 - 2 ** 43, -0.0, 1e-28, 5e-29, 4.9e-29])))[0]


TIE_MAKERS = ["0.5", "0.05", "2.5", "0.25", "1.5", "0.125", "5", "0.0000000000000000000000000005", "2", "0.2", "8", "0.4"]


def division_tie(r):
    """a / b exactly halfway between two quotients that use the whole 96 bits."""
    b = r.choice([2, 4, 6, 8])
    q = r.randrange(MAX // 10, MAX // b)
    a = (2 * q + 1) * b // 2
    sb = r.randrange(0, 10)
    sa = min(28, sb + r.randrange(0, 19))
    return text(a, sa, r.random() < 0.5), text(b, sb, r.random() < 0.5)


def case(r):
    op = r.choice(["add", "sub", "mul", "div", "mod", "cmp", "add", "sub", "mul", "div", "div",
                   "parse", "parse", "fmt", "parsecomma", "fmtcomma", "round", "trunc", "floor", "ceil",
                   "fromdouble", "fromfloat", "todouble", "toint64", "toint32"])
    if op == "div" and r.random() < 0.2:
        return [op, *division_tie(r)]
    if op in ("add", "sub", "mul", "div") and r.random() < 0.2:
        return [op, value(r), ("-" if r.random() < 0.3 else "") + r.choice(TIE_MAKERS)]
    if op in ("add", "sub", "mul", "div", "mod", "cmp"):
        return [op, value(r), value(r)]
    if op in ("parse", "parsecomma"):
        return [op, parse_text(r).encode("utf-8").hex()]
    if op in ("fmt", "fmtcomma"):
        return [op, value(r), r.choice(["G29", "N0", "G", "", "N2", "G5", "N", "g3", "N4", "G1", "G0", "N10", "n1", "G28", "G30", "N28", "g", "G15", "N35"])]
    if op == "round":
        return [op, value(r), str(r.randrange(0, 29))]
    if op == "fromdouble":
        return [op, "%016x" % (double_bits(r) & ((1 << 64) - 1))]
    if op == "fromfloat":
        if r.random() < 0.5:
            bits = struct.unpack("<I", struct.pack("<f", float(value(r)) if abs(float(value(r))) < 3e38 else 1.0))[0]
        else:
            bits = r.getrandbits(32)
        return [op, "%08x" % bits]
    return [op, value(r)]


def main():
    reference, driver = sys.argv[1], sys.argv[2]
    count = int(sys.argv[3]) if len(sys.argv) > 3 else 20000
    seed = int(sys.argv[4]) if len(sys.argv) > 4 else 1
    r = random.Random(seed)
    cases = [case(r) for _ in range(count)]
    data = "".join("\t".join(c) + "\n" for c in cases).encode()
    ours = subprocess.run([driver], input=data, capture_output=True, check=True).stdout.decode().splitlines()
    theirs = subprocess.run(["mono", reference], input=data, capture_output=True, check=True).stdout.decode().splitlines()
    differences = 0
    for c, a, b in zip(cases, ours, theirs):
        if a == b:
            continue
        if c[0] == "todouble" and int(a, 16) == struct.unpack("<q", struct.pack("<d", float(c[1])))[0] & ((1 << 64) - 1):
            continue  # ours is the nearest double; the reference may be a unit or two off
        differences += 1
        shown = c if not c[0].startswith("parse") else [c[0], repr(bytes.fromhex(c[1]).decode("utf-8"))]
        print("\t".join(shown), "| ours:", a, "| reference:", b)
    print(f"{len(cases)} cases, {differences} differences", file=sys.stderr)


if __name__ == "__main__":
    main()
